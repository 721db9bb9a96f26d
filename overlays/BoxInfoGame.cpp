#include "overlays/BoxInfoGame.h"

#include <algorithm>
#include <cctype>

#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/Layer.h"
#include "kit/BackKeyCloser.h"
#include "kit/Design.h"
#include "kit/TextEntry.h"
#include "engine/TextFit.h"
#include "kit/Texts.h"
#include "kit/VornSupport.h"
#include "play/NumberedName.h"

namespace {

constexpr const char* kFont = "font-info-money-game.fnt";

std::string badgePicture(int index, int level) {
    return "achieve" + std::to_string(index + 1) + " (" + std::to_string(level) + ").png";
}

bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts are needed because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

constexpr float kCaptionGap = 8.f;
constexpr float kCaptionFontSize = 16.f;

engine::Label* caption(engine::Node* parent, const std::string& text) {
    engine::Label* l = engine::Label::createWithTrueType(text, kit::kFieldFont, kCaptionFontSize);
    l->setAnchorPoint({1.f, 0.5f});
    parent->addChild(l);
    return l;
}

float leftEdgeOf(const engine::Node* node) {
    return node->getPositionX() - node->getAnchorPoint().x * node->getContentSize().width * node->getScale();
}

float rightEdgeOf(const engine::Node* node) {
    return leftEdgeOf(node) + node->getContentSize().width * node->getScale();
}

engine::Label* label(engine::Node* parent, const std::string& font, const std::string& text, const engine::Point& at) {
    engine::Label* l = engine::Label::createWithBitmapFont(font, text);
    l->setAnchorPoint({0.5f, 0.5f});
    l->setPosition(at);
    parent->addChild(l);
    return l;
}

std::string tr(const char* pattern, std::initializer_list<int> numbers) {
    return kit::tr(play::numberedName(pattern, numbers));
}

}  // namespace

BoxInfoGame* BoxInfoGame::createBoxInfo() {
    return engine::createNodeWith(new BoxInfoGame(), &BoxInfoGame::initBoxInfo);
}

bool BoxInfoGame::initBoxInfo() {
    // The card takes every touch while it shows: what it covers is dimmed, as behind every modal box.
    addChild(engine::ColorLayer::create(kit::kDimShade), -1);
    card_ = engine::Sprite::createWithSpriteFrameName("box-info-game.png");
    card_->setPosition({400, 240});
    addChild(card_, 0, 1);
    const engine::Size card = card_->getContentSize();

    kick_ = VornButtonSprite::createWithSpriteFrameName("button-kick.png", DARKEN);
    kick_->setPosition({card.width - 70 - kick_->getContentSize().width / 2, 63});
    change_ = VornButtonSprite::createWithSpriteFrameName("button-change-position.png", DARKEN);
    change_->setPosition({card.width / 2, 63});
    addFriend_ = VornButtonSprite::createWithSpriteFrameName("button-add-friend-game.png", DARKEN);
    addFriend_->setPosition({addFriend_->getContentSize().width / 2 + 70, 63});
    for (VornButtonSprite* b : {kick_, change_, addFriend_}) card_->addChild(b);

    avatar_ = engine::Sprite::create();
    avatar_->setPosition({93, 277});
    card_->addChild(avatar_);
    name_ = label(card_, "font-info-game.fnt", "Khong Ten", {93, 237});
    name_->setScale(0.9f);
    level_ = label(card_, kFont, "", {342, 236});
    stats_ = {label(card_, kFont, "", {130, 204}), label(card_, kFont, "", {329, 204}),
              label(card_, kFont, "", {517, 204})};
    money_ = label(card_, kFont, "", {225, 274});
    money_->setAnchorPoint({0.f, 0.5f});
    // The card's picture carries no words: each number gets a caption before it.
    captions_ = {caption(card_, kit::tr("level")), caption(card_, kit::tr("info_money")),
                 caption(card_, kit::tr("achieve_0")), caption(card_, kit::tr("achieve_1")),
                 caption(card_, kit::tr("achieve_2"))};
    placeCaptions();

    close_ = VornButtonSprite::createWithSpriteFrameName("button-close-box-cr.png", DARKEN);
    close_->setPosition({card.width - 5, card.height - 5});
    close_->setOnTouch([this] { closeBox(); });
    kit::closeOnBackKey(this, [this] { closeBox(); });
    card_->addChild(close_);

    for (int i = 0; i < 3; ++i) {
        VornSprite* badge = VornSprite::createWithSpriteFrameName(badgePicture(i, 1));
        badge->setPosition({card.width / 2 - 110 + 110.f * static_cast<float>(i), 150});
        badge->setScale(1.2f);
        card_->addChild(badge, 0, i + 1);
        badge->registerTouch(true);
        badges_[static_cast<std::size_t>(i)] = badge;
    }

    engine::TouchListener modal;
    modal.swallowTouches = true;
    modal.onBegan = [this](const engine::Touch&) { return isVisible(); };
    engine::EventDispatcher::instance().addTouchListener(modal, this);
    setVisible(false);
    return true;
}

// Look and touch change together: a button that is off is dimmed and takes no touches. Its
// visibility is left alone.
void BoxInfoGame::enable(VornButtonSprite* button, bool on) {
    button->setOpacity(on ? 255 : 155);
    if (on) button->registerTouch(true);
    else button->unregisterTouch();
}

void BoxInfoGame::showBox(const ClientPlayerInfoEX_s* player, const ClientPlayerInfoEX_s* me) {
    setVisible(true);
    card_->setVisible(true);
    for (engine::Label* l : {level_, money_, stats_[0], stats_[1], stats_[2]}) l->setString("");
    if (!player) return;

    name_->setString(player->name);
    name_->setColor({0, 255, 0});
    stats_[0]->setString(std::to_string(player->infoNumber1));
    stats_[1]->setString(std::to_string(player->infoNumber2));
    stats_[2]->setString(std::to_string(player->infoNumber3));
    money_->setString(VornSupport::addDotMoney(static_cast<std::int64_t>(player->money)));
    level_->setString(std::to_string(player->level));
    level_->setColor({255, 255, 0});

    const int values[3] = {player->achievement0, player->achievement1, player->achievement2};
    for (int i = 0; i < 3; ++i) {
        // Levels come from the server and only pick a picture: keep them to
        // the pictures there are.
        const int v = std::min(values[i], kBadgeLevels);
        VornSprite* badge = badges_[static_cast<std::size_t>(i)];
        badge->setOnTouch([this, i, v] { showInfoAchieve(i, v); });
        badge->setColor(v == 0 ? engine::Color3{0, 0, 0} : engine::Color3{255, 255, 255});
        badge->setTexture(badgePicture(i, v == 0 ? 1 : v));
    }

    enable(kick_, !me || me->isHost);
    enable(addFriend_, !player->isFriend);
    enable(change_, true);
    if (me) {
        if (sameNameIgnoringCase(player->name, me->name) || me->position > 3)
            for (VornButtonSprite* b : {kick_, change_, addFriend_}) enable(b, false);
    } else {
        enable(kick_, false);
        enable(change_, false);
    }
    if (player->avatarId != 0) {
        avatar_->setSpriteFrameByName("avatar (" + std::to_string(player->avatarId) + ").png");
    }
    fitAvatar();
    placeCaptions();
}

void BoxInfoGame::placeCaptions() {
    const std::array<engine::Label*, 5> numbers = {level_, money_, stats_[0], stats_[1], stats_[2]};
    // What stands left of each caption on its row; a caption shrinks rather than reach it.
    const std::array<const engine::Node*, 5> before = {name_, avatar_, nullptr, stats_[0], stats_[1]};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const float right = leftEdgeOf(numbers[i]) - kCaptionGap;
        const float left = before[i] != nullptr ? rightEdgeOf(before[i]) + kCaptionGap : kCaptionGap;
        engine::fitWidth(captions_[i], right - left);
        captions_[i]->setPosition({right, numbers[i]->getPositionY()});
    }
}

// The name sits at a fixed place under the avatar's centre: a tall avatar
// picture shrinks to end above it rather than run behind it.
void BoxInfoGame::fitAvatar() {
    const float half = avatar_->getContentSize().height / 2;
    const float nameTop = name_->getPositionY() + name_->getContentSize().height * name_->getScale() / 2;
    const float room = avatar_->getPositionY() - nameTop - 2;
    avatar_->setScale(half > room && half > 0 ? std::max(0.f, room / half) : 1.f);
}

void BoxInfoGame::setType(int kind) {
    // showBox changes the opacity and touch of these buttons but not their visibility, so nothing
    // in this class brings them back after this call.
    for (VornButtonSprite* b : {kick_, change_, addFriend_}) b->setVisible(false);
}

void BoxInfoGame::closeBox() {
    setVisible(false);
    card_->setVisible(false);
}

void BoxInfoGame::showInfoAchieve(int index, int level) {
    const std::string title = tr("achieve_%d", {index});
    const int shownLevel = std::min(level, kBadgeLevels);
    // A badge below level 1 uses one text for all badges, achieve_0_0. Otherwise index 1 at level
    // 3 reads achieve_2_3.
    const std::string description = shownLevel < 1 ? tr("achieve_%d_%d", {0, 0}) : tr("achieve_%d_%d", {index + 1, shownLevel});
    showToastReal(title + description, 600, {400, 400});
}

void BoxInfoGame::showToastReal(const std::string& text, float width, const engine::Point& position) {
    // At most one notice stands at a time. card_ has tag 1 in this node, and the badges tagged 1
    // to 3 are children of card_, so kNoticeTag clashes with neither.
    removeChildByTag(kNoticeTag);
    engine::ColorLayer* bar = engine::ColorLayer::create({0, 0, 0, 200}, width, 40);
    engine::Label* line = engine::Label::createWithBitmapFont("font_vn.fnt", text, engine::TextAlign::Center, width - 6);
    const engine::Size s = line->getContentSize();
    // A single short line shrinks the bar to the text plus 20. At a width of 600, a text of 200
    // gives a bar of 220, while one of 590 would need 610 and gets the full 600.
    const float barWidth = (line->getLineCount() <= 1 && s.width + 20 < width) ? s.width + 20 : width;
    bar->setContentSize({barWidth, s.height + 6});
    // The position given is the bar's centre, while the layer is placed by its corner. A bar of
    // 220 by 30 centred on (400, 400) starts at (290, 385).
    bar->setPosition({position.x - barWidth / 2, position.y - (s.height + 6) / 2});
    line->setAnchorPoint({0.5f, 0.5f});
    line->setPosition({barWidth / 2, (s.height + 6) / 2});
    bar->addChild(line);
    addChild(bar, 10, kNoticeTag);
    bar->runAction(engine::Sequence::create({engine::Delay::create(kNoticeSeconds), engine::RemoveNode::create()}));
}
