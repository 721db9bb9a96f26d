// The sea maiden's event at the table: a box with the prize wheel, its
// pointer and the spin button; a spin turns the wheel for 8 s to a random
// stop and pays the prize under the pointer. The table shows it when a sea
// maiden is caught and pays the prize through its hook.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Layer.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "kit/VornButtonSprite.h"

namespace table {

class MaidenWheelBox : public engine::ColorLayer {
public:
    struct Hooks {
        std::function<void(std::int64_t)> pay;
        std::function<void(const std::string&)> playSound;
        // wasShowing is false when the box was closed while hidden.
        std::function<void(bool wasShowing)> closed;
    };

    static MaidenWheelBox* create(engine::Random& random, Hooks hooks);
    MaidenWheelBox(engine::Random& random, Hooks hooks);

    void show();
    void close();
    void spin();

    engine::Sprite* wheel() const { return wheel_; }
    VornButtonSprite* spinButton() const { return spin_; }

private:
    void build();
    void stopAt(int degrees);
    void showPrize(int sector);

    engine::Random& random_;
    Hooks hooks_;
    engine::Sprite* box_ = nullptr;
    engine::Sprite* wheel_ = nullptr;
    VornButtonSprite* spin_ = nullptr;
    bool turning_ = false;
};

}  // namespace table
