// The first screen after launch: the studio logo fades in, stays a moment,
// and the loading scene takes over. It does not listen for the back key, so
// it cannot be left early. The launch opens it under the registry's logo name.
#pragma once

#include "engine/Sprite.h"
#include "kit/VornScene.h"

class LogoScene : public VornScene {
public:
    static constexpr const char* kLogoPicture = "logo.png";
    static constexpr float kFadeDelay = 0.1f;
    static constexpr float kFadeSeconds = 1.f;
    static constexpr float kHoldSeconds = 2.f;
    static constexpr float kTransitionSeconds = 0.5f;

    static LogoScene* create();
    [[nodiscard]] bool init() override;

    engine::Sprite* getLogo() const { return logo_; }

private:
    engine::Sprite* logo_ = nullptr;  // held by the child list
};
