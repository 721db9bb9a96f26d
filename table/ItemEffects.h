// What the table's items do where they land: the bomb's blast, which
// offline catches the fish it names; the stun, which holds the fish it names
// for seven seconds; and the trap, which holds the small fish that come
// near it (FishTrap) for its time. The table asks for an item's effect once
// the use is decided (offline at once, online when the server relays it),
// has the trap take the fish each frame, and pays the bomb's catches in its
// one catch path through a hook.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "play/Fish.h"
#include "table/FishTrap.h"

namespace table {

class ItemEffects {
public:
    enum Item { kBomb = 0, kStun = 1, kTrap = 2 };
    struct Hooks {
        std::function<void(const std::string&)> playSound;
        std::function<void(const std::vector<Fish*>&, const std::string& shooter)> catchFish;
    };
    static constexpr float kStunSeconds = 7.f;

    // Effects draw in `layer`; the trap's time runs on `clock`, so that it
    // stops while the table is paused.
    void build(engine::Node* layer, engine::Node* clock, Hooks hooks);
    // The item's picture and sound at `point`, and the trap set there.
    void land(int item, const engine::Point& point);
    // What the item does to the fish it names: the stun holds them; the bomb
    // catches them for `shooter` when `bombCatches` (offline, where the
    // client decides catches).
    void strike(int item, const std::vector<int>& fishIds, const std::vector<engine::RefPtr<Fish>>& fishes,
                const std::string& shooter, bool bombCatches);
    void holdTrapped(const std::vector<engine::RefPtr<Fish>>& fishes) const { trap_.hold(fishes); }
    bool trapActive() const { return trap_.active(); }

private:
    void setTrap(const engine::Point& point);
    void stun(Fish* fish) const;

    Hooks hooks_;
    engine::Node* layer_ = nullptr;  // held by the tree
    engine::Node* clock_ = nullptr;
    FishTrap trap_;
};

}  // namespace table
