// The game's only button: every clickable image on every screen (back
// buttons, dialog buttons, list rows, tabs, the gun-seat controls). The
// button type picks what a press looks like and when the click fires; most
// buttons darken, rows inside scrolling tables use DARKEN_SCROLLABLE, which
// lets the touch through to the table and gives up the press once the
// finger has moved more than 5 units.
//
// Every button listens for touches (swallowing) from creation. Screens
// disable one with unregisterTouch() and enable it again with
// registerTouch(swallow); a button that is hidden, or under a hidden parent
// or grandparent, ignores touches while staying registered.
#pragma once

#include <string>

#include "engine/Geometry.h"
#include "kit/VornSprite.h"

enum VornButtonType {
    CLICK_ON_PRESS = 0,
    DARKEN = 1,
    SWAP_FRAME = 2,
    DARKEN_SCROLLABLE = 3,
    SHRINK = 4,
};

class VornButtonSprite : public VornSprite {
public:
    // The button's own numbering of where its first picture came from.
    enum ButtonSource { kButtonFile = 0, kButtonFrame = 1, kButtonFrameName = 2, kButtonTexture = 3 };

    // A press beyond this distance from the start cancels a scrollable press.
    static constexpr float kScrollCancelDistance = 5.f;
    static constexpr float kShrinkScale = 0.8f;
    static constexpr float kShrinkSeconds = 0.1f;
    // The least room left between a word set on the button and its edges.
    static constexpr float kTextMargin = 6.f;

    static VornButtonSprite* createWithFile(const std::string& file);
    static VornButtonSprite* createWithSpriteFrameName(const std::string& name);
    static VornButtonSprite* createWithTexture(engine::Texture* texture);
    static VornButtonSprite* createWithSpriteFrame(engine::SpriteFrame* frame);

    static VornButtonSprite* createWithFile(const std::string& file, VornButtonType type);
    static VornButtonSprite* createWithSpriteFrameName(const std::string& name, VornButtonType type);
    static VornButtonSprite* createWithTexture(engine::Texture* texture, VornButtonType type);
    static VornButtonSprite* createWithSpriteFrame(engine::SpriteFrame* frame, VornButtonType type);

    // SWAP_FRAME buttons showing the second picture while pressed.
    static VornButtonSprite* createWithFile(const std::string& file, const std::string& file2);
    static VornButtonSprite* createWithSpriteFrameName(const std::string& name, const std::string& name2);
    static VornButtonSprite* createWithTexture(engine::Texture* texture, engine::Texture* texture2);
    static VornButtonSprite* createWithSpriteFrame(engine::SpriteFrame* frame, engine::SpriteFrame* frame2);

    [[nodiscard]] bool initWithFile(const std::string& name);
    [[nodiscard]] bool initWithSpriteFrameName(const std::string& name);
    [[nodiscard]] bool initWithTexture(engine::Texture* texture) override;
    [[nodiscard]] bool initWithSpriteFrame(engine::SpriteFrame* frame) override;

    // DARKEN_SCROLLABLE re-registers without swallowing; changing type later
    // does not bring swallowing back.
    void setButtonType(VornButtonType type);
    VornButtonType getButtonType() const { return type_; }

    // The second picture; it does not change the type.
    void setFrameTwo(const std::string& name);
    void setFrameTwo(engine::Texture* texture);
    void setFrameTwo(engine::SpriteFrame* frame);

    void registerTouch(bool swallow) override;
    void registerTouch() { registerTouch(true); }
    void _registerTouch() { registerTouch(true); }

    bool touchBegan(const engine::Touch& touch) override;
    virtual void touchMoved(const engine::Touch& touch);
    virtual void touchEnded(const engine::Touch& touch);

    // Room-list cells clear it: their grandparent is hidden while they show.
    void setRequireGrandparentVisible(bool on) { requireGrandparentVisible_ = on; }
    bool isRequireGrandparentVisible() const { return requireGrandparentVisible_; }
    bool isPressed() const { return pressed_; }
    const engine::Color3& getNormalColor() const { return normalColor_; }
    int getButtonSource() const { return buttonSource_; }

    // Replaces the children by one centred TrueType label, scaled down when
    // it would be wider than the button's face.
    void setText(const std::string& text, const std::string& fontFile, int fontSize);
    // The word setText put on the button; empty when it has none.
    std::string getText() const;

private:
    // Whichever field matches the button's source is used.
    struct Picture {
        std::string name;
        engine::RefPtr<engine::Texture> texture;
        engine::RefPtr<engine::SpriteFrame> frame;
    };

    void setUpButton(ButtonSource source);
    void showPicture(const Picture& picture);
    void showPressedLook();
    void showNormalLook();
    void showSecondPicture();
    void showFirstPicture();
    void scaleTo(float scale);

    VornButtonType type_ = CLICK_ON_PRESS;
    int buttonSource_ = kButtonFile;
    bool pressed_ = true;
    bool requireGrandparentVisible_ = true;
    engine::Color3 normalColor_;
    Picture first_;
    Picture second_;
};
