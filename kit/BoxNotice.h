// The modal dialog every screen owns: a box picture over a dimmed screen
// with a title, a message, an optional text input and three buttons, built
// once hidden. BoxNoticeManager fills it as a notice, a confirmation or an
// input box; the caller then shows it. While visible it claims every touch,
// wherever it lands, so nothing under it responds; its own buttons and edit
// box are drawn above it and are asked first, so they still work.
#pragma once

#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "kit/VornButtonSprite.h"
#include "kit/VornSprite.h"

class BoxNotice : public VornSprite {
public:
    static constexpr const char* kBoxFrame = "boxnotice.png";
    static constexpr const char* kButtonFrame = "btn_green.png";
    static constexpr const char* kEditFrame = "edittext.png";
    static constexpr const char* kFont = "font_black.fnt";
    static constexpr int kInputMaxLength = 12;

    static BoxNotice* create();
    [[nodiscard]] bool initBox();

    bool touchBegan(const engine::Touch& touch) override;

    engine::Label* titleLabel = nullptr;
    engine::Label* messageLabel = nullptr;
    engine::EditBox* inputBox = nullptr;
    VornButtonSprite* leftButton = nullptr;
    VornButtonSprite* middleButton = nullptr;
    VornButtonSprite* rightButton = nullptr;
    engine::ColorLayer* dimLayer = nullptr;

private:
    VornButtonSprite* addButton(float x);
};
