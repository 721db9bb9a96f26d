/*
 * Arms and fires a beam built from stacked sprites, and tests fish against it. charge() shows the
 * charge sprite and sets ready_ after a delay; fire() spends ready_, hides the charge and builds
 * the beam; sweep() then reports the fish it crosses until the last segment's action calls
 * detach(). fire() leaves length_ and angle_ for sweep(), so the tested strip follows the drawn
 * beam.
 */
#include "table/LaserBeam.h"

#include <algorithm>

#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "kit/VornSupport.h"
#include "play/NumberedName.h"
#include "table/FieldGeometry.h"
#include "table/TableParts.h"

namespace table {

namespace {
constexpr int kSegments = 8;
constexpr float kGunHeight = 60.f;
constexpr int kBeamZ = 5;
constexpr int kChargeZ = 4;
constexpr float kStripWidths[] = {40.f, 20.f, 10.f};
}  // namespace

void LaserBeam::build(engine::Node* layer, const engine::Point& at, Hooks hooks) {
    hooks_ = std::move(hooks);
    layer_ = layer;
    charge_ = animatedSprite("electric (%d).png", 1, 17, 0.2f);
    charge_->setPosition(at);
    charge_->setVisible(false);
    layer_->addChild(charge_, kChargeZ);
}

void LaserBeam::charge() {
    if (!charge_) return;
    charge_->setVisible(true);
    // A second charge restarts the delay instead of leaving two running.
    charge_->stopActionByTag(kArmTag);
    engine::Action* arm = engine::Sequence::create(
        {engine::Delay::create(kArmSeconds), engine::Call::create([this] { ready_ = true; })});
    arm->setTag(kArmTag);
    charge_->runAction(arm);
}

void LaserBeam::fire(float fromX, float angle) {
    if (!ready_) return;
    hooks_.fired();
    hooks_.playSound("sound-laser-shoot.mp3");
    ready_ = false;
    charge_->setVisible(false);
    if (beam_) beam_->removeFromParent();
    beam_ = engine::Node::create();
    float length = 0.f;
    for (int i = 0; i < kSegments; ++i) {
        const std::string pattern = i == 0 ? "start-laser%d.png" : "laser%d.png";
        engine::Sprite* segment = engine::Sprite::createWithSpriteFrameName(play::numberedName(pattern, {1}));
        segment->setAnchorPoint({0.5f, 0.f});
        segment->setPosition({0, length});
        // Each segment overlaps the one before by 1, which leaves no seam. Eight segments 51 high
        // would start at 0, 50, 100 and so on, and make length 400.
        length += segment->getContentSize().height - 1.f;
        beam_->addChild(segment);
        // One segment alone carries the action that ends the beam, so detach() is scheduled once
        // per beam.
        if (i == kSegments - 1)
            segment->runAction(engine::Sequence::create({playFrames(pattern, 1, 2, 0.1f), engine::Delay::create(0.5f),
                                                         engine::Hide::create(),
                                                         engine::Call::create([this] { detach(); })}));
    }
    length_ = length;
    angle_ = angle;
    beam_->setPosition({fromX, kGunHeight});
    beam_->setRotation(angle);
    layer_->addChild(beam_, kBeamZ);
}

void LaserBeam::sweep(const std::vector<engine::RefPtr<Fish>>& fishes) {
    if (!beam_ || !beam_->isVisible()) return;
    const engine::Point origin = beam_->getPosition();
    const engine::Point m = VornSupport::getPointInCircle(origin.x, origin.y, length_ / 2, angle_);
    std::vector<Fish*> burnt;
    // The test comes before the decrement, so the unsigned index stops at 0 and an empty list is
    // skipped.
    for (std::size_t i = fishes.size(); i-- > 0;) {
        Fish* fish = fishes[i].get();
        if (fish->isDead() || !fish->isVisible()) continue;
        for (const float width : kStripWidths) {
            const engine::Rect strip{m.x - width / 2, m.y - length_ / 2, width, length_};
            if (checkRectCollide(fish->rect(), strip, fish->getRotation(), angle_, true)) {
                burnt.push_back(fish);
                // One hit is enough; without the break a fish could be listed once for each width.
                break;
            }
        }
    }
    // Restores the order of fishes: hits at 6, 4, 1 become 1, 4, 6.
    std::reverse(burnt.begin(), burnt.end());
    hooks_.burn(burnt);
}

void LaserBeam::detach() {
    if (!beam_) return;
    beam_->removeFromParent();
    beam_ = nullptr;
}

}  // namespace table
