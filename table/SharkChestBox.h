// The shark's event at the table: a box of four chests, one of them marked
// with the big prize; after a look the chests close and are mixed, and the
// player's first touch on one opens them all and pays what it held. The
// table shows it when a shark is caught and pays the prize through its hook.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "kit/VornSprite.h"

namespace table {

class SharkChestBox : public engine::ColorLayer {
public:
    struct Hooks {
        std::function<void(std::int64_t)> pay;
        std::function<void(const std::string&)> playSound;
        std::function<void()> closed;
    };

    // Draws which chest is marked from random, as the first draw of the box.
    static SharkChestBox* create(engine::Random& random, Hooks hooks);
    SharkChestBox(engine::Random& random, Hooks hooks);

    void show();
    engine::Sprite* box() const { return box_; }

private:
    void build();
    void startMixing();
    void mix();
    void placeChests(float seconds);
    void startChoosing();
    void choose(VornSprite* chest);
    void close();

    engine::Random& random_;
    Hooks hooks_;
    engine::Sprite* box_ = nullptr;
    std::vector<VornSprite*> chests_;
    bool open_ = false;  // the chests take the first touch
};

}  // namespace table
