// The lucky wheel: the player presses start, the server says whether a draw
// is available and, if so, gives a draw value; the wheel spins to it for ten
// seconds, the prize is added to the balance at once and its picture shows
// when the wheel stops. The server is asked once per visit: a later press
// shows the same outcome again. The back key leads back to the bonus menu at
// any time, the prize staying added.
#pragma once

#include <cstdint>
#include <string>

#include "kit/VornScene.h"

class BoxNotice;
class Loading;
class VornButtonSprite;
class VornSprite;

class LuckyBonusScene : public VornScene {
public:
    static constexpr float kSpinSeconds = 10.f;
    static constexpr float kFullSpin = 1800.f;  // five turns

    // The coins a draw value wins.
    static std::uint32_t prizeFor(std::uint32_t drawValue);

    static LuckyBonusScene* scene();
    [[nodiscard]] bool init() override;

    void startLucky();
    void runLucky();
    void onBackPressed() override;

    bool hasDrawn() const { return isDrawLucky_; }

    VornButtonSprite* backButton = nullptr;
    VornSprite* prizePanel = nullptr;
    VornSprite* wheel = nullptr;
    engine::Node* pointer = nullptr;  // marks the prize the wheel stops at
    VornButtonSprite* startButton = nullptr;
    VornSprite* prizePicture = nullptr;
    BoxNotice* noticeBox = nullptr;
    Loading* loading = nullptr;

private:
    void buildLayout();
    void watchDraw();
    void remember(const std::string& code);

    bool isDrawLucky_ = false;
    std::string oldErrCode_;
};
