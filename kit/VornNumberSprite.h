// A non-negative integer shown as a row of digit pictures drawn by the
// artists (bet amounts, counters, scores). The picture of a character is
// prefix + character + ".png"; the dot of grouped numbers uses the picture of
// "10". The row behaves as one node: its position is its centre, and colour,
// opacity and actions apply to every digit.
#pragma once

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
    bool initWithPrefix(const std::string& prefix, bool useFrames);

    void setNumber(int n) { setNumber(n, false); }
    // Negative numbers show 0.
    void setNumber(int n, bool withDots);
    void addNumber(int d) { setNumber(value_ + d); }
    int getValues() const { return value_; }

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

    const std::vector<engine::Sprite*>& getDigits() const { return digits_; }

private:
    engine::Sprite* makeDigit(const std::string& character) const;
    void clearDigits();

    std::string prefix_;
    bool useFrames_ = false;
    int value_ = 0;
    float spacing_ = 0.f;
    std::vector<engine::Sprite*> digits_;  // held by the child list
};
