// A non-negative integer shown as a row of digit pictures drawn by the
// artists (bet amounts, counters, scores). The picture of a character is
// prefix + character + ".png"; the dot of grouped numbers uses the picture of
// "10". The row behaves as one node: its position is its centre, and colour,
// opacity and actions apply to every digit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"

class VornNumberSprite : public engine::Node {
public:
    static constexpr const char* kDotDigit = "10";

    // Digits from image files, or from the sprite-frame cache.
    static VornNumberSprite* create(const std::string& prefix);
    static VornNumberSprite* createWithSpriteFrameName(const std::string& prefix);
    [[nodiscard]] bool initWithPrefix(const std::string& prefix, bool useFrames);

    // Wide enough for every balance the server sends (unsigned 32-bit) and
    // for sums of them.
    using Number = std::int64_t;

    void setNumber(Number n) { setNumber(n, false); }
    // Negative numbers show 0.
    void setNumber(Number n, bool withDots);
    // Saturates instead of overflowing.
    void addNumber(Number d);
    Number getValues() const { return value_; }

    // Takes effect at the next setNumber.
    void setFileName(const std::string& prefix);
    // Extra room between two digits; negative values overlap them.
    void setSpacing(float spacing) { spacing_ = spacing; }
    float getSpacing() const { return spacing_; }

    // The centre of the row is placed at the point. A later setNumber with
    // another digit count keeps the corner, so callers place the row again.
    void setPosition(const engine::Point& centre) override;
    void setPositionX(float x) override;
    void setPositionY(float y) override;

    void setColor(const engine::Color3& color) override;
    void setColor_Values(const engine::Color3& color) { engine::Node::setColor(color); }
    void setOpacity(std::uint8_t opacity) override;
    void setOpacity_Values(std::uint8_t opacity) { engine::Node::setOpacity(opacity); }

    // Each digit runs its own copy; the row node itself runs nothing.
    engine::Action* runAction(engine::Action* action) override;
    void stopAllActions() override;
    // Keeps the stored opacity in step with a fade run on the digits.
    void update(float dt) override;

    const std::vector<engine::RefPtr<engine::Sprite>>& getDigits() const { return digits_; }

private:
    engine::Sprite* makeDigit(const std::string& character) const;
    void clearDigits();

    std::string prefix_;
    bool useFrames_ = false;
    Number value_ = 0;
    float spacing_ = 0.f;
    // Held here as well as by the child list: a caller may empty the child
    // list (removeAllChildren) and set a number later.
    std::vector<engine::RefPtr<engine::Sprite>> digits_;
};
