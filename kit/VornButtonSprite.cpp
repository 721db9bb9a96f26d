/*
 * Turns a sprite into a touch button. The create functions go through three helpers that run the
 * matching init, then set the type and, for two-picture buttons, the second picture. Each init
 * records the kind of source its picture came from, and setUpButton then registers for touches and
 * remembers the colour. A touch passes through touchBegan, which shows the press by type,
 * touchMoved, which may cancel it, and touchEnded, which restores the look and fires the click.
 * The flag pressed_ links these three.
 */
#include "kit/VornButtonSprite.h"

#include "engine/Label.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextFit.h"
#include "engine/Tween.h"
#include "kit/VornSupport.h"

namespace {

template <class Init, class Arg>
VornButtonSprite* build(Init init, Arg&& arg) {
    return engine::createNodeWith(new VornButtonSprite(), init, std::forward<Arg>(arg));
}

template <class Init, class Arg>
VornButtonSprite* buildTyped(Init init, Arg&& arg, VornButtonType type) {
    VornButtonSprite* button = build(init, std::forward<Arg>(arg));
    // The type comes after init, because init registers a swallowing listener that setButtonType
    // has to replace for DARKEN_SCROLLABLE.
    if (button) button->setButtonType(type);
    return button;
}

template <class Init, class Arg, class Second>
VornButtonSprite* buildSwapping(Init init, Arg&& arg, Second second) {
    VornButtonSprite* button = buildTyped(init, std::forward<Arg>(arg), SWAP_FRAME);
    // The type of the argument picks the overload, so the second picture lands in the Picture
    // field that showPicture reads for this button's source.
    if (button) button->setFrameTwo(second);
    return button;
}

}  // namespace

VornButtonSprite* VornButtonSprite::createWithFile(const std::string& file) {
    return build(&VornButtonSprite::initWithFile, file);
}
VornButtonSprite* VornButtonSprite::createWithSpriteFrameName(const std::string& name) {
    return build(&VornButtonSprite::initWithSpriteFrameName, name);
}
VornButtonSprite* VornButtonSprite::createWithTexture(engine::Texture* texture) {
    return build(&VornButtonSprite::initWithTexture, texture);
}
VornButtonSprite* VornButtonSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
    return build(&VornButtonSprite::initWithSpriteFrame, frame);
}

VornButtonSprite* VornButtonSprite::createWithFile(const std::string& file, VornButtonType type) {
    return buildTyped(&VornButtonSprite::initWithFile, file, type);
}
VornButtonSprite* VornButtonSprite::createWithSpriteFrameName(const std::string& name, VornButtonType type) {
    return buildTyped(&VornButtonSprite::initWithSpriteFrameName, name, type);
}
VornButtonSprite* VornButtonSprite::createWithTexture(engine::Texture* texture, VornButtonType type) {
    return buildTyped(&VornButtonSprite::initWithTexture, texture, type);
}
VornButtonSprite* VornButtonSprite::createWithSpriteFrame(engine::SpriteFrame* frame, VornButtonType type) {
    return buildTyped(&VornButtonSprite::initWithSpriteFrame, frame, type);
}

VornButtonSprite* VornButtonSprite::createWithFile(const std::string& file, const std::string& file2) {
    return buildSwapping(&VornButtonSprite::initWithFile, file, file2);
}
VornButtonSprite* VornButtonSprite::createWithSpriteFrameName(const std::string& name, const std::string& name2) {
    return buildSwapping(&VornButtonSprite::initWithSpriteFrameName, name, name2);
}
VornButtonSprite* VornButtonSprite::createWithTexture(engine::Texture* texture, engine::Texture* texture2) {
    return buildSwapping(&VornButtonSprite::initWithTexture, texture, texture2);
}
VornButtonSprite* VornButtonSprite::createWithSpriteFrame(engine::SpriteFrame* frame, engine::SpriteFrame* frame2) {
    return buildSwapping(&VornButtonSprite::initWithSpriteFrame, frame, frame2);
}

bool VornButtonSprite::initWithFile(const std::string& name) {
    if (!VornSprite::initWithFile(name)) return false;
    first_.name = name;
    setUpButton(kButtonFile);
    return true;
}

bool VornButtonSprite::initWithSpriteFrameName(const std::string& name) {
    if (!VornSprite::initWithSpriteFrameName(name)) return false;
    setUpButton(kButtonFrameName);
    return true;
}

bool VornButtonSprite::initWithTexture(engine::Texture* texture) {
    if (!VornSprite::initWithTexture(texture)) return false;
    // The reference keeps this texture alive while the second one is shown.
    first_.texture = texture;
    setUpButton(kButtonTexture);
    return true;
}

bool VornButtonSprite::initWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!VornSprite::initWithSpriteFrame(frame)) return false;
    first_.frame = frame;
    setUpButton(kButtonFrame);
    return true;
}

void VornButtonSprite::setUpButton(ButtonSource source) {
    buttonSource_ = source;
    registerTouch(true);
    pressed_ = true;
    requireGrandparentVisible_ = true;
    // Taken once: showNormalLook returns to this colour, so a tint set on a darkening button later
    // lasts only until the next press ends.
    normalColor_ = getColor();
}

void VornButtonSprite::setButtonType(VornButtonType type) {
    type_ = type;
    if (type != DARKEN_SCROLLABLE) return;
    // The table view under the row must see the touch too, to scroll.
    unregisterTouch();
    // The old listener has to be gone by now, or this call would return without doing anything.
    registerTouch(false);
}

// Just stores the picture, which appears at the next SWAP_FRAME press. Use the overload that
// matches how the button was created; a picture of another kind is kept but not shown.
void VornButtonSprite::setFrameTwo(const std::string& name) {
    second_.name = name;
}
void VornButtonSprite::setFrameTwo(engine::Texture* texture) {
    second_.texture = texture;
}
void VornButtonSprite::setFrameTwo(engine::SpriteFrame* frame) {
    second_.frame = frame;
}

void VornButtonSprite::registerTouch(bool swallow) {
    // A second call adds no second listener, which would double the clicks. To change swallow on a
    // registered button, unregister it first.
    if (isRegisteredTouch()) return;
    engine::TouchListener listener = baseListener(swallow);
    listener.onMoved = [this](const engine::Touch& touch) { touchMoved(touch); };
    listener.onEnded = [this](const engine::Touch& touch) { touchEnded(touch); };
    addListener(std::move(listener));
}

bool VornButtonSprite::touchBegan(const engine::Touch& touch) {
    if (!containsTouchLocation(touch)) return false;
    if (!ancestorsAllowTouch(requireGrandparentVisible_)) return false;
    // Set only after both checks have passed; from here on touchMoved may clear it to call off the
    // click.
    pressed_ = true;
    switch (type_) {
        case CLICK_ON_PRESS:
            performClick();
            break;
        case DARKEN:
        case DARKEN_SCROLLABLE:
            showPressedLook();
            break;
        case SWAP_FRAME:
            showSecondPicture();
            break;
        case SHRINK:
            scaleTo(kShrinkScale);
            break;
    }
    // A pass-through button clicks at once and declines the touch. CLICK_ON_PRESS is left out
    // because it has already clicked in the switch and would click twice.
    if (!isPassThrough() || type_ == CLICK_ON_PRESS) return true;
    performClick();
    return false;
}

void VornButtonSprite::touchMoved(const engine::Touch& touch) {
    // Other types keep their press however far the finger travels; for them touchEnded decides by
    // where it lifts.
    if (type_ != DARKEN_SCROLLABLE || !pressed_) return;
    // Measured from where the touch began, not from the last move, so a slow drag adds up. At
    // exactly 5 units the press still holds.
    if (VornSupport::countDistance(touch.startLocation, touch.location) <= kScrollCancelDistance) return;
    // With the flag cleared touchEnded returns at once, so a scroll neither clicks nor calls
    // performUp. That is also why the look is restored here.
    pressed_ = false;
    showNormalLook();
}

void VornButtonSprite::touchEnded(const engine::Touch& touch) {
    if (!pressed_) return;
    // The look is restored wherever the finger lifts, inside the button or not.
    switch (type_) {
        case CLICK_ON_PRESS:
            break;
        case DARKEN:
        case DARKEN_SCROLLABLE:
            showNormalLook();
            break;
        case SWAP_FRAME:
            showFirstPicture();
            break;
        case SHRINK:
            scaleTo(1.f);
            break;
    }
    // CLICK_ON_PRESS has had its click in touchBegan. For the others, sliding off before lifting
    // drops the click, while performUp still follows.
    if (type_ != CLICK_ON_PRESS && containsTouchLocation(touch)) performClick();
    performUp();
}

void VornButtonSprite::showPressedLook() {
    // The shift halves each channel, so 255 becomes 127. It starts from normalColor_ and not the
    // current colour, so repeated presses do not darken the button further.
    setColor({static_cast<std::uint8_t>(normalColor_.r >> 1), static_cast<std::uint8_t>(normalColor_.g >> 1),
              static_cast<std::uint8_t>(normalColor_.b >> 1)});
}

void VornButtonSprite::showNormalLook() {
    setColor(normalColor_);
}

// A picture is shown the way the button's first one was made: by file, by
// texture, by frame, or by frame name.
void VornButtonSprite::showPicture(const Picture& picture) {
    switch (buttonSource_) {
        case kButtonFile:
            VornSprite::setTexture(picture.name);
            break;
        case kButtonTexture:
            engine::Sprite::setTexture(picture.texture.get());
            break;
        case kButtonFrame:
            setSpriteFrame(picture.frame.get());
            break;
        case kButtonFrameName:
            setSpriteFrameByName(picture.name);
            break;
    }
}

void VornButtonSprite::showSecondPicture() {
    showPicture(second_);
}

void VornButtonSprite::showFirstPicture() {
    // A frame-name button's first picture is the sprite's current file name.
    if (buttonSource_ == kButtonFrameName) first_.name = getFileName();
    showPicture(first_);
}

void VornButtonSprite::scaleTo(float scale) {
    // Ends a shrink that is still running, so that a quick tap does not leave two scale actions
    // pulling against each other. Other actions running on the button stop too.
    stopAllActions();
    runAction(engine::ScaleTo::create(kShrinkSeconds, scale));
}

void VornButtonSprite::setText(const std::string& text, const std::string& fontFile, int fontSize) {
    // Removes all children, not just an earlier label, so icons placed on the button must be added
    // after the text.
    removeAllChildren(true);
    engine::Label* label =
        engine::Label::createWithTrueType(text, fontFile, static_cast<float>(fontSize), engine::TextAlign::Center);
    const engine::Size& size = getContentSize();
    label->setPosition({size.width / 2.f, size.height / 2.f});
    // A button 100 wide leaves 88 for the word. At 12 or less no room is left, and the label keeps
    // its size.
    const float room = size.width - 2.f * kTextMargin;
    if (room > 0.f) engine::fitWidth(label, room);
    addChild(label);
}

std::string VornButtonSprite::getText() const {
    for (const engine::Node* child : getChildren()) {
        // The first label among the children answers; children of other kinds are skipped.
        if (const auto* label = dynamic_cast<const engine::Label*>(child)) return label->getString();
    }
    return {};
}
