/*
 * Hands out the amount labels, coin sprites and star emitters of a catch and takes each back when
 * its flight ends. A request scans the kept nodes of its kind for one that is hidden with no
 * action running and revives it, or else builds a new one, which is kept while fewer than
 * kKeptPerKind are held. The action from release reaches finish, which hides and stills a kept
 * node so that a later scan finds it, and takes any other out of its parent.
 */
#include "table/CatchEffects.h"

#include <algorithm>

#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/Random.h"
#include "engine/SpriteFrameCache.h"
#include "table/TableParts.h"

namespace table {
namespace {

constexpr const char* kAmountFont = "font-bonus-score.fnt";
constexpr const char* kCoinFrames = "coin-ingame (%d).png";
constexpr const char* kCoinFirstFrame = "coin-ingame (1).png";
constexpr int kAmountZ = 10;
constexpr int kCoinZ = 1;

// Free: its flight has ended (a hidden amount still flies).
template <class Kept>
bool idle(const Kept& node) {
    return !node->isVisible() && node->getNumberOfRunningActions() == 0;
}

engine::ParticleConfig stars() {
    engine::ParticleConfig config;
    config.startColor = {255, 255, 0, 255};
    config.endColor = {255, 255, 0, 0};
    return config;
}

}  // namespace

// The layer matters only for a new label; a kept one stays under the parent it was first added to.
engine::Label* CatchEffects::amount(engine::Node* layer, const std::string& text) {
    for (const auto& label : amounts_)
        if (idle(label)) {
            label->setVisible(true);
            label->setString(text);
            return label.get();
        }
    engine::Label* label = engine::Label::createWithBitmapFont(kAmountFont, text);
    layer->addChild(label, kAmountZ);
    if (amounts_.size() < kKeptPerKind) amounts_.emplace_back(label);
    return label;
}

engine::Sprite* CatchEffects::coin(engine::Node* layer) {
    for (const Coin& kept : coins_)
        if (idle(kept.sprite)) {
            kept.sprite->setVisible(true);
            // The coin stopped on whichever turning frame it had reached, so the first picture is
            // put back before the turning starts again.
            kept.sprite->setSpriteFrame(firstCoinFrame_.get());
            // Run again, the same action starts from its first frame.
            kept.sprite->runAction(kept.frames.get());
            return kept.sprite.get();
        }
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(kCoinFirstFrame);
    engine::Action* frames = sprite->runAction(engine::RepeatForever::create(playFrames(kCoinFrames, 1, 5, 0.1f)));
    layer->addChild(sprite, kCoinZ);
    if (coins_.size() < kKeptPerKind) {
        // Filled by the first coin that is kept, so the reuse branch above, which needs a kept
        // coin, never finds it null.
        if (!firstCoinFrame_) firstCoinFrame_ = sprite->getSpriteFrame();
        coins_.push_back({sprite, frames});
    }
    return sprite;
}

engine::ParticleEmitter* CatchEffects::sparkle(engine::Node* layer) {
    // Drawn before the scan, so a reused emitter and a new one each take exactly one number from
    // the stream.
    const auto seed = static_cast<std::uint64_t>(engine::Random::effects().nextInt31());
    for (const auto& emitter : sparkles_)
        if (idle(emitter)) {
            emitter->setVisible(true);
            emitter->resetSystem(seed);
            return emitter.get();
        }
    engine::ParticleEmitter* emitter = engine::ParticleEmitter::create("star.png", stars(), seed);
    layer->addChild(emitter, kCoinZ);
    if (sparkles_.size() < kKeptPerKind) sparkles_.emplace_back(emitter);
    return emitter;
}

engine::TimedAction* CatchEffects::release(engine::Node* node) {
    // Both pointers are bare: this object and the node must still exist when the action fires.
    return engine::Call::create([this, node] { finish(node); });
}

void CatchEffects::finish(engine::Node* node) {
    const auto same = [node](const auto& kept) { return kept.get() == node; };
    const bool amount = std::any_of(amounts_.begin(), amounts_.end(), same);
    const bool coin =
        std::any_of(coins_.begin(), coins_.end(), [node](const Coin& kept) { return kept.sprite.get() == node; });
    const auto sparkle = std::find_if(sparkles_.begin(), sparkles_.end(), same);
    if (!amount && !coin && sparkle == sparkles_.end()) {
        node->removeFromParent();
        return;
    }
    if (sparkle != sparkles_.end()) (*sparkle)->stopSystem();
    node->setVisible(false);
    // A coin's turning repeats forever, so without this stop a kept coin would never count as idle
    // again.
    node->stopAllActions();
}

}  // namespace table
