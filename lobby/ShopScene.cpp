#include "lobby/ShopScene.h"

#include "engine/Layer.h"
#include "kit/VornSupport.h"
#include "lobby/GoodsScreen.h"
#include "lobby/ObjItem.h"
#include "lobby/ObjItemDetails.h"
#include "lobby/Paging.h"
#include "lobby/ScreenParts.h"
#include "play/NumberedName.h"
#include "shell/GameInfo.h"

namespace {

// Tab frames by kind (0 avatars, 1 guns, 2 items): plain, then chosen.
const char* const kTabFrames[3][2] = {
    {"btn_shop_avatar.png", "btn_shop_avatar2.png"},
    {"btn_shop_weapon.png", "btn_shop_weapon2.png"},
    {"btn_shop_item.png", "btn_shop_item2.png"},
};

}  // namespace

ShopScene* ShopScene::scene() {
    return engine::createNodeWith(new ShopScene(), [](ShopScene& scene) {
        if (!scene.init()) return false;
        scene.registerBackPressed();
        return scene.initScene();
    });
}

// The order matters: the layer must exist before the build methods fetch it, the boxes before
// their outcomes are watched, and both the tabs and lists_ before showWeapon, which draws the
// first page at once.
bool ShopScene::initScene() {
    addLayer(engine::Layer::create());
    engine::Layer* layer = getLayer();
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("background_shop.png");
    background->setPosition({400, 240});
    layer->addChild(background);

    back_ = lobby::addBackButton(layer, [this] { onBackPressed(); });

    buildTabs();
    buildPageBar();
    buildPlayer();

    boxes_ = lobby::addGoodsBoxes(layer, true, [this] { reloadData(); });
    watchOutcomes(boxes_.details->outcomeSource(), boxes_.details->outcomeHandlers(), boxes_.loading, boxes_.notice);

    lists_ = lobby::prepareShop();
    showWeapon();
    return true;
}

void ShopScene::buildTabs() {
    engine::Layer* layer = getLayer();
    // Indexed by kind, so the order must match kTabFrames: avatars, guns, items.
    const std::function<void()> actions[3] = {[this] { showAvatar(); }, [this] { showWeapon(); },
                                              [this] { showItem(); }};
    float y = 0.f;
    // A column from the item tab upwards: item, gun, avatar.
    for (int kind : {lobby::kItem, lobby::kGun, lobby::kAvatar}) {
        VornButtonSprite* tab = VornButtonSprite::createWithSpriteFrameName(kTabFrames[kind][0], DARKEN);
        const engine::Size s = tab->getContentSize();
        // Each tab sits 10 above the one before: with tabs 60 high the centres are at 50, 120 and
        // 190.
        y = kind == lobby::kItem ? s.height / 2 + 20 : y + s.height + 10;
        tab->setPosition({s.width / 2 + 5, y});
        tab->setOnTouch(actions[kind]);
        layer->addChild(tab);
        tabs_[kind] = tab;
    }
}

void ShopScene::buildPageBar() {
    engine::Layer* layer = getLayer();
    pageBorder_ = engine::Sprite::createWithSpriteFrameName("border_page.png");
    const engine::Size border = pageBorder_->getContentSize();
    pageBorder_->setPosition({500, border.height / 2 + 2});
    layer->addChild(pageBorder_);
    number_ = VornNumberSprite::createWithSpriteFrameName("so");
    number_->setNumber(1);
    number_->setPosition({500, border.height / 2 + 2});
    layer->addChild(number_);

    prev_ = VornButtonSprite::createWithSpriteFrameName("btn_prev.png", DARKEN);
    // Leaves a gap of 10 between the button's right edge and the border's left edge.
    prev_->setPosition({500 - border.width / 2 - 10 - prev_->getContentSize().width / 2, pageBorder_->getPositionY()});
    prev_->setOnTouch([this] { prevPage(); });
    layer->addChild(prev_);
    next_ = VornButtonSprite::createWithSpriteFrameName("btn_next.png", DARKEN);
    next_->setPosition({500 + border.width / 2 + 10 + next_->getContentSize().width / 2, pageBorder_->getPositionY()});
    next_->setOnTouch([this] { nextPage(); });
    layer->addChild(next_);
}

void ShopScene::buildPlayer() {
    engine::Layer* layer = getLayer();
    name_ = engine::Label::createWithBitmapFont("font_name.fnt", "");
    balance_ = engine::Label::createWithBitmapFont("font_money.fnt", "");
    avatar_ = engine::Sprite::create();
    layer->addChild(name_);
    layer->addChild(balance_);
    layer->addChild(avatar_);
    reloadData();
}

void ShopScene::reloadData() {
    const shell::SessionData session = GameInfo::mUserInfo.read();
    name_->setString(session.fullname);
    balance_->setString(lobby::moneyText(session.balance));
    avatar_->setSpriteFrameByName(play::numberedName("avatar (%d).png", {static_cast<int>(session.avatarId)}));
    name_->setAnchorPoint({0.f, 0.5f});
    name_->setPosition({20, 320});
    balance_->setAnchorPoint({0.f, 1.f});
    balance_->setPosition({20, 320 - name_->getContentSize().height / 2 - 5});
    avatar_->setAnchorPoint({0.f, 0.f});
    avatar_->setPosition({20, 320 + name_->getContentSize().height / 2 + 5});
}

void ShopScene::showWeapon() {
    chooseTab(lobby::kGun);
}

void ShopScene::showItem() {
    chooseTab(lobby::kItem);
}

void ShopScene::showAvatar() {
    chooseTab(lobby::kAvatar);
}

// kind_ starts at -1, so the first call always goes through; choosing the tab already shown keeps
// its current page. kind_ must be set before loadPage, which selects its list by it.
void ShopScene::chooseTab(int kind) {
    if (kind == kind_) return;
    for (int k = 0; k < 3; ++k) tabs_[k]->setTexture(kTabFrames[k][k == kind ? 1 : 0]);
    kind_ = kind;
    page_ = 1;
    loadPage(1);
}

const lobby::Entries& ShopScene::entriesOf(int kind) const {
    if (kind == lobby::kAvatar) return lists_.avatars;
    return kind == lobby::kGun ? lists_.weapons : lists_.items;
}

// A refused page returns before anything changes, so the old tiles and page number stay. Page 1 of
// an empty list is accepted: the old tiles go, none are added and the page bar is hidden.
void ShopScene::loadPage(int page) {
    const lobby::Entries& entries = entriesOf(kind_);
    const int pages = lobby::pageCount(entries.size(), kPerPage);
    if (!lobby::acceptsPage(page, pages)) return;
    page_ = page;
    // tiles_ holds bare pointers to children of the layer, so the nodes are detached before the
    // pointers are dropped.
    for (ObjItem* tile : tiles_) tile->removeFromParent();
    tiles_.clear();

    // Page 2 starts at index 6 and shows entries 6 to 11, or fewer at the end of the list.
    const std::size_t first = static_cast<std::size_t>(kPerPage) * static_cast<std::size_t>(page - 1);
    for (std::size_t i = first; i < entries.size() && i < first + kPerPage; ++i) {
        const lobby::Entry& entry = entries[i];
        const int id = static_cast<int>(lobby::numberOf(entry[0]));
        // Only a gun entry can carry an option in its second field; without one, and for the other
        // kinds, it is 1.
        const int option = kind_ == lobby::kGun && entry.size() > 1 ? static_cast<int>(lobby::numberOf(entry[1])) : 1;
        const int kind = kind_;
        ObjItem* tile = ObjItem::create(id, option, kind, true);
        const engine::Size s = tile->getContentSize();
        const std::size_t slot = i - first;
        // Three columns, 10 apart: tiles 150 wide are centred at x 275, 435 and 595. Slots 0 to 2
        // form the upper row and 3 to 5 the lower.
        const float x = s.width / 2 + 200 + (s.width + 10) * static_cast<float>(slot % 3);
        tile->setPosition({x, slot < 3 ? 330.f : 350.f - s.height - 30.f});
        tile->setOnTouch([this, id, option, kind] { showItemDetails(id, option, kind); });
        getLayer()->addChild(tile);
        tiles_.push_back(tile);
    }
    number_->setNumber(page);
    number_->setPosition(pageBorder_->getPosition());
    lobby::showPageBar(prev_, number_, next_, page, pages);
}

// No bounds check is needed here or in prevPage, as loadPage refuses a page outside the list.
void ShopScene::nextPage() {
    loadPage(page_ + 1);
}

void ShopScene::prevPage() {
    loadPage(page_ - 1);
}

void ShopScene::showItemDetails(int id, int option, int type) {
    boxes_.details->show(id, option, type, nullptr, 1);
}

void ShopScene::onBackPressed() {
    lobby::leaveToMainMenu(boxes_);
}
