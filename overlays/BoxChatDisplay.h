// The speech bubble of a seat: the last text or emotion of that seat's player,
// popping in and showing for five seconds. A gun seat owns one (through the
// factory the table installs on GunPlayer). Text from the server is shown as
// valid UTF-8; emotion ids outside the 24 emotions are ignored.
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "play/SeatBubble.h"

class BoxChatDisplay : public SeatBubble {
public:
    static constexpr float kShowSeconds = 5.f;
    static constexpr float kPopSeconds = 0.25f;
    static constexpr float kMaxLineWidth = 175.f;

    // Side 1: a top seat's bubble, growing downwards; 2: a bottom seat's.
    static BoxChatDisplay* create(int side);
    [[nodiscard]] bool initWithSide(int side);

    void chatWithText(const std::string& text) override;
    void chatWithEmotion(int id) override;
    void setVisible(bool show) override;

    int getSide() const { return side_; }
    engine::Label* getTextLabel() const { return textLabel_; }
    engine::Sprite* getEmotionSprite() const { return emotionSprite_; }
    engine::Sprite* getMiddle() const { return middle_; }

private:
    void popIn();
    float sign() const { return side_ == 2 ? 1.f : -1.f; }

    int side_ = 2;
    engine::Label* textLabel_ = nullptr;
    engine::Sprite* capNear_ = nullptr;
    engine::Sprite* middle_ = nullptr;
    engine::Sprite* capFar_ = nullptr;
    engine::Sprite* emotionSprite_ = nullptr;
};
