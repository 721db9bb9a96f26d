// The offline laser: the charge that shows under the gun when the power
// gauge runs over, and the beam that a touch fires while it shows. The beam
// burns every fish it crosses for as long as its last segment plays; what it
// burns goes to the table's one catch path through a hook. The offline table
// builds it under its gun, charges it from growMoney, fires it from a touch
// and sweeps it each frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "play/Fish.h"

namespace table {

class LaserBeam {
public:
    struct Hooks {
        std::function<void(const std::string&)> playSound;
        std::function<void()> fired;  // the quest tally of a laser shot
        std::function<void(const std::vector<Fish*>&)> burn;
    };
    static constexpr int kArmTag = 7;       // the arming delay on the charge sprite
    static constexpr float kArmSeconds = 1.f;

    // The charge sprite, hidden, at `at` in `layer`; without it the laser never charges.
    void build(engine::Node* layer, const engine::Point& at, Hooks hooks);
    // The gauge ran over: the charge shows, and the beam may fire a second later.
    void charge();
    // While the charge shows, a touch fires the beam instead of a shot.
    bool charged() const { return charge_ && charge_->isVisible(); }
    bool armed() const { return charged() && ready_; }
    // From the gun at `fromX`, turned by `angle` degrees; nothing before it is armed.
    void fire(float fromX, float angle);
    // Burns what the showing beam crosses.
    void sweep(const std::vector<engine::RefPtr<Fish>>& fishes);
    engine::Node* beam() const { return beam_; }

private:
    void detach();

    Hooks hooks_;
    engine::Node* layer_ = nullptr;  // nodes below are held by the tree
    engine::Sprite* charge_ = nullptr;
    engine::Node* beam_ = nullptr;
    float length_ = 0.f;
    float angle_ = 0.f;
    bool ready_ = false;
};

}  // namespace table
