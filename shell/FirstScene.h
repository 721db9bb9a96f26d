// The loading screen: a bar fills in three stages while a small runner moves
// along it, and between the stages the sprite-frame atlases and then the
// sounds are loaded on the engine thread. At the end the offline menu opens by
// its registry name. The back key is taken and ignored, so that loading cannot
// be left half done.
//
// An atlas that is missing or damaged is skipped with a line; loading goes on.
#pragma once

#include <array>

#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "kit/VornScene.h"

class FirstScene : public VornScene {
public:
    static constexpr std::array<const char*, 13> kAtlases = {
        "icon.plist", "update4.plist", "update1.plist",  "update2.plist",    "update3.plist",
        "gun.plist",  "fish.plist",    "effect.plist",   "bigobject.plist",  "box.plist",
        "background.plist", "avatar.plist", "object.plist"};
    static constexpr const char* kMusic = "backmusic.mp3";
    static constexpr std::array<const char*, 11> kEffects = {
        "sound-catch-seamaiden.mp3", "sound-coin.mp3",        "sound-change-gun.mp3", "sound-enter.mp3",
        "sound-laser-shoot.mp3",     "sound-max-power.mp3",   "sound-shoot.mp3",      "sound-suport (1).mp3",
        "sound-suport (2).mp3",      "sound-tip.mp3",         "sound-treasure.mp3"};
    // The runner covers this many design units a second, stage by stage.
    static constexpr float kRunnerSpeed = 500.f;
    static constexpr float kRunnerFrameSeconds = 0.25f;
    static constexpr float kTransitionSeconds = 0.5f;

    static FirstScene* create();
    [[nodiscard]] bool init() override;
    // Loading cannot be interrupted.
    void onBackPressed() override {}

    engine::Sprite* getBarFrame() const { return frame_; }
    engine::ProgressTimer* getBar() const { return bar_; }
    engine::Sprite* getRunner() const { return runner_; }
    // The number of atlases that loaded with at least one frame.
    int getLoadedAtlasCount() const { return loadedAtlases_; }

private:
    // Moves the runner and fills the bar to `percent`, then calls `next`.
    void advanceTo(float percent, std::function<void()> next);
    void loadAtlases();
    void loadSounds();
    void openOfflineMenu();

    engine::Sprite* frame_ = nullptr;  // these three are held by the child lists
    engine::ProgressTimer* bar_ = nullptr;
    engine::Sprite* runner_ = nullptr;
    int loadedAtlases_ = 0;
};
