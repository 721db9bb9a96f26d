/*
 * Plays an item's picture and sound where it lands and applies its effect to fish. land() draws on
 * the layer and, for the trap, starts a hold timed on the clock node; strike() works separately
 * from a list of fish ids, stunning the matches or gathering them for the catchFish hook. build()
 * has to run first, since both use its nodes and hooks unchecked.
 */
#include "table/ItemEffects.h"

#include <algorithm>
#include <cstdlib>

#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/Tween.h"
#include "play/NumberedName.h"
#include "table/TableParts.h"

namespace table {

namespace {
constexpr int kTrapTag = 8;
constexpr int kEffectZ = 6;
constexpr int kStunZ = 5;
constexpr int kTrapPulses = 20;
constexpr float kTrapPulseSeconds = 0.4f;

// One pulse grows and shrinks in 0.8 s, so twenty last 16 s. That times only the picture; the hold
// itself ends by FishTrap::kSeconds.
engine::TimedAction* pulse() {
    return engine::Repeat::create(engine::Sequence::create({engine::ScaleTo::create(kTrapPulseSeconds, 1.2f),
                                                            engine::ScaleTo::create(kTrapPulseSeconds, 1.0f)}),
                                  kTrapPulses);
}
}  // namespace

void ItemEffects::build(engine::Node* layer, engine::Node* clock, Hooks hooks) {
    layer_ = layer;
    clock_ = clock;
    hooks_ = std::move(hooks);
}

void ItemEffects::land(int item, const engine::Point& point) {
    engine::Sprite* effect =
        engine::Sprite::createWithSpriteFrameName(play::numberedName("effect-sp%d (%d).png", {item + 1, 1}));
    effect->setPosition(point);
    layer_->addChild(effect, kEffectZ);
    if (item == kTrap) {
        effect->runAction(engine::Sequence::create({pulse(), engine::RemoveNode::create()}));
        setTrap(point);
    } else {
        const std::string pattern = "effect-sp" + std::to_string(item + 1) + " (%d).png";
        effect->runAction(engine::Sequence::create({playFrames(pattern, 1, 6, 0.1f), engine::RemoveNode::create()}));
    }
    hooks_.playSound(play::numberedName("sound-suport (%d).mp3", {item + 1}));
}

void ItemEffects::setTrap(const engine::Point& point) {
    trap_.set(point);
    // Drops the release still pending from an earlier trap, which would otherwise end the new one
    // early.
    clock_->stopActionByTag(kTrapTag);
    engine::Action* end = engine::Sequence::create(
        {engine::Delay::create(FishTrap::kSeconds), engine::Call::create([this] { trap_.release(); })});
    end->setTag(kTrapTag);
    clock_->runAction(end);
}

void ItemEffects::strike(int item, const std::vector<int>& fishIds, const std::vector<engine::RefPtr<Fish>>& fishes,
                         const std::string& shooter, bool bombCatches) {
    std::vector<Fish*> bombed;
    // Walked from the last id to the first and reversed below: ids 3, 5, 9 gather as 9, 5, 3 and
    // reach the hook as 3, 5, 9.
    for (auto id = fishIds.rbegin(); id != fishIds.rend(); ++id) {
        for (const auto& fish : fishes) {
            if (fish->isDead() || !fish->isVisible() || std::atoi(fish->getIdText().c_str()) != *id) continue;
            if (item == kBomb && bombCatches) {
                bombed.push_back(fish.get());
            } else if (item == kStun) {
                stun(fish.get());
            }
        }
    }
    // Paid in the order the ids were walked.
    std::reverse(bombed.begin(), bombed.end());
    // Also called with an empty list, as after a stun or when bombCatches is false.
    hooks_.catchFish(bombed, shooter);
}

void ItemEffects::stun(Fish* fish) const {
    fish->stun(kStunSeconds);
    engine::Sprite* mark = animatedSprite("stun-effect (%d).png", 1, 3, 0.2f);
    fish->addChild(mark, kStunZ);
    mark->runAction(engine::Sequence::create({engine::Delay::create(kStunSeconds), engine::RemoveNode::create()}));
}

}  // namespace table
