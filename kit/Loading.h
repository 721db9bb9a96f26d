// The loading overlay every screen owns: a spinner over a dimmed screen,
// shown while a request to the server is under way and hidden when the
// screen's per-frame polling sees the result. While visible it claims the
// touches over its catch area (the whole screen by default), so nothing
// under it responds.
#pragma once

#include "engine/Layer.h"
#include "kit/Design.h"
#include "kit/VornSprite.h"

class Loading : public VornSprite {
public:
    static constexpr const char* kFrameFormat = "load%d.png";
    static constexpr int kFrameCount = 4;
    static constexpr float kFrameSeconds = 0.2f;
    // The catch area reaches this far above the dimmed screen.
    static constexpr float kCatchExtraHeight = 100.f;

    static Loading* create();
    [[nodiscard]] bool initLoading();

    // Starts the animation; showing a visible overlay restarts nothing.
    void show();
    void hide();
    // The catch area and the dimmed area, centred on the spinner.
    void setSize(const engine::Size& size);
    const engine::Size& getCatchSize() const { return catchSize_; }

    bool touchBegan(const engine::Touch& touch) override;

    // Whether the back key waits while the overlay shows (the default) or
    // reaches the screen, for a screen that may be left mid-request.
    void setHoldsBackKey(bool on) { holdsBackKey_ = on; }

    engine::ColorLayer* dimLayer = nullptr;

private:
    static std::string frameName(int index);

    engine::Size catchSize_{kit::kScreenWidth, kit::kScreenHeight};
    bool holdsBackKey_ = true;
};
