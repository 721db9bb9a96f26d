/*
 * Builds the modal box once, placing its parts from the size of the box picture, and leaves it
 * hidden. BoxNoticeManager later sets texts, clicks and visibility through the public pointers,
 * but does not move the buttons or the input box. The back key goes through the right button's own
 * click, so both ways of closing run the same callback.
 */
#include "kit/BoxNotice.h"

#include "engine/NineSliceSprite.h"
#include "kit/BackKeyCloser.h"
#include "kit/Design.h"
#include "kit/TextEntry.h"

namespace {

constexpr float kInputWidth = 312.f;
constexpr float kInputHeight = 53.f;
constexpr float kMessageMargin = 100.f;
constexpr float kButtonBottom = 20.f;
constexpr float kInputGap = 20.f;

}  // namespace

BoxNotice* BoxNotice::create() {
    return engine::createNodeWith(new BoxNotice(), &BoxNotice::initBox);
}

bool BoxNotice::initBox() {
    if (!initWithSpriteFrameName(kBoxFrame)) return false;
    const engine::Size& size = getContentSize();
    const float w = size.width;
    const float h = size.height;

    dimLayer = engine::ColorLayer::create(kit::kDimShade, kit::kScreenWidth, kit::kScreenHeight);
    // Centres the shade on the box, counting from the box's lower left corner: a box of 500 x 300
    // puts it at (-150, -90).
    dimLayer->setPosition({w / 2.f - kit::kScreenWidth / 2.f, h / 2.f - kit::kScreenHeight / 2.f});
    addChild(dimLayer, -1);

    titleLabel = engine::Label::createWithBitmapFont(kFont, "", engine::TextAlign::Left);
    titleLabel->setColor(engine::colors::kBlack);
    addChild(titleLabel);

    const float messageWidth = static_cast<float>(static_cast<int>(w - kMessageMargin));
    messageLabel = engine::Label::createWithBitmapFont(kFont, "", engine::TextAlign::Center, messageWidth);
    messageLabel->setColor(engine::colors::kBlack);
    addChild(messageLabel);

    leftButton = addButton(w / 4.f);
    middleButton = addButton(w / 2.f);
    rightButton = addButton(3.f * w / 4.f);

    inputBox = kit::createTextEntry({kInputWidth, kInputHeight}, kEditFrame, "", kInputMaxLength);
    // The buttons must exist by now, since the input box is placed from the left one.
    const float buttonTop = leftButton->getPositionY2();
    inputBox->setPosition({w / 2.f, buttonTop + kInputHeight / 2.f + kInputGap});
    inputBox->setVisible(false);
    addChild(inputBox);

    // The back key answers as the button that dismisses: close, skip or cancel.
    kit::closeOnBackKey(this, [this] {
        if (rightButton->isVisible()) {
            rightButton->performClick();
        } else {
            // With the right button hidden there is no click to stand for, so the box is just
            // hidden.
            setVisible(false);
        }
    });

    setVisible(false);
    registerTouch(true);
    return true;
}

VornButtonSprite* BoxNotice::addButton(float x) {
    VornButtonSprite* button = VornButtonSprite::createWithSpriteFrameName(kButtonFrame, DARKEN);
    button->setPosition({x, button->getContentSize().height / 2.f + kButtonBottom});
    button->setVisible(false);
    addChild(button);
    return button;
}

bool BoxNotice::touchBegan(const engine::Touch& /*touch*/) {
    return isVisible();
}
