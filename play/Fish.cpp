/*
 * Steers a fish with a limited turning rate and shows it slightly behind the computed path.
 * drawWay writes timed poses into path_.points; move generates enough of them for the coming
 * frame, advances the swim pictures, the burst countdown and the clock, then puts the due poses on
 * the node. path_.position therefore runs ahead of the node's position. A life goes reset,
 * setType, waypoints and start point, then startMove; setSpeed and setValue must follow setType,
 * which overwrites them. Leaving the screen at the path's end, or dying, leads to destroy, which
 * hides and empties the fish for reuse.
 */
#include "play/Fish.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/AssetCatalogue.h"
#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/Random.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Tween.h"
#include "kit/VornSupport.h"
#include "play/NumberedName.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kTurnRate = 40.f;           // degrees per second
constexpr float kTrappedTurnRate = 80.f;    // plus 0..19 at random
constexpr float kScreenW = 800.f;
constexpr float kScreenH = 480.f;
constexpr int kDeathRepeats = 3;

float toRadians(float degrees) {
    return static_cast<float>(degrees * kPi / 180.0);
}

engine::SpriteFrame* findFrame(const std::string& name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!frame) engine::AssetCatalogue::instance().reportMissing(name);
    return frame;
}

}  // namespace

// A full ring is unrolled into a larger one, oldest pose first: with 16 slots and head_ at 5,
// slots 5 to 15 and then 0 to 4 become 0 to 15, and the new pose goes to 16. The first push has no
// storage yet, so growing must come before the modulo by ring_.size().
void FishPoseQueue::push(const FishPoint_s& point) {
    if (count_ == ring_.size()) {
        std::vector<FishPoint_s> grown(std::max<std::size_t>(16, ring_.size() * 2));
        for (std::size_t i = 0; i < count_; ++i) grown[i] = ring_[(head_ + i) % ring_.size()];
        ring_.swap(grown);
        head_ = 0;
    }
    ring_[(head_ + count_) % ring_.size()] = point;
    ++count_;
}

void FishPoseQueue::pop() {
    if (count_ == 0) return;
    head_ = (head_ + 1) % ring_.size();
    --count_;
}

Fish* Fish::createFish(const std::string& frameFormat) {
    Fish* fish = new Fish();
    if (!fish->initFish(frameFormat)) {
        delete fish;
        return nullptr;
    }
    fish->autorelease();
    return fish;
}

bool Fish::initFish(const std::string& frameFormat) {
    if (!init()) return false;
    frameFormat_ = frameFormat;
    body_ = engine::Sprite::create();
    addChild(body_);
    reset();
    return true;
}

// Leaves type_, typeInfo_, mode_ and the node's own visibility as they were; the caller sets those
// for the new life. It uses body_, so initFish must create that first.
void Fish::reset() {
    // Nothing of an earlier life survives: a pending stun end, an untrap's
    // saved path, a burst or the hits would all change the new fish.
    stopAllActions();
    body_->stopAllActions();
    body_->setOpacity(255);
    body_->setVisible(true);
    idText_.clear();
    hitValue_ = clock_ = boostFactor_ = boostTime_ = boostRate_ = 0.f;
    burstInterval_ = burstCountdown_ = 0.f;
    dead_ = frozen_ = pathEnded_ = trapped_ = false;
    swimFrames_.clear();
    frameTimer_ = 0.f;
    frameIndex_ = 0;
    waypoints_.clear();
    savedWaypoints_.clear();
    hasPath_ = false;
    path_.points.clear();
    path_.position = {};
    path_.heading = 0.f;
    path_.time = 0.f;
    setRotation(0.f);
}

std::string Fish::frameName(int frame) const {
    return play::numberedName(frameFormat_, {type_, frame});
}

bool Fish::setType(int type) {
    const FishTypeInfo* info = play::FishData::shared().type(type);
    if (!info) {
        std::printf("fish %s: unknown type %d, dropped\n", idText_.c_str(), type);
        type_ = 0;
        destroy();
        return false;
    }
    type_ = type;
    typeInfo_ = *info;
    if (engine::SpriteFrame* frame = findFrame(frameName(1))) body_->setSpriteFrame(frame);
    return true;
}

void Fish::setWaypoints(std::vector<engine::Point> waypoints) {
    waypoints_ = std::move(waypoints);
    hasPath_ = !waypoints_.empty();
}

void Fish::setStartPoint(const engine::Point& p) {
    path_.position = p;
    setPosition(p);
}

void Fish::startMove() {
    if (!hasPath_ || waypoints_.empty()) {
        std::printf("fish %s has no path, dropped\n", idText_.c_str());
        destroy();
        return;
    }
    swim();
    const engine::Point& p = getPosition();
    const engine::Point& target = waypoints_.back();
    // A heading counts clockwise from up, while rotation 0 stands for swimming right, so rotation
    // is heading minus 90 both here and at playback.
    const float rotation = VornSupport::getDirectionByRotate(p.x, p.y, target.x, target.y) - 90.f;
    setRotation(rotation);
    path_.heading = rotation + 90.f;
}

void Fish::swim() {
    if (type_ == 0) return;
    swimFrames_.clear();
    for (int i = 1; i <= typeInfo_.swimFrames; ++i) swimFrames_.emplace_back(findFrame(frameName(i)));
    frameTimer_ = 0.f;
    frameIndex_ = 0;
}

// Shapes a burst as a triangle: the boost climbs for half the duration, then falls at the same
// rate. Amount 1 over 2.5 seconds gives a rate of 0.8 for 1.25 seconds, so a peak of 1, which is
// double speed. The negated test turns away NaN as well as zero and negative durations.
void Fish::scaleSpeed(float amount, float duration) {
    if (!(duration > 0.f)) return;
    boostFactor_ = 0.f;
    boostTime_ = duration / 2.f;
    boostRate_ = 2.f * amount / duration;
}

void Fish::drawWay(float dt) {
    // Each repeat drops at least one waypoint, so the loop ends; the bound
    // only guards against a list that grows meanwhile.
    for (std::size_t tries = waypoints_.size() + 1; tries > 0; --tries)
        if (drawWayOnce(dt)) return;
}

bool Fish::drawWayOnce(float dt) {
    if (frozen_ || !hasPath_ || waypoints_.empty()) return true;
    float v = typeInfo_.speed;
    if (boostTime_ > 0.f || boostFactor_ > 0.f) {
        v *= 1.f + boostFactor_;
        boostFactor_ += boostRate_ * dt;
        boostTime_ -= dt;
        if (boostTime_ <= 0.f && boostRate_ > 0.f) boostRate_ = -boostRate_;
    } else {
        boostFactor_ = boostTime_ = boostRate_ = 0.f;
    }
    const float h = toRadians(VornSupport::absRotation(path_.heading));
    // Radius of the circle swum at speed v while turning kTurnRate degrees a second: a speed of 80
    // gives about 115. A trapped fish turns faster, but the same radius is used.
    const float radius = static_cast<float>(v * 180.0 / (kTurnRate * kPi));
    const float omega =
        trapped_ ? kTrappedTurnRate + static_cast<float>(engine::Random::shared().nextInt(0, 19)) : kTurnRate;

    const engine::Point target = waypoints_.back();
    const engine::Point p = path_.position;
    const float a = VornSupport::absRotation(
        90.f - static_cast<float>(std::atan2(target.y - p.y, target.x - p.x) * 180.0 / kPi));
    const float delta = a - VornSupport::absRotation(path_.heading);
    float s = delta > 0.f ? 1.f : -1.f;
    // Takes the short way round: heading 350 and bearing 10 give delta -340, so the turn flips to
    // clockwise, 20 degrees.
    if (std::fabs(delta) > 180.f) s = -s;
    const float ch = std::cos(h);
    const float sh = std::sin(h);
    // Centre of the circle the fish would follow if it kept turning: one radius to its right for a
    // clockwise turn, to its left otherwise.
    const engine::Point centre = s > 0.f ? VornSupport::getNewPoint(p.x, p.y, p.x + ch, p.y - sh, radius)
                                         : VornSupport::getNewPoint(p.x, p.y, p.x - ch, p.y + sh, radius);
    // A last waypoint inside the circle cannot be reached by turning. It is kept as the target,
    // but from now on leaving the screen ends the fish.
    if (waypoints_.size() == 1 && VornSupport::countDistance(centre, target) < radius) pathEnded_ = true;

    if (std::fabs(delta) < dt * omega) {
        // Reaching the target drops it whatever the remaining angle; only
        // the snap onto the target needs the turn to be complete.
        if (VornSupport::countDistance(target, p) < dt * v) {
            if (std::fabs(delta) < 0.0002f) path_.position = target;
            if (waypoints_.size() > 1) waypoints_.pop_back();
        }
        path_.heading = a;
    } else {
        bool dropped = false;
        // The fish would orbit a waypoint inside its turning circle, so all but the last are
        // dropped. That changes the target, and the step must run again before a pose or path time
        // is added.
        while (waypoints_.size() > 1 && VornSupport::countDistance(waypoints_.back(), centre) < radius) {
            waypoints_.pop_back();
            dropped = true;
        }
        if (dropped) return false;
        path_.heading += s * dt * omega;
    }

    const float h2 = toRadians(VornSupport::absRotation(path_.heading));
    path_.time += dt;
    const engine::Point from = path_.position;
    path_.position = VornSupport::getNewPoint(from.x, from.y, from.x + std::sin(h2), from.y + std::cos(h2), dt * v);
    path_.points.push({path_.position, path_.heading, path_.time});
    if (waypoints_.empty()) hasPath_ = false;
    return true;
}

void Fish::move(float dt) {
    if (frozen_ || !hasPath_ || waypoints_.empty()) return;
    if (!std::isfinite(dt) || dt <= 0.f) return;
    dt = std::min(dt, kMaxMoveSeconds);

    drawWay(kGenerationStep);
    // Bounded by the time to cover, plus one step.
    for (int steps = static_cast<int>(dt / kGenerationStep) + 2;
         steps > 0 && hasPath_ && !waypoints_.empty() && !frozen_ && clock_ + dt > path_.time; --steps)
        drawWay(kGenerationStep);

    frameTimer_ += dt * (1.f + 6.f * boostFactor_);
    if (frameTimer_ > kFrameSeconds && !swimFrames_.empty()) {
        if (engine::SpriteFrame* frame = swimFrames_[frameIndex_].get()) body_->setSpriteFrame(frame);
        frameIndex_ = (frameIndex_ + 1) % swimFrames_.size();
        frameTimer_ = 0.f;
    }

    if (burstInterval_ > 0.f && boostFactor_ <= 0.f) {
        // Scaling by speed makes the interval a distance: 200 at speed 50 lasts 4 seconds, counted
        // only while no boost is active.
        burstCountdown_ -= dt * typeInfo_.speed;
        if (burstCountdown_ <= 0.f) {
            engine::Random& random = engine::Random::shared();
            if (mode_ != 2) {
                // Every client derives the same burst from the fish id, so the
                // fish moves alike at every seat.
                const int k = static_cast<int>(std::strtol(idText_.c_str(), nullptr, 10) % 10);
                // Only the id's last digit counts: "27" gives k 7, amount 1.7 and duration 3.375.
                scaleSpeed(1.f + 0.1f * k, 2.5f + 0.125f * k);
            } else if (type_ > 4) {
                const float amount = 0.5f + 0.1f * static_cast<float>(random.nextInt31() % 5);
                const float duration = 2.5f + 0.1f * static_cast<float>(random.nextInt31() % 5);
                scaleSpeed(amount, duration);
            } else if ((random.nextInt31() & 1) == 0) {
                // Types up to 4 burst on about half of the countdowns and otherwise wait out
                // another full interval.
                const float amount = 0.5f + 0.1f * static_cast<float>(random.nextInt31() % 10);
                const float duration = 2.5f + 0.1f * static_cast<float>(random.nextInt31() % 10);
                scaleSpeed(amount, duration);
            }
            burstCountdown_ = burstInterval_;
        }
    }

    clock_ += dt;
    // A pose is shown one step after its time, and when several are due the last one stands. The
    // reference points into the ring, so it is read before the pop.
    while (!path_.points.empty() && path_.points.front().time + kGenerationStep <= clock_) {
        const FishPoint_s& pose = path_.points.front();
        setPosition(pose.position);
        setRotation(pose.rotation - 90.f);
        path_.points.pop();
    }

    const engine::Size& size = body_->getContentSize();
    const float e = std::max(size.width, size.height) / 2.f;
    const bool outside = std::fabs(kScreenW / 2 - getPositionX()) > kScreenW / 2 + e ||
                         std::fabs(kScreenH / 2 - getPositionY()) > kScreenH / 2 + e;
    // Off screen the body is not drawn: most of a fish's path lies outside.
    body_->setVisible(!outside);
    // Being outside is not enough, since a path may start or pass there; it must also have ended.
    if (outside && pathEnded_ && isVisible()) destroy();
}

// Stopping the node's actions cancels the end of an earlier stun, so the latest call decides when
// the fish wakes. move returns early meanwhile, so the clock stands still and the fish goes on
// from the same pose.
void Fish::stun(float seconds) {
    stopAllActions();
    frozen_ = true;
    runAction(engine::Sequence::create({engine::Delay::create(seconds), engine::Call::create([this] { resume(); })}));
}

void Fish::resume() {
    // A dying fish stays still even when a stun ends meanwhile.
    if (!dead_) frozen_ = false;
}

// drawWayOnce never drops a single waypoint, so the fish keeps steering around this point until
// unTrap restores the saved path.
void Fish::trap(const engine::Point& point) {
    savedWaypoints_ = waypoints_;
    waypoints_.assign(1, point);
    hasPath_ = true;
    trapped_ = true;
}

void Fish::unTrap() {
    trapped_ = false;
    if (!hasPath_) return;
    if (!savedWaypoints_.empty()) {
        waypoints_ = savedWaypoints_;
        return;
    }
    // Trapped with no path left: without a way out it would circle on
    // screen for ever and never return to the pool. It leaves straight
    // ahead and is gone once off screen.
    const float h = toRadians(VornSupport::absRotation(path_.heading));
    const engine::Point p = path_.position;
    const float far = kScreenW + kScreenH;
    waypoints_.assign(1, {p.x + far * std::sin(h), p.y + far * std::cos(h)});
    pathEnded_ = true;
}

// The death plays on body_, not on the node, so a stun's stopAllActions cannot cancel it. Until
// the fade ends the fish is dead but still visible, and so not yet free for reuse.
void Fish::dead() {
    dead_ = true;
    frozen_ = true;
    body_->stopAllActions();
    if (typeInfo_.deathFrames > 0) {
        std::vector<engine::SpriteFrame*> frames;
        for (int i = 0; i < typeInfo_.deathFrames; ++i) frames.push_back(findFrame(frameName(typeInfo_.swimFrames + i)));
        body_->runAction(engine::Repeat::create(
            engine::PlayFrames::create(engine::Animation::create(frames, kDeathFrameSeconds)), kDeathRepeats));
    }
    body_->runAction(engine::Sequence::create({engine::Delay::create(0.4f), engine::FadeOut::create(0.3f),
                                               engine::Call::create([this] { destroy(); })}));
}

// Nothing leaves the scene: dead and hidden marks a free fish, and the emptied path makes move
// return at once.
void Fish::destroy() {
    dead_ = true;
    setVisible(false);
    path_.points.clear();
    waypoints_.clear();
    savedWaypoints_.clear();
    hasPath_ = false;
}

engine::Rect Fish::rect() const {
    const engine::Size& size = body_->getContentSize();
    return {getPositionX() - size.width / 2, getPositionY() - size.height / 2, size.width, size.height};
}
