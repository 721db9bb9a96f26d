/*
 * Swims one fish along its waypoints in two halves that share path_ and its pose queue: drawWay
 * steers and writes poses ahead of the clock in fixed steps, while playBack advances the clock and
 * shows the poses it has passed. frame joins them with the burst check in between, so a burst
 * alters only poses drawn from the next frame on. A life starts with reset; waypoints, start and
 * burst interval must be set after it, since it clears them.
 */
#include "rules/FishMotion.h"

#include <algorithm>
#include <cmath>

namespace rules {

void FishPoseQueue::push(const FishPose& point) {
    // Growing comes first, so the modulo below never divides by zero on a fresh queue. The copy
    // puts the oldest pose at index 0, which is why head_ returns to 0.
    if (count_ == ring_.size()) {
        std::vector<FishPose> grown(std::max<std::size_t>(16, ring_.size() * 2));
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

// The speed and the jitter source are kept from the life before.
void FishMotion::reset() {
    clock_ = boostFactor_ = boostTime_ = boostRate_ = 0.f;
    burstInterval_ = burstCountdown_ = 0.f;
    frozen_ = pathEnded_ = trapped_ = false;
    waypoints_.clear();
    savedWaypoints_.clear();
    hasPath_ = false;
    path_.points.clear();
    path_.position = {};
    path_.heading = 0.f;
    path_.time = 0.f;
    shown_ = {};
}

void FishMotion::setWaypoints(std::vector<Vec2> waypoints) {
    waypoints_ = std::move(waypoints);
    hasPath_ = !waypoints_.empty();
}

void FishMotion::setStart(const Vec2& p) {
    path_.position = p;
    shown_.position = p;
}

// Sets the heading at once, without the turning limit, and leaves path_.position alone: moving
// that is setStart's part.
float FishMotion::aimFrom(const Vec2& from) {
    if (waypoints_.empty()) return shown_.rotation;
    shown_.position = from;
    shown_.rotation = directionTo(from, waypoints_.back()) - 90.f;
    path_.heading = shown_.rotation + 90.f;
    return shown_.rotation;
}

// The boost is a triangle: the factor climbs to a positive amount in half the duration, then falls
// back at the same rate. Amount 1 over 2.5 s gives a rate of 0.8 for 1.25 s, so the speed doubles
// at the peak.
void FishMotion::scaleSpeed(float amount, float duration) {
    if (!(duration > 0.f)) return;
    boostFactor_ = 0.f;
    boostTime_ = duration / 2.f;
    boostRate_ = 2.f * amount / duration;
}

void FishMotion::drawWay(float dt) {
    // Each repeat drops at least one waypoint, so the loop ends; the bound
    // only guards against a list that grows meanwhile.
    for (std::size_t tries = waypoints_.size() + 1; tries > 0; --tries)
        if (drawWayOnce(dt)) return;
}

bool FishMotion::drawWayOnce(float dt) {
    if (frozen_ || !hasPath_ || waypoints_.empty()) return true;
    float v = speed_;
    if (boostTime_ > 0.f || boostFactor_ > 0.f) {
        v *= 1.f + boostFactor_;
        boostFactor_ += boostRate_ * dt;
        boostTime_ -= dt;
        if (boostTime_ <= 0.f && boostRate_ > 0.f) boostRate_ = -boostRate_;
    } else {
        boostFactor_ = boostTime_ = boostRate_ = 0.f;
    }
    const float h = toRadians(absRotation(path_.heading));
    // The circle swum at this speed and the normal turning rate: 100 units a second give about 143
    // units.
    const float radius = static_cast<float>(v * 180.0 / (kTurnRate * kPi));
    const float omega = trapped_ ? kTrappedTurnRate + static_cast<float>(jitter_ ? jitter_() : 0) : kTurnRate;

    const Vec2 target = waypoints_.back();
    const Vec2 p = path_.position;
    const float a = absRotation(90.f - static_cast<float>(std::atan2(target.y - p.y, target.x - p.x) * 180.0 / kPi));
    const float delta = a - absRotation(path_.heading);
    // Turns the shorter way round: wanted 350 and held 10 give a delta of 340, so the sign flips
    // and the fish turns back by 20 degrees.
    float s = delta > 0.f ? 1.f : -1.f;
    if (std::fabs(delta) > 180.f) s = -s;
    const float ch = std::cos(h);
    const float sh = std::sin(h);
    const Vec2 centre = s > 0.f ? pointTowards(p, {p.x + ch, p.y - sh}, radius)
                                : pointTowards(p, {p.x - ch, p.y + sh}, radius);
    if (waypoints_.size() == 1 && distance(centre, target) < radius) pathEnded_ = true;

    if (std::fabs(delta) < dt * omega) {
        // Reaching the target drops it whatever the remaining angle; only
        // the snap onto the target needs the turn to be complete.
        if (distance(target, p) < dt * v) {
            if (std::fabs(delta) < 0.0002f) path_.position = target;
            // The last waypoint stays, so back() remains valid and the fish swims on past it.
            if (waypoints_.size() > 1) waypoints_.pop_back();
        }
        path_.heading = a;
    } else {
        bool dropped = false;
        while (waypoints_.size() > 1 && distance(waypoints_.back(), centre) < radius) {
            waypoints_.pop_back();
            dropped = true;
        }
        // Nothing has moved yet: the new target needs its own angle and circle first.
        if (dropped) return false;
        path_.heading += s * dt * omega;
    }

    const float h2 = toRadians(absRotation(path_.heading));
    path_.time += dt;
    const Vec2 from = path_.position;
    path_.position = pointTowards(from, {from.x + std::sin(h2), from.y + std::cos(h2)}, dt * v);
    path_.points.push({path_.position, path_.heading, path_.time});
    if (waypoints_.empty()) hasPath_ = false;
    return true;
}

void FishMotion::generate(float dt) {
    drawWay(kGenerationStep);
    // Bounded by the time to cover, plus one step.
    for (int steps = static_cast<int>(dt / kGenerationStep) + 2;
         steps > 0 && hasPath_ && !waypoints_.empty() && !frozen_ && clock_ + dt > path_.time; --steps)
        drawWay(kGenerationStep);
}

bool FishMotion::burstDue(float dt) {
    if (!(burstInterval_ > 0.f) || boostFactor_ > 0.f) return false;
    // The countdown is in seconds times unboosted speed: an interval of 100 at speed 50 lasts 2 s.
    // It stands still while a boost is raising the speed.
    burstCountdown_ -= dt * speed_;
    if (burstCountdown_ > 0.f) return false;
    burstCountdown_ = burstInterval_;
    return true;
}

void FishMotion::idBurst(long id) {
    const int k = static_cast<int>(id % 10);
    scaleSpeed(1.f + 0.1f * static_cast<float>(k), 2.5f + 0.125f * static_cast<float>(k));
}

bool FishMotion::playBack(float dt) {
    clock_ += dt;
    bool played = false;
    // A pose is shown one step after its time, and a long frame skips to the newest one due. At
    // 1/60 s the first frame shows nothing and the second passes the poses of 0.01 and 0.02.
    while (!path_.points.empty() && path_.points.front().time + kGenerationStep <= clock_) {
        const FishPose& pose = path_.points.front();
        shown_.position = pose.position;
        shown_.rotation = pose.rotation - 90.f;
        shown_.time = pose.time;
        path_.points.pop();
        played = true;
    }
    return played;
}

void FishMotion::frame(float dt, long id) {
    // A dt that is not finite must stop here, as generate turns it into an int step count.
    if (!canMove() || !std::isfinite(dt) || dt <= 0.f) return;
    dt = std::min(dt, kMaxFrameSeconds);
    generate(dt);
    if (burstDue(dt)) idBurst(id);
    playBack(dt);
}

void FishMotion::trap(const Vec2& point) {
    savedWaypoints_ = waypoints_;
    waypoints_.assign(1, point);
    hasPath_ = true;
    trapped_ = true;
}

void FishMotion::unTrap() {
    trapped_ = false;
    if (!hasPath_) return;
    if (!savedWaypoints_.empty()) {
        waypoints_ = savedWaypoints_;
        return;
    }
    // Trapped with no path left: without a way out it would circle on
    // screen for ever and never return to the pool. It leaves straight
    // ahead and is gone once off screen.
    const float h = toRadians(absRotation(path_.heading));
    const Vec2 p = path_.position;
    const float far = 800.f + 480.f;
    waypoints_.assign(1, {p.x + far * std::sin(h), p.y + far * std::cos(h)});
    pathEnded_ = true;
}

void FishMotion::drop() {
    path_.points.clear();
    waypoints_.clear();
    savedWaypoints_.clear();
    hasPath_ = false;
}

}  // namespace rules
