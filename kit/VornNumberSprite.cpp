/*
 * Draws a number as a row of digit sprites, rebuilt from its decimal text by each setNumber. The
 * digits are laid out from the node's corner and the content size is set to the whole row, which
 * the position setters need to turn a centre into that corner. Colour and opacity go to the digits
 * and are also stored on the node, so that the next rebuild can copy them.
 */
#include "kit/VornNumberSprite.h"

#include <algorithm>
#include <limits>

#include "engine/Action.h"
#include "kit/VornSupport.h"

namespace {

VornNumberSprite* build(const std::string& prefix, bool useFrames) {
    return engine::createNodeWith(new VornNumberSprite(), &VornNumberSprite::initWithPrefix, prefix, useFrames);
}

}  // namespace

VornNumberSprite* VornNumberSprite::create(const std::string& prefix) {
    return build(prefix, false);
}

VornNumberSprite* VornNumberSprite::createWithSpriteFrameName(const std::string& prefix) {
    return build(prefix, true);
}

bool VornNumberSprite::initWithPrefix(const std::string& prefix, bool useFrames) {
    prefix_ = prefix;
    useFrames_ = useFrames;
    value_ = 0;
    spacing_ = 0.f;
    // Comes before setNumber, which copies the node's opacity to the digits it makes.
    engine::Node::setOpacity(255);
    setNumber(0);
    return true;
}

void VornNumberSprite::setFileName(const std::string& prefix) {
    if (prefix != prefix_) prefix_ = prefix;
}

engine::Sprite* VornNumberSprite::makeDigit(const std::string& character) const {
    // With the prefix "num_", the character 5 gives "num_5.png" and a dot gives "num_10.png".
    const std::string name = prefix_ + (character == "." ? kDotDigit : character) + ".png";
    return useFrames_ ? engine::Sprite::createWithSpriteFrameName(name) : engine::Sprite::create(name);
}

void VornNumberSprite::clearDigits() {
    for (const auto& digit : digits_) {
        digit->stopAllActions();
        digit->removeFromParent(true);
    }
    digits_.clear();
}

void VornNumberSprite::addNumber(Number d) {
    Number sum = 0;
    // value_ is never below 0, so only a positive d can overflow, and the sum then stops at the
    // largest Number. A result such as 5 - 8 is no overflow; setNumber turns it into 0.
    if (__builtin_add_overflow(value_, d, &sum)) sum = d > 0 ? std::numeric_limits<Number>::max() : 0;
    setNumber(sum);
}

void VornNumberSprite::setNumber(Number n, bool withDots) {
    value_ = std::max<Number>(n, 0);
    const std::string digits = std::to_string(value_);
    const std::string text = withDots ? VornSupport::addDotMoney(digits) : digits;
    clearDigits();

    float width = 0.f;
    float height = 0.f;
    engine::Point previous;
    float previousWidth = 0.f;
    for (const char c : text) {
        engine::Sprite* digit = makeDigit(std::string(1, c));
        // New sprites take over the row's look; without this a tinted or faded row would lose it
        // at the next number.
        digit->setOpacity(getOpacity());
        digit->setColor(getColor());
        addChild(digit);
        const engine::Size& size = digit->getContentSize();
        engine::Point at;
        if (digits_.empty()) {
            at = {size.width / 2.f, size.height / 2.f};
            width += size.width;
        } else {
            // From centre to centre: half the previous digit, the spacing, half this digit. Widths
            // 20 and 30 with spacing 2 give centres 10 and 37 and a row 52 wide.
            at = {previous.x + spacing_ + previousWidth / 2.f + size.width / 2.f, previous.y};
            width += size.width + spacing_;
        }
        digit->setPosition(at);
        height = std::max(height, size.height);
        previous = at;
        previousWidth = size.width;
        digits_.push_back(digit);
    }
    setContentSize({width, height});
}

void VornNumberSprite::setPosition(const engine::Point& centre) {
    const engine::Size& size = getContentSize();
    // A row 52 wide centred at x = 100 puts the node at 74. Reading the node's position back gives
    // this corner, not the centre.
    engine::Node::setPosition({centre.x - size.width / 2.f, centre.y - size.height / 2.f});
}

// The node's own single-axis setters go through setPosition: each axis is
// set here directly so that the half size is taken off once.
void VornNumberSprite::setPositionX(float x) {
    engine::Node::setPosition({x - getContentSize().width / 2.f, engine::Node::getPositionY()});
}

void VornNumberSprite::setPositionY(float y) {
    engine::Node::setPosition({engine::Node::getPositionX(), y - getContentSize().height / 2.f});
}

void VornNumberSprite::setColor(const engine::Color3& color) {
    for (const auto& digit : digits_) digit->setColor(color);
    engine::Node::setColor(color);
}

void VornNumberSprite::setOpacity(std::uint8_t opacity) {
    engine::Node::setOpacity(opacity);
    for (const auto& digit : digits_) digit->setOpacity(opacity);
}

engine::Action* VornNumberSprite::runAction(engine::Action* action) {
    if (action == nullptr) return nullptr;
    engine::Action* last = nullptr;
    // Each digit gets its own clone, and the caller receives the last digit's. Stopping that one
    // leaves the others running. A setNumber in the meantime ends them all, as it replaces the
    // digits.
    for (const auto& digit : digits_) last = digit->runAction(action->clone());
    return last;
}

void VornNumberSprite::stopAllActions() {
    for (const auto& digit : digits_) digit->stopAllActions();
    engine::Node::stopAllActions();
}

void VornNumberSprite::update(float /*dt*/) {
    // The first digit stands for the row, since all digits run the same fade.
    if (!digits_.empty()) engine::Node::setOpacity(digits_.front()->getOpacity());
}
