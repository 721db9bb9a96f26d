// The trap item's hold on the field: while it is set, every small fish (a
// type below 10) that swims within its reach is held at its point, and let
// go again when its own hold is over. The table sets it where the item
// lands, lets it go when the item's time runs out, and each frame has it
// take the fish that came near.
#pragma once

#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "play/Fish.h"

namespace table {

class FishTrap {
public:
    static constexpr float kSeconds = 16.f;  // the trap's time, and each fish's hold
    static constexpr float kReach = 200.f;

    void set(const engine::Point& at);
    void release() { active_ = false; }
    bool active() const { return active_; }
    void hold(const std::vector<engine::RefPtr<Fish>>& fishes) const;

private:
    bool active_ = false;
    engine::Point at_;
};

}  // namespace table
