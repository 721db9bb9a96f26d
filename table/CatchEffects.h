// The pictures of a catch that fly for a second and go: the amount over the
// fish, the coin on its way to the gun, the sparkle behind it. The table
// keeps them: a finished one stays in the game layer, hidden and still,
// until a later catch takes it again, so that a busy table makes none anew.
// Beyond a bound per kind (a flood of catches from the wire) they are made
// for the flight and removed after it, as before.
#pragma once

#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/ParticleEmitter.h"
#include "engine/Sprite.h"

namespace table {

class CatchEffects {
public:
    static constexpr std::size_t kKeptPerKind = 64;

    // Each is shown on `layer` (added there when new), at no particular place.
    engine::Label* amount(engine::Node* layer, const std::string& text);
    // Plays the coin's turning frames from the first.
    engine::Sprite* coin(engine::Node* layer);
    // Draws its randomness from the effects' stream, as a new emitter does.
    engine::ParticleEmitter* sparkle(engine::Node* layer);

    // The last part of a flight: hands the node back, or removes it when it
    // was made beyond the bound.
    engine::TimedAction* release(engine::Node* node);

private:
    struct Coin {
        engine::RefPtr<engine::Sprite> sprite;
        engine::RefPtr<engine::Action> frames;
    };

    void finish(engine::Node* node);

    std::vector<engine::RefPtr<engine::Label>> amounts_;
    std::vector<Coin> coins_;
    std::vector<engine::RefPtr<engine::ParticleEmitter>> sparkles_;
    engine::RefPtr<engine::SpriteFrame> firstCoinFrame_;
};

}  // namespace table
