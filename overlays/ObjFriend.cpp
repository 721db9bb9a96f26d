/*
 * Builds a player row in one of two shapes on a shared base of plate, avatar and name. Each
 * factory adds its own parts after the base and fits the name last, because the room for it is
 * known only once its right-hand neighbour is placed. The icon and the invite button are found
 * again by tag rather than kept in fields, so the later calls that change them can cope with rows
 * that lack them.
 */
#include "overlays/ObjFriend.h"

#include "kit/Texts.h"
#include "kit/VornSupport.h"
#include "engine/TextFit.h"
#include "shell/TextEncoding.h"

namespace {

constexpr float kGap = 10.f;
constexpr float kAvatarInset = 4.f;
constexpr int kFontSize = 20;

}  // namespace

// Makes the part both kinds of row share. name_ keeps the name as received, while the label shows
// the cleaned text, so the two can differ.
bool ObjFriend::initRow(int avatarId, const std::string& name) {
    if (!initWithSpriteFrameName("rec_friendbg.png")) return false;
    name_ = name;
    const float mid = getContentSize().height / 2;
    engine::Sprite* avatar = engine::Sprite::createWithSpriteFrameName("avatar (" + std::to_string(avatarId) + ").png");
    // The face keeps within its row's plate, where a tall picture would reach the next row.
    const float avatarHeight = avatar->getContentSize().height;
    const float room = getContentSize().height - 2.f * kAvatarInset;
    // Only ever shrinks. On a plate 60 high the room is 52, so a picture 65 high is scaled by 0.8;
    // the room check avoids a zero or negative scale.
    if (avatarHeight > room && room > 0.f) avatar->setScale(room / avatarHeight);
    const float avatarHalfWidth = avatar->getContentSize().width * avatar->getScale() / 2;
    // The centre uses the unscaled width, the name's start the scaled one. A picture 80 wide at
    // scale 0.8 is centred at 60 and reaches 92, so the name starts at 102.
    avatar->setPosition({avatar->getContentSize().width / 2 + 20, mid});
    addChild(avatar);
    // Names come from the server: only valid text reaches the label.
    nameLabel_ = addLabel(shell::toValidUtf8(name), avatar->getPositionX() + avatarHalfWidth + kGap, {0.f, 0.5f});
    return true;
}

// The label is anchored at its left edge, so its x is where the text starts: from 102 with the
// next part at 220, the name gets 108.
void ObjFriend::fitName(float nextLeft) {
    engine::fitWidth(nameLabel_, nextLeft - kGap - nameLabel_->getPositionX());
}

engine::Label* ObjFriend::addLabel(const std::string& text, float x, const engine::Point& anchor) {
    engine::Label* label = engine::Label::createWithTrueType(text, kFont, static_cast<float>(kFontSize));
    label->setAnchorPoint(anchor);
    label->setPosition({x, getContentSize().height / 2});
    addChild(label);
    return label;
}

// Takes the right edge, not the centre, so that buttons can be chained leftwards: one 40 wide with
// its edge at 600 is centred at 580.
VornButtonSprite* ObjFriend::addButton(const std::string& frame, float rightEdge, Callback onTouch) {
    VornButtonSprite* button = VornButtonSprite::createWithSpriteFrameName(frame, DARKEN);
    button->setPosition({rightEdge - button->getContentSize().width / 2, getContentSize().height / 2});
    button->setOnTouch(std::move(onTouch));
    addChild(button);
    return button;
}

ObjFriend* ObjFriend::create(int avatarId, const std::string& name, Callback onAccept, Callback onReject,
                             Callback onDetails) {
    auto* row = engine::createNodeWith(new ObjFriend(), &ObjFriend::initRow, avatarId, name);
    if (!row) return nullptr;
    // Placed from right to left, each button against the left edge of the one before, so this
    // order must stay.
    row->details_ = row->addButton("btndetails.png", row->getContentSize().width, std::move(onDetails));
    row->reject_ = row->addButton("btn_reject.png", row->details_->getPositionX1() - kGap, std::move(onReject));
    row->accept_ = row->addButton("btn_accept.png", row->reject_->getPositionX1() - kGap, std::move(onAccept));
    row->fitName(row->accept_->getPositionX1());
    return row;
}

ObjFriend* ObjFriend::create(int avatarId, const std::string& name, std::uint32_t balance, int level, bool online,
                             Callback onDetails) {
    auto* row = engine::createNodeWith(new ObjFriend(), &ObjFriend::initRow, avatarId, name);
    if (!row) return nullptr;
    const float mid = row->getContentSize().height / 2;
    VornSprite* icon = VornSprite::createWithSpriteFrameName(kCoinIcon);
    icon->setPosition({220, mid});
    row->addChild(icon, 0, kIconTag);
    // Widening to 64 bits keeps balances above 2147483647 positive.
    row->balance_ = row->addLabel(VornSupport::addDotMoney(static_cast<std::int64_t>(balance)),
                                  icon->getPositionX2() + kGap, {0.f, 0.5f});
    row->level_ = row->addLabel(kit::tr("level") + " " + std::to_string(level), 440, {0.5f, 0.5f});
    // A long name or balance shrinks rather than run under the icon or the level.
    row->fitName(icon->getPositionX1());
    // The level is centred on 440, so its left edge depends on its text: 80 wide, it starts at 400
    // and the balance must end by 390.
    const float levelLeft = row->level_->getPositionX() - row->level_->getContentSize().width / 2;
    engine::fitWidth(row->balance_, levelLeft - kGap - row->balance_->getPositionX());
    row->status_ = engine::Sprite::createWithSpriteFrameName(online ? "status_online.png" : "status_offline.png");
    row->status_->setPosition({550, mid});
    row->addChild(row->status_);
    // The button gets a copy of the callback because the row itself takes it by move below; moving
    // it here would leave the row without it.
    row->details_ = row->addButton("btndetails.png", row->getContentSize().width, onDetails);
    row->details_->setVisible(false);
    row->setButtonType(DARKEN);
    row->setOnTouch(std::move(onDetails));
    return row;
}

engine::Sprite* ObjFriend::getIcon() const {
    return dynamic_cast<engine::Sprite*>(getChildByTag(kIconTag));
}

// Null until setTypeTop has added the button, the only child given this tag here.
VornButtonSprite* ObjFriend::getInviteButton() const {
    return static_cast<VornButtonSprite*>(getChildByTag(kInviteTag));
}

// The tag lookup keeps a second call from adding another button. The new one has no action yet, so
// setOnInvite must come after this call. A request row has no icon and skips the picture change.
void ObjFriend::setTypeTop(int type) {
    if (type == kTypeInvite && getInviteButton() == nullptr) {
        VornButtonSprite* invite = addButton("button-invite.png", getContentSize().width - 50, {});
        invite->setTag(kInviteTag);
    }
    auto* icon = static_cast<VornSprite*>(getChildByTag(kIconTag));
    if (icon != nullptr) icon->setTexture(type == kTypeFish ? kFishIcon : kCoinIcon);
}

// The hidden button stays a child of the row, so a later setTypeTop(kTypeInvite) finds it and
// neither adds another nor shows it again.
void ObjFriend::visibleButtonInvite(bool) {
    if (VornButtonSprite* invite = getInviteButton()) invite->setVisible(false);
}

// Does nothing on a row without an invite button; the callback is not kept for later.
void ObjFriend::setOnInvite(Callback onInvite) {
    if (VornButtonSprite* invite = getInviteButton()) invite->setOnTouch(std::move(onInvite));
}
