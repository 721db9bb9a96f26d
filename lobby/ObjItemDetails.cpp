#include "lobby/ObjItemDetails.h"

#include "engine/Label.h"
#include "engine/Layer.h"
#include "kit/BackKeyCloser.h"
#include "kit/BoxNotice.h"
#include "kit/BoxNoticeManager.h"
#include "kit/Design.h"
#include "kit/Loading.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "kit/VornSupport.h"
#include "lobby/GoodsCatalogue.h"
#include "lobby/ObjItem.h"
#include "lobby/OutcomeTap.h"
#include "lobby/ScreenParts.h"
#include "shell/GameInfo.h"
#include "shell/RequestWorkers.h"
#include "shell/WorkerCaches.h"

namespace {

// The tile's tag carries this value: addActionButton reads it and onUse writes it.
constexpr int kInUse = 1;

std::string bonusText(int percent) {
    return "+" + std::to_string(percent) + "%";
}

// The option counts for guns only; an avatar or an item reads as 7 days whatever its option.
std::string shopDeadline(int type, int option) {
    if (type != lobby::kGun || option == 1) return kit::tr("7days");
    return option == 2 ? kit::tr("28days") : kit::tr("xxdays");
}

// Zero days means unlimited for a gun only. An avatar or an item with 0 shows the plain number 0
// before the days text.
std::string ownedDeadline(int type, int days) {
    if (type == lobby::kGun && days == 0) return kit::tr("unlimited_time");
    return std::to_string(days) + kit::tr("days");
}

}  // namespace

ObjItemDetails* ObjItemDetails::create(bool shopMode, Loading* loading, BoxNotice* notice, Callback afterChange) {
    return engine::createNodeWith(new ObjItemDetails(), &ObjItemDetails::initDetails, shopMode, loading, notice,
                                  std::move(afterChange));
}

ObjItemDetails* ObjItemDetails::create(bool shopMode, Loading* loading, BoxNotice* notice) {
    return create(shopMode, loading, notice, nullptr);
}

bool ObjItemDetails::initDetails(bool shopMode, Loading* loading, BoxNotice* notice, Callback afterChange) {
    if (!initWithSpriteFrameName(kFrame)) return false;
    shopMode_ = shopMode;
    loading_ = loading;
    notice_ = notice;
    afterChange_ = std::move(afterChange);
    setBindingRect(false);
    registerTouch(true);
    setVisible(false);
    return true;
}

bool ObjItemDetails::touchBegan(const engine::Touch&) {
    // Modal: the box's own buttons are asked before it.
    return isVisible();
}

void ObjItemDetails::show(int id, int option, int type, ObjItem* tile, int count) {
    removeAllChildren();
    lines_.clear();
    lastKey_ = nullptr;
    action_ = nullptr;
    id_ = id;
    type_ = type;
    option_ = option;
    count_ = count;
    tile_ = tile;
    unitPrice_ = lobby::unitPrice(type, id, option, shopMode_);
    counter_ = 1;

    const engine::Size box = getContentSize();
    engine::ColorLayer* dim = engine::ColorLayer::create({0, 0, 0, 155}, kit::kScreenWidth, kit::kScreenHeight);
    dim->setPosition({box.width / 2 - kit::kScreenWidth / 2, box.height / 2 - kit::kScreenHeight / 2});
    addChild(dim, -1);
    engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("title_cartshop.png");
    title->setPosition({box.width / 2, box.height});
    addChild(title);
    lobby::writeTitle(title, "title_shop");

    addPicture();
    const std::string price = VornSupport::addDotMoney(static_cast<std::int64_t>(unitPrice_));
    if (type == lobby::kGun) {
        addLine("speed", bonusText(GunInfo::getSpeedBonus(id)), true);
        addLine("exp", bonusText(GunInfo::getExpBonus(id)), true);
    }
    if (shopMode_) {
        // Guns list their rental before the count, the item after it.
        addLine("price", price, false);
        if (type == lobby::kGun) addLine("deadline", shopDeadline(type, option), false);
        if (type != lobby::kAvatar) addLine("counter", std::to_string(counter_), false);
        if (type != lobby::kGun) addLine("deadline", shopDeadline(type, option), false);
    } else {
        if (type == lobby::kItem) {
            addLine("pricesale", price, false);
            addLine("counter", std::to_string(count), false);
        }
        addLine("deadline", ownedDeadline(type, option), false);
    }
    addActionButton();

    close_ = VornButtonSprite::createWithSpriteFrameName("image_x.png", DARKEN);
    close_->setPosition({box.width, box.height});
    close_->setOnTouch([this] { setVisible(false); });
    kit::closeOnBackKey(this, [this] { setVisible(false); });
    addChild(close_);
    setVisible(true);
}

void ObjItemDetails::addPicture() {
    const engine::Size box = getContentSize();
    pictureFrame_ = engine::Sprite::createWithSpriteFrameName("border_item_details.png");
    const engine::Size frame = pictureFrame_->getContentSize();
    pictureFrame_->setPosition({frame.width / 2 + 30, box.height / 2});
    addChild(pictureFrame_);

    // The same marks and part scales as on the tiles, so the box and the touched tile show the
    // same gun: option 2 gives mark 4 and scale 0.9.
    const int mark = shopMode_ ? 3 * (option_ - 1) + 1 : 7;
    const float partScale = shopMode_ ? 1.f - static_cast<float>(3 - option_) * 0.1f : 1.f;
    engine::Sprite* picture = ObjItem::createPicture(id_, type_, mark, partScale);
    picture->setScale(0.7f);
    picture->setAnchorPoint({0.5f, 0.f});
    picture->setPosition({frame.width / 2, 52});
    pictureFrame_->addChild(picture);

    const bool item = type_ == lobby::kItem;
    engine::Label* name = engine::Label::createWithBitmapFont(item ? kFont : kNameFont, lobby::goodsName(type_, id_));
    const float nameHeight = name->getContentSize().height;
    name->setAnchorPoint({0.5f, 0.5f});
    // An item's name hangs 5 below the frame's top edge; a gun's or an avatar's stands 15 above
    // the bottom edge, under the picture, whose foot is at 52.
    name->setPosition({frame.width / 2, item ? frame.height - 5 - nameHeight / 2 : 15 + nameHeight / 2});
    pictureFrame_->addChild(name);
}

// Adds a line below the previous one and records its label for lineText. The deadline is a single
// label holding key and value together, so its recorded text includes the key and green has no
// effect on it; other lines record the value alone.
void ObjItemDetails::addLine(const std::string& key, const std::string& value, bool green) {
    const bool single = key == "deadline";
    const std::string keyText = kit::tr(key) + ": ";
    engine::Label* keyLabel = engine::Label::createWithBitmapFont(kFont, single ? keyText + value : keyText);
    keyLabel->setAnchorPoint({0.f, 1.f});
    const float left = pictureFrame_->getPositionX() + pictureFrame_->getContentSize().width / 2 + 50;
    // Labels are anchored at their top left corner. The first starts 20 below the picture frame's
    // top edge, and each later one leaves a gap of 10: after a label at 300 with height 24, the
    // next is at 266.
    const float top = lastKey_ ? lastKey_->getPositionY() - lastKey_->getContentSize().height - 10
                               : pictureFrame_->getPositionY() + pictureFrame_->getContentSize().height / 2 - 20;
    keyLabel->setPosition({left, top});
    addChild(keyLabel);
    lastKey_ = keyLabel;
    if (single) {
        lines_.push_back({key, keyLabel});
        return;
    }
    engine::Label* valueLabel = engine::Label::createWithBitmapFont(kFont, value);
    valueLabel->setAnchorPoint({0.f, 1.f});
    valueLabel->setPosition({left + keyLabel->getContentSize().width + 10, top});
    if (green) valueLabel->setColor({0, 255, 0});
    addChild(valueLabel);
    lines_.push_back({key, valueLabel});
}

// Looks lines up by the untranslated key passed to addLine, not by the text on screen.
std::string ObjItemDetails::lineText(const std::string& key) const {
    for (const Line& line : lines_) {
        if (line.key == key) return line.value->getString();
    }
    return "";
}

// Puts the button's right edge a third of the way into the space right of the picture, its bottom
// level with the frame's. With a box 600 wide, a frame of 200 and a button of 100, rest is 340 and
// the centre is at 260 + 113 - 50 = 323.
void ObjItemDetails::placeAction(VornButtonSprite* button) {
    const float frameWidth = pictureFrame_->getContentSize().width;
    const float rest = getContentSize().width - frameWidth - 60;
    const engine::Size size = button->getContentSize();
    const float bottom = pictureFrame_->getPositionY() - pictureFrame_->getContentSize().height / 2;
    button->setPosition({frameWidth + 60 + rest / 3 - size.width / 2, bottom + size.height / 2});
    addChild(button);
    action_ = button;
}

void ObjItemDetails::addActionButton() {
    if (shopMode_) {
        VornButtonSprite* buy = VornButtonSprite::createWithSpriteFrameName("btn_buy.png", DARKEN);
        buy->setOnTouch([this] { onBuy(); });
        placeAction(buy);
        return;
    }
    if (type_ == lobby::kItem) {
        // Items are sold rather than used.
        VornButtonSprite* sell = VornButtonSprite::createWithSpriteFrameName("btn_sell.png", DARKEN);
        const int id = id_, type = type_;
        sell->setOnTouch([this, id, type] { onSale(id, type); });
        placeAction(sell);
        return;
    }
    // Without a tile the entry counts as not in use.
    const bool inUse = tile_ && tile_->getTag() == kInUse;
    VornButtonSprite* use = VornButtonSprite::createWithSpriteFrameName(inUse ? "btnusing.png" : "btnuse.png", DARKEN);
    // An entry already in use shows its state on a button that takes no touches.
    if (inUse) {
        use->unregisterTouch();
    } else {
        const int id = id_, type = type_;
        use->setOnTouch([this, id, type] { onUse(id, type); });
    }
    placeAction(use);
}

void ObjItemDetails::onBuy() {
    if (loading_) loading_->show();
    // Kept apart from unitPrice_ and counter_, which show overwrites for the next entry, so that
    // paid charges for the purchase that was sent.
    buyingPrice_ = unitPrice_;
    buyingCounter_ = counter_;
    shell::WorkerArgs args;
    args.itemId = static_cast<std::uint32_t>(id_);
    args.count = counter_;
    args.itemType = static_cast<std::uint32_t>(type_);
    args.expireType = static_cast<std::uint32_t>(option_);
    shell::startWorker(shell::WorkerId::OnBuy, std::move(args));
}

// Updates the local avatar before afterChange_ runs, so the owner can redraw from the new id.
// useAction_ runs before the touched tile is tagged, so a callback that clears the tags of other
// tiles doesn't wipe the new mark.
void ObjItemDetails::onUse(int id, int type) {
    if (type == lobby::kAvatar) {
        GameInfo::mUserInfo.setAvatarId(static_cast<std::uint32_t>(id));
        if (afterChange_) afterChange_();
    }
    if (useAction_) useAction_();
    // Nobody waits for the answer, and a failed send changes nothing here:
    // the mark is the player's choice either way.
    shell::WorkerArgs args;
    args.itemId = static_cast<std::uint32_t>(id);
    args.itemType = static_cast<std::uint32_t>(type);
    shell::startWorker(shell::WorkerId::EquipItem, std::move(args));
    if (action_) {
        action_->setTexture("btnusing.png");
        action_->setOnTouch(nullptr);
        action_->unregisterTouch();
    }
    // The next show for this tile reads the tag and builds the in-use button.
    if (tile_) tile_->setTag(kInUse);
}

// Each tap sells one piece, however many are owned. The box closes and saleAction_ runs without
// waiting for the server's answer.
void ObjItemDetails::onSale(int id, int type) {
    shell::WorkerArgs args;
    args.itemId = static_cast<std::uint32_t>(id);
    args.count = 1;
    args.itemType = static_cast<std::uint32_t>(type);
    shell::startWorker(shell::WorkerId::OnSale, std::move(args));
    setVisible(false);
    if (saleAction_) saleAction_(id, type);
}

kit::OutcomeSource ObjItemDetails::outcomeSource() {
    // The callback holds a reference, so the box stays alive as long as the returned source keeps
    // that callback.
    engine::RefPtr<ObjItemDetails> self(this);
    return lobby::tapped(shell::outcomeSourceOf(shell::mErrorcode_ObjItemDetails),
                         [self](const std::string&) { self->setVisible(false); });
}

// These handlers hold a plain pointer to the box, so the owning screen must keep the box for as
// long as it uses them.
VornScene::OutcomeHandlers ObjItemDetails::outcomeHandlers() {
    return {{"success_buyitem", [this] { paid(); }}, {"134267", [this] { offerTopUp(); }}};
}

void ObjItemDetails::paid() {
    // The answer carries no balance: the client takes the price off itself.
    const std::uint32_t balance = GameInfo::mUserInfo.balance();
    GameInfo::mUserInfo.setBalance(lobby::balanceAfterPaying(balance, buyingPrice_, buyingCounter_));
    if (notice_) {
        BoxNoticeManager::getBoxNotice(notice_.get(), kit::tr("notice"), kit::tr("success_buyitem"));
        notice_->setVisible(true);
    }
    // Runs after the balance is set, so the owner reads the reduced amount; it runs even when
    // there is no notice box.
    if (afterChange_) afterChange_();
}

void ObjItemDetails::offerTopUp() {
    if (!notice_) return;
    BoxNoticeManager::getBoxConfirm(
        notice_.get(), kit::tr("notice"), kit::tr("134267"),
        [] {
            // The main menu opened on its top-up box; the plain menu when the host
            // registered no such screen.
            if (!kit::SceneRegistry::replaceScene(kit::scenes::kMainMenuWithRecharge, kTopUpFadeSeconds)) {
                kit::SceneRegistry::replaceScene(kit::scenes::kMainMenu, kTopUpFadeSeconds);
            }
        },
        ConfirmWords{"top_up", "not_now"});
    notice_->setVisible(true);
}
