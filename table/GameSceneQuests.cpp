// Quests and in-game boxes: quest progress and rewards, the quest box, the
// shop box (weapons, items, the fish diary) and an offline purchase's arrival.
#include <algorithm>

#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/Tween.h"
#include "kit/Texts.h"
#include "kit/VornSupport.h"
#include "play/FitText.h"
#include "play/NumberedName.h"
#include "table/GameScene.h"
#include "table/OfflineProgress.h"
#include "table/TableParts.h"
#include "table/TableRules.h"
#include "table/TableText.h"

namespace table {

namespace {
constexpr int kTabs = 3;
constexpr int kDiaryTypes = 20;
constexpr const char* kShopFont = "font-arial-shop.fnt";

engine::Label* text(const std::string& value, const engine::Point& at, engine::TextAlign align = engine::TextAlign::Left) {
    engine::Label* label = engine::Label::createWithBitmapFont(kShopFont, value, align);
    label->setAnchorPoint({align == engine::TextAlign::Left ? 0.f : 0.5f, 0.5f});
    label->setPosition(at);
    return label;
}

std::string levelText(int level) {
    return formatText("%d/%d", {std::to_string(level), std::to_string(kMaxGunUpgradeLevel)});
}

// How far the tabs reach down into the box's top edge.
constexpr float kTabOverlap = 12.f;
// The weapons page's upgrade rows (damage, speed): their height in the box,
// and the insets from the box's right edge of a row's level and buy button.
constexpr float kUpgradeRowY[] = {220.f, 160.f};
constexpr float kUpgradeLabelInset = 300.f;
constexpr float kBuyInset = 90.f;
constexpr float kBuyTextMargin = 16.f;
// A fish of the diary, beside its count.
constexpr float kDiaryFishWidth = 50.f;
constexpr float kDiaryFishHeight = 34.f;
constexpr float kDiaryFishGap = 8.f;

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

// The diary's picture takes the box's width and stands at its top, so that
// the page reads as the box itself rather than a second box opened on it.
engine::Sprite* diaryPage(const engine::Size& box) {
    engine::Sprite* page = engine::Sprite::createWithSpriteFrameName("diary-fish.png");
    page->setAnchorPoint({0.5f, 1.f});
    page->setPosition({box.width / 2, box.height});
    const float width = page->getContentSize().width;
    if (width > 0.f) page->setScaleX(box.width / width);
    return page;
}
}  // namespace

// --- quests --------------------------------------------------------------

void GameScene::checkTaskGame(int object, int kind, std::int64_t amount) {
    if (mode() != kOffline || currentTask_.targets.empty()) return;
    if (!currentTask_.report(object, kind, amount)) return;
    completeQuest();
    currentTaskIndex_ = addCount(currentTaskIndex_, 1);
    OfflineProgress::setTaskIndex(currentTaskIndex_);
    currentTask_ = TaskGame::getTask(currentTaskIndex_);
    if (questLayer_ && questLayer_->isVisible()) updateTaskBox();
}

void GameScene::completeQuest() {
    playSound("sound-treasure.mp3");
    if (currentTask_.inMoney) {
        addOwnMoney(currentTask_.reward);
    } else {
        shells_ = addCount(shells_, currentTask_.reward);
        OfflineProgress::setShells(shells_);
    }
    engine::Sprite* banner = engine::Sprite::createWithSpriteFrameName("complete-task.png");
    const engine::Size size = banner->getContentSize();
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(currentTask_.inMoney ? "icon-coin.png" : "icon-so.png");
    icon->setScale(0.6f);
    icon->setPosition({size.width / 2 - 20, size.height / 2 - 20});
    banner->addChild(icon);
    engine::Label* amount =
        engine::Label::createWithBitmapFont("font-arial.fnt", formatText("x %d", {std::to_string(currentTask_.reward)}));
    amount->setColor({0, 0, 0});
    amount->setPosition({size.width / 2 + 20, size.height / 2 - 20});
    banner->addChild(amount);
    banner->setPosition({400, 480 + size.height / 2});
    gameLayer_->addChild(banner, 10);
    banner->runAction(engine::Sequence::create({engine::MoveTo::create(1.f, {400, 480 - size.height / 2}),
                                                engine::Delay::create(2.f),
                                                engine::MoveTo::create(1.5f, {400, 480 + size.height / 2}),
                                                engine::RemoveNode::create()}));
}

void GameScene::buildQuestBox() {
    questLayer_ = dimLayer(155);
    // One box at a time: the dimmed screen around the box takes every touch,
    // so that no control under it opens another box.
    swallowTouches(questLayer_);
    gameLayer_->addChild(questLayer_, 12);
    questBox_ = engine::Sprite::createWithSpriteFrameName("box-quest.png");
    questBox_->setPosition({430, 240});
    swallowTouches(questBox_);
    questLayer_->addChild(questBox_, 0, 200);
    const engine::Size box = questBox_->getContentSize();
    engine::Sprite* quantity = engine::Sprite::createWithSpriteFrameName("box-quantity-quest.png");
    quantity->setPosition({50, 30});
    questBox_->addChild(quantity);
    questNumber_ = engine::Label::createWithBitmapFont("font-num-room.fnt", "0", engine::TextAlign::Center);
    questNumber_->setPosition({quantity->getContentSize().width / 2, quantity->getContentSize().height / 2});
    quantity->addChild(questNumber_, 1, 100);
    VornButtonSprite* close = VornButtonSprite::createWithSpriteFrameName("button-close-box-cr.png", DARKEN);
    close->setPosition({box.width - 100, box.height - 60});
    close->setOnTouch([this] { closeBoxQuest(); });
    questBox_->addChild(close, 2);
    questRows_ = engine::Node::create();
    questBox_->addChild(questRows_, 1);
}

void GameScene::showBoxQuest() {
    questLayer_->setVisible(true);
    questBox_->setVisible(true);
    questNumber_->setString(std::to_string(currentTaskIndex_));
    updateTaskBox();
    pauseAllGame();
}

void GameScene::closeBoxQuest() {
    questLayer_->setVisible(false);
    resumeAllGame();
}

void GameScene::shopRow(engine::Node* box, float y, const std::string& label, engine::Node* object,
                        const std::string& value) {
    box->addChild(text(label, {60, y}));
    if (object) {
        object->setPosition({220, y});
        box->addChild(object);
    }
    box->addChild(text(value, {320, y}));
}

VornButtonSprite* GameScene::buyButton(const std::string& picture, const engine::Point& at, int which) {
    VornButtonSprite* buy = VornButtonSprite::createWithSpriteFrameName(picture, DARKEN);
    buy->setPosition(at);
    buy->setOnTouch([this, which] { upgradeGun(which); });
    const engine::Size& size = buy->getContentSize();
    buy->addChild(text("", {size.width / 2, size.height / 2}, engine::TextAlign::Center), 1, 1);
    shopBuy_.push_back(buy);
    return buy;
}

void GameScene::updateTaskBox() {
    questRows_->removeAllChildren();
    const float top = questBox_->getContentSize().height - 120;
    float y = top;
    for (const TaskTarget& t : currentTask_.targets) {
        engine::Node* object = nullptr;
        switch (t.kind) {
            case TaskTarget::kCatch:
                object = engine::Sprite::createWithSpriteFrameName(play::numberedName("icon-fish (%d).png", {t.object}));
                break;
            case TaskTarget::kUseItem:
                object = text(kit::tr(play::numberedName("label-item-%d", {t.object})), {}, engine::TextAlign::Center);
                break;
            case TaskTarget::kLaser:
                object = text(kit::tr("label-laser"), {}, engine::TextAlign::Center);
                break;
            default:
                object = engine::Sprite::createWithSpriteFrameName("icon-coin.png");
                break;
        }
        const std::int64_t shown = std::min<std::int64_t>(t.progress, t.goal);
        shopRow(questRows_, y, kit::tr(t.kind == TaskTarget::kCatch ? "label-catch" : "label-use"), object,
                formatText("%d/%d", {std::to_string(shown), std::to_string(t.goal)}));
        y -= 50;
    }
    shopRow(questRows_, y, kit::tr("label-bonus"),
            engine::Sprite::createWithSpriteFrameName(currentTask_.inMoney ? "icon-coin.png" : "icon-so.png"),
            formatText("%d", {std::to_string(currentTask_.reward)}));
}

// --- shop ----------------------------------------------------------------

void GameScene::buildShopBox() {
    shopLayer_ = dimLayer(155);
    swallowTouches(shopLayer_);
    gameLayer_->addChild(shopLayer_, 10);
    engine::Sprite* back = engine::Sprite::createWithSpriteFrameName("box-shop-off.png");
    back->setPosition({400, 230});
    swallowTouches(back);
    shopLayer_->addChild(back);
    shopBox_ = engine::Sprite::createWithSpriteFrameName("box-shop-off.png");
    shopBox_->setPosition({400, 230});
    shopLayer_->addChild(shopBox_, 1);
    const engine::Size box = shopBox_->getContentSize();

    VornButtonSprite* close = VornButtonSprite::createWithSpriteFrameName("button-close-box-cr.png", DARKEN);
    close->setPosition({box.width - 30, box.height - 30});
    close->setOnTouch([this] { closeBoxShop(); });
    shopBox_->addChild(close, 3);
    for (int tab = 0; tab < kTabs; ++tab) {
        VornButtonSprite* button =
            VornButtonSprite::createWithSpriteFrameName(play::numberedName("button-tab-shop-off%d (%d).png", {tab + 1, 1}));
        // The tabs stand on the box's top edge, above the title the box
        // carries, and stay on the screen.
        button->setAnchorPoint({0.5f, 0.f});
        button->setPosition({120 + static_cast<float>(tab) * (button->getContentSize().width + 5), box.height - kTabOverlap});
        button->setOnTouch([this, tab] { chooseTabShop(tab); });
        shopBox_->addChild(button, 3);
        shopTabs_.push_back(button);
        engine::Node* page = engine::Node::create();
        page->setVisible(false);
        shopBox_->addChild(page, 2);
        shopPages_.push_back(page);
    }

    // Weapons.
    engine::Node* weapons = shopPages_[0];
    for (int j = 0; j < kShopGunCount; ++j) {
        VornButtonSprite* gun = VornButtonSprite::createWithSpriteFrameName(
            play::numberedName("button-choose-weapon-shop (%d).png", {j + 1}), DARKEN);
        const engine::Size b = gun->getContentSize();
        gun->setPosition({static_cast<float>(j % 3) * (b.width + 5) + 90, box.height - 70 - static_cast<float>(j / 3) * (b.height + 5)});
        gun->setTag(j + 1);
        gun->setOnTouch([this, j] { chooseItemShop(j); });
        gun->addChild(tileCannon(j + 1, b), 1);
        weapons->addChild(gun);
        shopGuns_.push_back(gun);
    }
    shopGunPicture_ = engine::Sprite::createWithSpriteFrameName(play::numberedName("gun-off (%d).png", {1}));
    shopGunPicture_->setPosition({box.width - 170, box.height - 110});
    weapons->addChild(shopGunPicture_);
    // Each upgrade's buy button stands on its own row, beside the level it
    // raises, so that the price reads with what it buys.
    for (int which = 0; which < 2; ++which) {
        const float y = kUpgradeRowY[which];
        engine::Label* level = text("", {box.width - kUpgradeLabelInset, y});
        weapons->addChild(level);
        (which == 0 ? shopDamageLabel_ : shopSpeedLabel_) = level;
        weapons->addChild(buyButton("button-buy-coin.png", {box.width - kBuyInset, y}, which));
    }
    engine::Sprite* moneyBox = engine::Sprite::createWithSpriteFrameName("box-money-shop.png");
    moneyBox->setPosition({170, 40});
    shopMoneyLabel_ = text("0", {moneyBox->getContentSize().width / 2, moneyBox->getContentSize().height / 2},
                           engine::TextAlign::Center);
    moneyBox->addChild(shopMoneyLabel_);
    weapons->addChild(moneyBox);
    VornButtonSprite* topUpMoney =
        VornButtonSprite::createWithSpriteFrameName(play::numberedName("button-topup-shop%d.png", {1}), DARKEN);
    topUpMoney->setPosition({330, 40});
    topUpMoney->setOnTouch([this] { showBoxTopUp(); });
    weapons->addChild(topUpMoney);

    // Items.
    engine::Node* items = shopPages_[1];
    for (int j = 0; j < kShopItemCount; ++j) {
        VornButtonSprite* item =
            VornButtonSprite::createWithSpriteFrameName(play::numberedName("bt-item-sp%d.png", {j + 1}), DARKEN);
        item->setPosition({180, box.height - 60 - static_cast<float>(j) * (item->getContentSize().height - 5)});
        item->setOnTouch([this, j] { chooseItemShop(j); });
        items->addChild(item);
        shopItems_.push_back(item);
    }
    shopItemPicture_ = engine::Sprite::createWithSpriteFrameName(play::numberedName("item-sp-shop%d.png", {1}));
    shopItemPicture_->setPosition({box.width - 170, box.height - 110});
    items->addChild(shopItemPicture_);
    shopItemText_ = text("", {box.width - 300, box.height - 200});
    shopItemText_->setMaxLineWidth(260);
    items->addChild(shopItemText_);
    items->addChild(buyButton("button-buy-so.png", {box.width - 170, 80}, 0));
    engine::Sprite* shellBox = engine::Sprite::createWithSpriteFrameName("box-so-shop.png");
    shellBox->setPosition({170, 40});
    shopShellLabel_ = text("0", {shellBox->getContentSize().width / 2, shellBox->getContentSize().height / 2},
                           engine::TextAlign::Center);
    shellBox->addChild(shopShellLabel_);
    items->addChild(shellBox);
    VornButtonSprite* topUpShells =
        VornButtonSprite::createWithSpriteFrameName(play::numberedName("button-topup-shop%d.png", {2}), DARKEN);
    topUpShells->setPosition({330, 40});
    topUpShells->setOnTouch([this] { showTopUpSo(); });
    items->addChild(topUpShells);

    // Diary.
    engine::Node* diary = shopPages_[2];
    diary->addChild(diaryPage(box));
    for (int j = 0; j < kDiaryTypes; ++j) {
        engine::Label* label = engine::Label::createWithBitmapFont("font-shop-off.fnt", "0");
        label->setAnchorPoint({0, 0.5f});
        label->setPosition({static_cast<float>(j / 5) * 170 + 135, box.height - 70 - static_cast<float>(j % 5) * 63});
        diary->addChild(label, 1, j + 1);
        diaryLabels_.push_back(label);
        // Each count stands right of the fish it counts.
        engine::Sprite* fish = engine::Sprite::createWithSpriteFrameName(play::numberedName("icon-fish (%d).png", {j + 1}));
        fitInside(fish, {kDiaryFishWidth, kDiaryFishHeight});
        fish->setAnchorPoint({1.f, 0.5f});
        fish->setPosition({label->getPositionX() - kDiaryFishGap, label->getPositionY()});
        diary->addChild(fish, 1);
    }
}

void GameScene::showBoxShop() {
    if (!shopLayer_) return;
    shopLayer_->setVisible(true);
    shopBox_->setVisible(true);
    chooseTabShop(0);
    pauseAllGame();
}

void GameScene::closeBoxShop() {
    shopLayer_->setVisible(false);
    for (engine::Node* page : shopPages_) page->setVisible(false);
    resumeAllGame();
}

void GameScene::chooseTabShop(int tab) {
    if (!shopLayer_) return;
    const bool chooseEntry = tab != -1;
    if (tab < 0 || tab >= kTabs) tab = 0;
    shopTab_ = tab;
    updateMoneyShop();
    for (int t = 0; t < kTabs; ++t) {
        shopPages_[static_cast<std::size_t>(t)]->setVisible(t == tab);
        shopTabs_[static_cast<std::size_t>(t)]->setSpriteFrameByName(
            play::numberedName("button-tab-shop-off%d (%d).png", {t + 1, t == tab ? 2 : 1}));
    }
    if (tab == 0) {
        const bool gun8Owned = OfflineProgress::damageLevel(8, true) > 0 || OfflineProgress::speedLevel(8, true) > 0;
        VornButtonSprite* ninth = shopGuns_.back();
        if (gun8Owned) {
            ninth->registerTouch(true);
            ninth->setOpacity(255);
        } else {
            ninth->unregisterTouch();
            ninth->setOpacity(155);
        }
        if (chooseEntry) shopEntry_ = 0;
        showShopEntry();
    } else if (tab == 1) {
        shopEntry_ = 0;
        showShopEntry();
    } else {
        for (const auto& [type, count] : killTally_) OfflineProgress::addDiary(type, count);
        killTally_.clear();
        for (int j = 0; j < kDiaryTypes; ++j)
            diaryLabels_[static_cast<std::size_t>(j)]->setString(std::to_string(OfflineProgress::diaryCount(j + 1)));
    }
}

void GameScene::chooseItemShop(int entry) {
    const int entries = shopTab_ == 0 ? kShopGunCount : kShopItemCount;
    if (entry < 0 || entry >= entries) return;
    shopEntry_ = entry;
    showShopEntry();
}

void GameScene::showShopEntry() {
    const auto setBuyText = [](VornButtonSprite* button, const std::string& value) {
        auto* label = dynamic_cast<engine::Label*>(button->getChildByTag(1));
        if (!label) return;
        label->setString(value);
        play::fitWidth(label, button->getContentSize().width - kBuyTextMargin);
    };
    if (shopTab_ == 0) {
        const int g = shopEntry_ + 1;
        shopGunPicture_->setSpriteFrameByName(play::numberedName("gun-off (%d).png", {g}));
        const int damage = OfflineProgress::damageLevel(g, true);
        const int speed = OfflineProgress::speedLevel(g, true);
        shopDamageLabel_->setString(kit::tr("label-dame-shop") + ": " + levelText(damage));
        shopSpeedLabel_->setString(kit::tr("label-speed-shop") + ": " + levelText(speed));
        // A level's text ends short of its row's buy button.
        const float room = kUpgradeLabelInset - kBuyInset - shopBuy_[0]->getContentSize().width / 2 - kBuyTextMargin;
        play::fitWidth(shopDamageLabel_, room);
        play::fitWidth(shopSpeedLabel_, room);
        setBuyText(shopBuy_[0], formatText("%d ", {std::to_string(upgradePrice(g, damage))}) + kit::tr("label-upgrade-shop"));
        setBuyText(shopBuy_[1], formatText("%d ", {std::to_string(upgradePrice(g, speed))}) + kit::tr("label-upgrade-shop"));
    } else if (shopTab_ == 1) {
        const int item = shopEntry_ + 1;
        shopItemPicture_->setSpriteFrameByName(play::numberedName("item-sp-shop%d.png", {item}));
        std::string description = kit::tr(play::numberedName("description-item%d", {item}));
        if (item == kShopItemCount) description += " " + std::to_string(OfflineProgress::itemCount(item));
        shopItemText_->setString(description);
        setBuyText(shopBuy_[2], formatText("%d ", {std::to_string(kItemPrices[static_cast<std::size_t>(shopEntry_)])}) +
                                    kit::tr("label-buy-so"));
    }
}

void GameScene::upgradeGun(int which) {
    if (shopTab_ == 0) {
        const int g = shopEntry_ + 1;
        const bool damage = which == 0;
        const int level = damage ? OfflineProgress::damageLevel(g, true) : OfflineProgress::speedLevel(g, true);
        if (level >= kMaxGunUpgradeLevel) return;
        const std::int64_t price = upgradePrice(g, level);
        if (money() < price) {
            showBoxTopUp();
        } else {
            if (damage)
                OfflineProgress::setDamageLevel(g, level + 1);
            else
                OfflineProgress::setSpeedLevel(g, level + 1);
            // The table's gun table follows at once, so the next shot uses it.
            for (GunStat& stat : gunStats_)
                if (stat.gun == g) (damage ? stat.damage : stat.speed) = level + 1;
            addOwnMoney(-price);
            OfflineProgress::setMoney(money());
            checkTaskGame(1, TaskTarget::kSpend, price);
        }
        chooseTabShop(-1);
    } else if (shopTab_ == 1) {
        const int price = kItemPrices[static_cast<std::size_t>(shopEntry_)];
        if (shells_ < price) {
            showTopUpSo();
        } else {
            OfflineProgress::setItemCount(shopEntry_ + 1, addCount(OfflineProgress::itemCount(shopEntry_ + 1), 1));
            fourthItem_ = OfflineProgress::itemCount(kShopItemCount);
            shells_ -= price;
            OfflineProgress::setShells(shells_);
            refreshItemSp();
        }
    }
    showShopEntry();
    updateMoneyShop();
}

void GameScene::updateMoneyShop() {
    if (shopMoneyLabel_) shopMoneyLabel_->setString(VornSupport::addDotMoney(money()));
    if (shopShellLabel_) shopShellLabel_->setString(std::to_string(shells_));
    if (mode() == kOffline) updateMoneyOff(0.f);
}

// --- an offline purchase ---------------------------------------------------

void GameScene::onSMSResultCallback(int kind, int amount) {
    if (mode() != kOffline || amount <= 0) return;
    if (kind == 0) {
        addOwnMoney(amount);
        OfflineProgress::setMoney(money());
    } else {
        shells_ = addCount(shells_, amount);
        OfflineProgress::setShells(shells_);
    }
    updateMoneyShop();
}

// --- parts for tests -----------------------------------------------------

namespace {
template <class T>
T* entryOf(const std::vector<T*>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : nullptr;
}
}  // namespace

engine::Node* GameScene::shopPage(int tab) const { return entryOf(shopPages_, tab); }
VornButtonSprite* GameScene::shopTab(int tab) const { return entryOf(shopTabs_, tab); }
VornButtonSprite* GameScene::shopGunButton(int entry) const { return entryOf(shopGuns_, entry); }
VornButtonSprite* GameScene::shopItemButton(int entry) const { return entryOf(shopItems_, entry); }
VornButtonSprite* GameScene::shopBuyButton(int which) const { return entryOf(shopBuy_, which); }
engine::Label* GameScene::diaryLabel(int type) const { return entryOf(diaryLabels_, type - 1); }
VornSprite* GameScene::itemBubble(int index) const { return entryOf(itemBubbles_, index); }

}  // namespace table
