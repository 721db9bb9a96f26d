/*
 * Lays out one player's row on a button background, from left to right: avatar, name, icon with
 * value, level and online mark. create builds the row through initRow, which must run before
 * setTypeTop because that method changes the icon made there. The name is kept for getName, while
 * the other figures live on only in their labels.
 */
#include "lobby/TopRow.h"

#include "kit/Texts.h"
#include "kit/VornSupport.h"

namespace {
constexpr const char* kFont = "fonts/arial.ttf";
constexpr float kFontSize = 20.f;
constexpr float kIconX = 220.f;
constexpr float kLevelX = 440.f;
constexpr float kStatusX = 550.f;
}  // namespace

TopRow* TopRow::create(std::uint32_t avatarId, const std::string& name, std::uint32_t value, std::uint32_t level,
                       bool online, Callback onDetails) {
    auto* row = new TopRow();
    row->initRow(avatarId, name, value, level, online, std::move(onDetails));
    row->autorelease();
    return row;
}

bool TopRow::initRow(std::uint32_t avatarId, const std::string& name, std::uint32_t value, std::uint32_t level,
                     bool online, Callback onDetails) {
    // Must come first: the frame gives the row the size from which midY and the details button's
    // place are taken.
    initWithSpriteFrameName(kFrame);
    setButtonType(DARKEN);
    name_ = name;
    const float midY = getContentSize().height / 2.f;

    engine::Sprite* avatar = engine::Sprite::createWithSpriteFrameName("avatar (" + std::to_string(avatarId) + ").png");
    const float avatarWidth = avatar->getContentSize().width;
    avatar->setPosition({avatarWidth / 2.f + 20.f, midY});
    addChild(avatar);

    engine::Label* nameLabel = engine::Label::createWithTrueType(name, kFont, kFontSize);
    // The name starts 10 right of the avatar: an avatar 60 wide ends at 80, so the text begins at
    // 90 whatever its length.
    nameLabel->setPosition({avatarWidth + 30.f + nameLabel->getContentSize().width / 2.f, midY});
    addChild(nameLabel);

    icon_ = engine::Sprite::createWithSpriteFrameName(kCoinIcon);
    icon_->setPosition({kIconX, midY});
    addChild(icon_, 0, kIconTag);
    value_ = engine::Label::createWithTrueType(VornSupport::addDotMoney(static_cast<std::int64_t>(value)), kFont,
                                               kFontSize);
    // The value is aligned by its left edge, 10 past the icon: with an icon 30 wide it begins at
    // 245.
    value_->setPosition(
        {kIconX + icon_->getContentSize().width / 2.f + 10.f + value_->getContentSize().width / 2.f, midY});
    addChild(value_);

    engine::Label* levelLabel =
        engine::Label::createWithTrueType(kit::tr("level") + " " + std::to_string(level), kFont, kFontSize);
    levelLabel->setPosition({kLevelX, midY});
    addChild(levelLabel);

    engine::Sprite* status = engine::Sprite::createWithSpriteFrameName(online ? "status_online.png" : "status_offline.png");
    status->setPosition({kStatusX, midY});
    addChild(status);

    // Leaderboard rows open the card from a click on the whole row; the
    // details button stays hidden.
    VornButtonSprite* details = VornButtonSprite::createWithSpriteFrameName("btndetails.png", DARKEN);
    details->setPosition({getContentSize().width - details->getContentSize().width / 2.f, midY});
    details->setOnTouch(std::move(onDetails));
    details->setVisible(false);
    addChild(details);
    return true;
}

// Swaps only the picture; the value label keeps the place worked out from the coin's width.
void TopRow::setTypeTop(int type) {
    icon_->setSpriteFrameByName(type == kFishBoard ? kFishIcon : kCoinIcon);
}
