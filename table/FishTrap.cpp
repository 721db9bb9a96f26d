#include "table/FishTrap.h"

#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "kit/VornSupport.h"

namespace table {

namespace {
constexpr int kFirstBigType = 10;
}  // namespace

void FishTrap::set(const engine::Point& at) {
    active_ = true;
    at_ = at;
}

void FishTrap::hold(const std::vector<engine::RefPtr<Fish>>& fishes) const {
    if (!active_) return;
    for (const auto& fish : fishes) {
        if (fish->isDead() || !fish->isVisible() || fish->getType() >= kFirstBigType || fish->isTrapped()) continue;
        if (VornSupport::countDistance(fish->getPosition(), at_) > kReach) continue;
        fish->trap(at_);
        // The release waits on the fish's own body, which a reset of the fish
        // stops: a recycled fish never receives the old fish's way back, and
        // a stun (which stops the fish's actions) does not cancel it.
        Fish* held = fish.get();
        fish->getBody()->runAction(engine::Sequence::create(
            {engine::Delay::create(kSeconds), engine::Call::create([held] { held->unTrap(); })}));
    }
}

}  // namespace table
