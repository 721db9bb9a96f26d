// The offline menu, the start screen after loading: a chest falls onto the
// sand, the logo fades in and five buttons pop up (online play, fish diary,
// offline play, shop, music switch); a touch before then brings them up at
// once. It opens the offline table by name through the scene registry, and
// the login screen for online play.
#pragma once

#include <vector>

#include "kit/VornButtonSprite.h"
#include "kit/VornScene.h"

namespace table {

class HomeSceneOff : public VornScene {
public:
    enum Entry { kPlay = 0, kDiary = 1, kShop = 2 };
    static constexpr float kLandingY = 80.f;
    static constexpr float kSandY = 110.f;

    static HomeSceneOff* scene();
    [[nodiscard]] bool init() override;
    void update(float dt) override;
    void showButton();
    void turnMusic();
    void onBackPressed() override;
    void gotoGame(int kind);
    // Lands the chest, shows the logo and brings the buttons up now.
    void finishIntro();
    bool buttonsShown() const { return buttonsShown_; }

    const std::vector<VornButtonSprite*>& buttons() const { return buttons_; }
    engine::Sprite* chest() const { return chest_; }
    engine::Sprite* logo() const { return logo_; }

private:
    engine::Sprite* chest_ = nullptr;  // held by the tree
    engine::Sprite* sand_ = nullptr;
    engine::Sprite* logo_ = nullptr;
    std::vector<VornButtonSprite*> buttons_;
    void land();
    void listenForSkip();

    float speed_ = 100.f;
    bool sandPlayed_ = false;
    bool landed_ = false;
    bool buttonsShown_ = false;
};

}  // namespace table
