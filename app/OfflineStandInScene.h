// The desktop host's stand-in for the offline menu, registered under the
// offline menu's name until that screen exists: it shows the play objects at
// work on the generated art. One fish of every type swims along the shipped
// paths (a fish that leaves the screen comes back on the next path), the
// gun seat turns to the pointer and fires where it is released, and a drag
// leaves ripples on the water.
#pragma once

#include <vector>

#include "engine/Label.h"
#include "kit/VornScene.h"
#include "play/Fish.h"
#include "play/GunPlayer.h"
#include "play/RippleSprite.h"

namespace app {

class OfflineStandInScene : public VornScene {
public:
    // The path numbers the offline table uses.
    static std::vector<int> pathNumbers();

    static OfflineStandInScene* create();
    bool init() override;
    void update(float dt) override;
    // The back key asks the host whether to quit, as the start screen does.
    void onBackPressed() override;

    const std::vector<Fish*>& getFishes() const { return fishes_; }
    GunPlayer* getGun() const { return gun_; }
    RippleSprite* getWater() const { return water_; }
    int getLaunchedCount() const { return launched_; }

private:
    // Sends the fish along the next shipped path; false when no path is left.
    bool launch(Fish& fish);
    void shoot(const engine::Point& target);

    RippleSprite* water_ = nullptr;  // children, held by the tree
    GunPlayer* gun_ = nullptr;
    engine::Label* caption_ = nullptr;
    std::vector<Fish*> fishes_;
    std::vector<float> launchAt_;  // per fish: when it enters next, while hidden
    float clock_ = 0.f;
    std::vector<int> paths_;
    std::size_t nextPath_ = 0;
    int launched_ = 0;
};

}  // namespace app
