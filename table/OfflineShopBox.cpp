#include "table/OfflineShopBox.h"

#include <algorithm>

#include "kit/Texts.h"
#include "kit/VornSupport.h"
#include "engine/TextFit.h"
#include "play/NumberedName.h"
#include "table/OfflineProgress.h"
#include "table/TableParts.h"
#include "table/TableRules.h"
#include "table/TableText.h"

namespace table {

namespace {
constexpr int kBuyTextTag = 1;

// Where everything stands, in the box's own space (the box is 700 by 420).
// The tabs stand in a band along the box's top edge, left of the close
// button, and every page keeps below that band.
struct ShopLayout {
    engine::Point boxAt;           // the box's middle on the screen
    std::uint8_t dim;              // the opacity of the dimmed screen around it
    float closeInset;              // of the close button from the top right corner
    float tabsLeft, tabTop, tabGap;  // the first tab's middle; its top below the box's top
    // weapons
    float tileLeft, tileTop, tileGap;  // the first gun tile's middle; the grid's gaps
    engine::Point picture;             // the chosen gun's or item's picture, from the top right
    float upgradeRowY[2];              // damage and speed rows
    float upgradeLabelInset, buyInset;  // of a row's level and buy button, from the right
    float buyTextMargin;
    // the purse at the bottom of the weapons and items pages
    float purseY, purseX, topUpX;
    // items
    float itemX, itemTop, itemStep, itemScale;
    engine::Point itemText;  // from the top right
    float itemTextWidth, itemBuyY;
    // diary: the page stands between the tabs' band and the box's bottom
    // edge; its picture holds a cell for each fish in four columns of five,
    // at these places of the picture (from its top left corner)
    float diaryTop, diaryBottom;
    float cellColumn, cellRow, cellTop, fishX;
    engine::Size diaryFish;
    float diaryFishGap;
};

constexpr ShopLayout kLayout = {
    {400, 230}, 155, 30.f,
    120.f, 10.f, 5.f,
    90.f, 110.f, 5.f,
    {170.f, 120.f},
    {220.f, 160.f},
    300.f, 90.f,
    16.f,
    34.f, 170.f, 330.f,
    180.f, 105.f, 72.f, 0.8f,
    {300.f, 200.f},
    260.f, 80.f,
    62.f, 10.f,
    170.f, 63.f, 40.f, 62.f,
    {84.f, 50.f},
    8.f,
};

std::string levelText(int level) {
    return formatText("%d/%d", {std::to_string(level), std::to_string(kMaxGunUpgradeLevel)});
}

std::string tabPicture(int tab, bool chosen) {
    return play::numberedName("button-tab-shop-off%d (%d).png", {tab + 1, chosen ? 2 : 1});
}

// Scales a picture down (never up) to fit the size.
void fitInside(engine::Node* picture, const engine::Size& size) {
    const engine::Size& own = picture->getContentSize();
    if (own.width <= 0.f || own.height <= 0.f) return;
    picture->setScale(std::min({1.f, size.width / own.width, size.height / own.height}));
}

// A weapon tile shows its gun's own cannon, the picture the table draws for
// that level.
engine::Sprite* tileCannon(int gun, const engine::Size& tile) {
    engine::Sprite* cannon = engine::Sprite::createWithSpriteFrameName(play::numberedName("gun-off (%d).png", {gun}));
    fitInside(cannon, {tile.width - 10.f, tile.height - 10.f});
    cannon->setPosition({tile.width / 2, tile.height / 2});
    return cannon;
}

// The diary's picture takes the box's width below the tabs, so that the page
// reads as the box itself rather than a second box opened on it.
engine::Sprite* diaryPage(const engine::Size& box) {
    engine::Sprite* page = engine::Sprite::createWithSpriteFrameName("diary-fish.png");
    page->setAnchorPoint({0.5f, 1.f});
    page->setPosition({box.width / 2, box.height - kLayout.diaryTop});
    const engine::Size& own = page->getContentSize();
    if (own.width <= 0.f || own.height <= 0.f) return page;
    page->setScaleX(box.width / own.width);
    page->setScaleY((box.height - kLayout.diaryTop - kLayout.diaryBottom) / own.height);
    return page;
}

// A point of the diary picture's own (from its top left corner) in the box.
engine::Point onDiaryPage(const engine::Sprite* page, float x, float fromTop) {
    const engine::Size& own = page->getContentSize();
    return {page->getPositionX() + (x - own.width / 2) * page->getScaleX(),
            page->getPositionY() - fromTop * page->getScaleY()};
}

void setBuyText(VornButtonSprite* button, const std::string& value) {
    auto* label = dynamic_cast<engine::Label*>(button->getChildByTag(kBuyTextTag));
    if (!label) return;
    label->setString(value);
    engine::fitWidth(label, button->getContentSize().width - kLayout.buyTextMargin);
}

std::string priceText(std::int64_t price, const char* wordKey) {
    return formatText("%d ", {std::to_string(price)}) + kit::tr(wordKey);
}

template <class T>
T* entryOf(const std::vector<T*>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : nullptr;
}
}  // namespace

OfflineShopBox* OfflineShopBox::create(Hooks hooks) {
    OfflineShopBox* box = engine::makeAutoreleased<OfflineShopBox>(std::move(hooks));
    box->build();
    return box;
}

OfflineShopBox::OfflineShopBox(Hooks hooks) : hooks_(std::move(hooks)) {}

void OfflineShopBox::build() {
    if (!initBoxLayer(*this, kLayout.dim)) return;
    box_ = engine::Sprite::createWithSpriteFrameName("box-shop-off.png");
    box_->setPosition(kLayout.boxAt);
    addChild(box_, 1);
    const engine::Size box = box_->getContentSize();
    VornButtonSprite* close = VornButtonSprite::createWithSpriteFrameName("button-close-box-cr.png", DARKEN);
    close->setPosition({box.width - kLayout.closeInset, box.height - kLayout.closeInset});
    close->setOnTouch([this] { this->close(); });
    box_->addChild(close, 3);
    buildTabs(box);
    buildWeapons(box);
    buildItems(box);
    buildDiary(box);
}

void OfflineShopBox::buildTabs(const engine::Size& box) {
    for (int tab = 0; tab < kTabs; ++tab) {
        VornButtonSprite* button = VornButtonSprite::createWithSpriteFrameName(tabPicture(tab, false));
        button->setAnchorPoint({0.5f, 1.f});
        const float x = kLayout.tabsLeft + static_cast<float>(tab) * (button->getContentSize().width + kLayout.tabGap);
        button->setPosition({x, box.height - kLayout.tabTop});
        button->setOnTouch([this, tab] { chooseTab(tab); });
        box_->addChild(button, 3);
        tabs_.push_back(button);
        engine::Node* page = engine::Node::create();
        page->setVisible(false);
        box_->addChild(page, 2);
        pages_.push_back(page);
    }
}

void OfflineShopBox::buildWeapons(const engine::Size& box) {
    engine::Node* weapons = pages_[kWeapons];
    for (int j = 0; j < kShopGunCount; ++j) {
        VornButtonSprite* gun = VornButtonSprite::createWithSpriteFrameName(
            play::numberedName("button-choose-weapon-shop (%d).png", {j + 1}), DARKEN);
        const engine::Size b = gun->getContentSize();
        gun->setPosition({static_cast<float>(j % 3) * (b.width + kLayout.tileGap) + kLayout.tileLeft,
                          box.height - kLayout.tileTop - static_cast<float>(j / 3) * (b.height + kLayout.tileGap)});
        gun->setTag(j + 1);
        gun->setOnTouch([this, j] { chooseEntry(j); });
        gun->addChild(tileCannon(j + 1, b), 1);
        weapons->addChild(gun);
        guns_.push_back(gun);
    }
    gunPicture_ = engine::Sprite::createWithSpriteFrameName(play::numberedName("gun-off (%d).png", {1}));
    gunPicture_->setPosition({box.width - kLayout.picture.x, box.height - kLayout.picture.y});
    weapons->addChild(gunPicture_);
    // Each upgrade's buy button stands on its own row, beside the level it
    // raises, so that the price reads with what it buys.
    for (int which = 0; which < 2; ++which) {
        const float y = kLayout.upgradeRowY[which];
        engine::Label* level = boxText("", {box.width - kLayout.upgradeLabelInset, y});
        weapons->addChild(level);
        (which == 0 ? damageLabel_ : speedLabel_) = level;
        addBuyButton(weapons, "button-buy-coin.png", {box.width - kLayout.buyInset, y}, which);
    }
    addPurse(weapons, "box-money-shop.png", moneyLabel_, 1, [this] { hooks_.topUpMoney(); });
}

void OfflineShopBox::buildItems(const engine::Size& box) {
    engine::Node* items = pages_[kItems];
    for (int j = 0; j < kShopItemCount; ++j) {
        VornButtonSprite* item =
            VornButtonSprite::createWithSpriteFrameName(play::numberedName("bt-item-sp%d.png", {j + 1}), DARKEN);
        // Four items keep between the tabs and the purse only a little smaller.
        item->setScale(kLayout.itemScale);
        item->setPosition({kLayout.itemX, box.height - kLayout.itemTop - static_cast<float>(j) * kLayout.itemStep});
        item->setOnTouch([this, j] { chooseEntry(j); });
        items->addChild(item);
        items_.push_back(item);
    }
    itemPicture_ = engine::Sprite::createWithSpriteFrameName(play::numberedName("item-sp-shop%d.png", {1}));
    itemPicture_->setPosition({box.width - kLayout.picture.x, box.height - kLayout.picture.y});
    items->addChild(itemPicture_);
    itemText_ = boxText("", {box.width - kLayout.itemText.x, box.height - kLayout.itemText.y});
    itemText_->setMaxLineWidth(kLayout.itemTextWidth);
    items->addChild(itemText_);
    addBuyButton(items, "button-buy-so.png", {box.width - kLayout.picture.x, kLayout.itemBuyY}, 2);
    addPurse(items, "box-so-shop.png", shellLabel_, 2, [this] { hooks_.topUpShells(); });
}

void OfflineShopBox::buildDiary(const engine::Size& box) {
    engine::Node* diary = pages_[kDiary];
    engine::Sprite* picture = diaryPage(box);
    diary->addChild(picture);
    for (int j = 0; j < kDiaryTypes; ++j) {
        // Each fish stands on its cell's own fish, and its count right of it.
        const float column = static_cast<float>(j / 5) * kLayout.cellColumn;
        const float row = kLayout.cellTop + static_cast<float>(j % 5) * kLayout.cellRow;
        engine::Sprite* fish = engine::Sprite::createWithSpriteFrameName(play::numberedName("icon-fish (%d).png", {j + 1}));
        fitInside(fish, {kLayout.diaryFish.width * picture->getScaleX(), kLayout.diaryFish.height * picture->getScaleY()});
        fish->setPosition(onDiaryPage(picture, column + kLayout.fishX, row));
        diary->addChild(fish, 1);
        engine::Label* label = engine::Label::createWithBitmapFont("font-shop-off.fnt", "0");
        label->setAnchorPoint({0, 0.5f});
        const float fishRight = kLayout.fishX + kLayout.diaryFish.width / 2 + kLayout.diaryFishGap;
        label->setPosition(onDiaryPage(picture, column + fishRight, row));
        diary->addChild(label, 1, j + 1);
        diaryLabels_.push_back(label);
    }
}

void OfflineShopBox::addPurse(engine::Node* page, const char* picture, engine::Label*& figure, int topUpButton,
                              std::function<void()> topUp) {
    engine::Sprite* purse = engine::Sprite::createWithSpriteFrameName(picture);
    purse->setPosition({kLayout.purseX, kLayout.purseY});
    figure = boxText("0", {purse->getContentSize().width / 2, purse->getContentSize().height / 2}, engine::TextAlign::Center);
    purse->addChild(figure);
    page->addChild(purse);
    VornButtonSprite* button =
        VornButtonSprite::createWithSpriteFrameName(play::numberedName("button-topup-shop%d.png", {topUpButton}), DARKEN);
    button->setPosition({kLayout.topUpX, kLayout.purseY});
    button->setOnTouch(std::move(topUp));
    page->addChild(button);
}

// A buy button, labelled by showEntry with its price.
VornButtonSprite* OfflineShopBox::addBuyButton(engine::Node* page, const char* picture, const engine::Point& at, int which) {
    VornButtonSprite* button = VornButtonSprite::createWithSpriteFrameName(picture, DARKEN);
    button->setPosition(at);
    button->setOnTouch([this, which] { buy(which); });
    const engine::Size& size = button->getContentSize();
    button->addChild(boxText("", {size.width / 2, size.height / 2}, engine::TextAlign::Center), 1, kBuyTextTag);
    page->addChild(button);
    buy_.push_back(button);
    return button;
}

void OfflineShopBox::show(int tab) {
    setVisible(true);
    chooseTab(kWeapons);
    if (tab != kWeapons) chooseTab(tab);
}

void OfflineShopBox::close() {
    setVisible(false);
    for (engine::Node* page : pages_) page->setVisible(false);
    if (hooks_.closed) hooks_.closed();
}

void OfflineShopBox::chooseTab(int tab) {
    const bool chooseFirst = tab != -1;
    if (tab < 0 || tab >= kTabs) tab = kWeapons;
    tab_ = tab;
    refreshMoney();
    for (int t = 0; t < kTabs; ++t) {
        pages_[static_cast<std::size_t>(t)]->setVisible(t == tab);
        tabs_[static_cast<std::size_t>(t)]->setSpriteFrameByName(tabPicture(t, t == tab));
    }
    if (tab == kWeapons) {
        enableNinthGun();
        if (chooseFirst) entry_ = 0;
        showEntry();
    } else if (tab == kItems) {
        entry_ = 0;
        showEntry();
    } else {
        showDiary();
    }
}

// The ninth gun is sold only to a player who owns the eighth.
void OfflineShopBox::enableNinthGun() {
    const bool gun8Owned = OfflineProgress::damageLevel(8, true) > 0 || OfflineProgress::speedLevel(8, true) > 0;
    VornButtonSprite* ninth = guns_.back();
    if (gun8Owned) {
        ninth->registerTouch(true);
        ninth->setOpacity(255);
    } else {
        ninth->unregisterTouch();
        ninth->setOpacity(155);
    }
}

void OfflineShopBox::showDiary() {
    if (hooks_.takeKillTally)
        for (const auto& [type, count] : hooks_.takeKillTally()) OfflineProgress::addDiary(type, count);
    for (int j = 0; j < kDiaryTypes; ++j)
        diaryLabels_[static_cast<std::size_t>(j)]->setString(std::to_string(OfflineProgress::diaryCount(j + 1)));
}

void OfflineShopBox::chooseEntry(int entry) {
    const int entries = tab_ == kWeapons ? kShopGunCount : kShopItemCount;
    if (entry < 0 || entry >= entries) return;
    entry_ = entry;
    showEntry();
}

void OfflineShopBox::showEntry() {
    if (tab_ == kWeapons) showGunEntry();
    if (tab_ == kItems) showItemEntry();
}

void OfflineShopBox::showGunEntry() {
    const int g = entry_ + 1;
    gunPicture_->setSpriteFrameByName(play::numberedName("gun-off (%d).png", {g}));
    const int damage = OfflineProgress::damageLevel(g, true);
    const int speed = OfflineProgress::speedLevel(g, true);
    damageLabel_->setString(kit::tr("label-dame-shop") + ": " + levelText(damage));
    speedLabel_->setString(kit::tr("label-speed-shop") + ": " + levelText(speed));
    // A level's text ends short of its row's buy button.
    const float room = kLayout.upgradeLabelInset - kLayout.buyInset - buy_[0]->getContentSize().width / 2 -
                       kLayout.buyTextMargin;
    engine::fitWidth(damageLabel_, room);
    engine::fitWidth(speedLabel_, room);
    setBuyText(buy_[0], priceText(upgradePrice(g, damage), "label-upgrade-shop"));
    setBuyText(buy_[1], priceText(upgradePrice(g, speed), "label-upgrade-shop"));
}

void OfflineShopBox::showItemEntry() {
    const int item = entry_ + 1;
    itemPicture_->setSpriteFrameByName(play::numberedName("item-sp-shop%d.png", {item}));
    std::string description = kit::tr(play::numberedName("description-item%d", {item}));
    if (item == kShopItemCount) description += " " + std::to_string(OfflineProgress::itemCount(item));
    itemText_->setString(description);
    setBuyText(buy_[2], priceText(kItemPrices[static_cast<std::size_t>(entry_)], "label-buy-so"));
}

void OfflineShopBox::buy(int which) {
    if (tab_ == kWeapons) buyUpgrade(which);
    if (tab_ == kItems) buyItem();
    showEntry();
    refreshMoney();
}

void OfflineShopBox::buyUpgrade(int which) {
    const int g = entry_ + 1;
    const bool damage = which == 0;
    const int level = damage ? OfflineProgress::damageLevel(g, true) : OfflineProgress::speedLevel(g, true);
    if (level >= kMaxGunUpgradeLevel) return;
    const std::int64_t price = upgradePrice(g, level);
    if (hooks_.money() < price)
        hooks_.topUpMoney();
    else
        hooks_.upgrade(g, damage, level + 1, price);
    chooseTab(-1);
}

void OfflineShopBox::buyItem() {
    const int price = kItemPrices[static_cast<std::size_t>(entry_)];
    if (hooks_.shells() < price)
        hooks_.topUpShells();
    else
        hooks_.buyItem(entry_ + 1, price);
}

void OfflineShopBox::refreshMoney() {
    if (moneyLabel_ && hooks_.money) moneyLabel_->setString(VornSupport::addDotMoney(hooks_.money()));
    if (shellLabel_ && hooks_.shells) shellLabel_->setString(std::to_string(hooks_.shells()));
}

engine::Node* OfflineShopBox::page(int tab) const { return entryOf(pages_, tab); }
VornButtonSprite* OfflineShopBox::tab(int tab) const { return entryOf(tabs_, tab); }
VornButtonSprite* OfflineShopBox::gunButton(int entry) const { return entryOf(guns_, entry); }
VornButtonSprite* OfflineShopBox::itemButton(int entry) const { return entryOf(items_, entry); }
VornButtonSprite* OfflineShopBox::buyButton(int which) const { return entryOf(buy_, which); }
engine::Label* OfflineShopBox::diaryLabel(int type) const { return entryOf(diaryLabels_, type - 1); }

}  // namespace table
