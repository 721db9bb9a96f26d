#include "overlays/BoxChatDisplay.h"

#include "engine/CompositeActions.h"
#include "engine/Tween.h"
#include "engine/Utf8.h"
#include "overlays/Emotions.h"

namespace {

constexpr const char* kFont = "font_vn.fnt";
constexpr const char* kCap = "chat_dis_box1.png";
constexpr const char* kMiddle = "chat_dis_box2.png";

}  // namespace

BoxChatDisplay* BoxChatDisplay::create(int side) {
    return engine::createNodeWith(new BoxChatDisplay(), &BoxChatDisplay::initWithSide, side);
}

bool BoxChatDisplay::initWithSide(int side) {
    // Any side other than 1 counts as 2, so sign() and the flips below have two cases to handle.
    side_ = side == 1 ? 1 : 2;
    setScale(0.f);
    return true;
}

void BoxChatDisplay::popIn() {
    // Drops the timer of an earlier message, which would otherwise shrink the new one too soon.
    stopAllActions();
    setScale(0.f);
    runAction(engine::ScaleTo::create(kPopSeconds, 1.f));
    // Runs beside the growth, not after it: the bubble is full size from 0.25 to 5 seconds and
    // gone at 5.25.
    runAction(engine::Sequence::create({engine::Delay::create(kShowSeconds), engine::ScaleTo::create(kPopSeconds, 0.f)}));
}

void BoxChatDisplay::chatWithText(const std::string& text) {
    popIn();
    if (emotionSprite_) {
        emotionSprite_->stopAllActions();
        emotionSprite_->setVisible(false);
    }
    // Text from the server: broken sequences show as replacement marks.
    const std::string shown = engine::utf8::encode(engine::utf8::decode(text));
    if (!textLabel_) {
        textLabel_ = engine::Label::createWithBitmapFont(kFont, shown, engine::TextAlign::Left, kMaxLineWidth);
        textLabel_->setAnchorPoint({0.5f, 0.5f});
        // Order 1 keeps the text above the background pieces, which are added later at the default
        // order.
        addChild(textLabel_, 1);
    } else {
        textLabel_->setString(shown);
    }
    textLabel_->setVisible(true);
    if (!capNear_) {
        capNear_ = engine::Sprite::createWithSpriteFrameName(kCap);
        middle_ = engine::Sprite::createWithSpriteFrameName(kMiddle);
        capFar_ = engine::Sprite::createWithSpriteFrameName(kCap);
        // Both ends use one picture, and the lower one is flipped: the near cap when the bubble
        // grows up, the far cap when it grows down.
        capNear_->setFlipY(side_ == 2);
        capFar_->setFlipY(side_ == 1);
        addChild(capNear_);
        addChild(middle_);
        addChild(capFar_);
    }
    const float s = sign();
    const float cap = capNear_->getContentSize().height;
    const float textHeight = textLabel_->getContentSize().height;
    const float middleHeight = middle_->getContentSize().height;
    // The pieces are stacked from the origin and the middle is stretched to the text. With caps of
    // 20, a text of 40 and a middle picture of 10, the scale is 4 and the centres lie at 10, 40
    // and 70, negated for side 1.
    capNear_->setPosition({0, s * cap / 2});
    middle_->setScaleY(middleHeight > 0.f ? textHeight / middleHeight : 1.f);
    middle_->setPosition({0, s * (cap + textHeight / 2)});
    textLabel_->setPosition(middle_->getPosition());
    capFar_->setPosition({0, s * (cap + textHeight + cap / 2)});
    for (engine::Sprite* piece : {capNear_, middle_, capFar_}) piece->setVisible(true);
}

void BoxChatDisplay::chatWithEmotion(int id) {
    // Checked before popIn, so an unknown id leaves the current bubble and its timer alone.
    if (!overlays::isEmotion(id)) return;  // ids come from the server
    popIn();
    for (engine::Node* part : {static_cast<engine::Node*>(textLabel_), static_cast<engine::Node*>(capNear_),
                               static_cast<engine::Node*>(middle_), static_cast<engine::Node*>(capFar_)})
        if (part) part->setVisible(false);
    const std::string first = overlays::emotionPicture("a", id, 1);
    if (!emotionSprite_) {
        emotionSprite_ = engine::Sprite::createWithSpriteFrameName(first);
        addChild(emotionSprite_);
    } else {
        emotionSprite_->setSpriteFrameByName(first);
    }
    // Placed after the picture is set, because the offset is half of that picture's height.
    emotionSprite_->setPosition({0, sign() * emotionSprite_->getContentSize().height / 2});
    emotionSprite_->setVisible(true);
    emotionSprite_->stopAllActions();
    emotionSprite_->runAction(overlays::emotionAnimation("a", id));
}

void BoxChatDisplay::setVisible(bool show) {
    Node::setVisible(show);
    for (engine::Node* part :
         {static_cast<engine::Node*>(textLabel_), static_cast<engine::Node*>(capNear_), static_cast<engine::Node*>(middle_),
          static_cast<engine::Node*>(capFar_), static_cast<engine::Node*>(emotionSprite_)})
        if (part) part->setVisible(show);
}
