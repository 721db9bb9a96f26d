// How a fish swims, without pictures: it steers towards its waypoints like
// a vehicle with a limited turning rate, records its path ahead in fixed
// 0.01-second steps (so the movement does not depend on the frame rate),
// and plays the poses back in step with its clock. Speed bursts (from the
// fish id online, drawn by the caller offline) and hit boosts scale the
// speed for a while; a trapped fish circles a point at a faster, jittered
// turning rate; a frozen fish does not move.
//
// The client's Fish runs one per fish, a frame at a time; the server's
// FishCourse runs the same one at the client's nominal frame to know where
// a fish is. Waypoints are consumed from the back: the last entry is the
// current target.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "rules/Vec2.h"

namespace rules {

struct FishPose {
    Vec2 position;
    float rotation = 0.f;  // heading, degrees clockwise from up
    float time = 0.f;      // path seconds at which the pose is reached
};

// Poses oldest first, in a ring that keeps its storage between lives.
class FishPoseQueue {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    const FishPose& front() const { return ring_[head_]; }
    void push(const FishPose& point);
    void pop();
    void clear() { head_ = count_ = 0; }

private:
    std::vector<FishPose> ring_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

struct FishPath {
    Vec2 position;
    float heading = 0.f;  // degrees, not normalised
    float time = 0.f;
    FishPoseQueue points;
};

class FishMotion {
public:
    static constexpr float kGenerationStep = 0.01f;
    static constexpr float kTurnRate = 40.f;         // degrees per second
    static constexpr float kTrappedTurnRate = 80.f;  // plus a jitter of 0..19
    // One frame covers at most this much time: a frame that took longer (or
    // a damaged dt) must not make path generation run away.
    static constexpr float kMaxFrameSeconds = 0.5f;

    // The trapped turning rate's jitter, 0..19; the client draws it from its
    // random stream. Without one the jitter is 0.
    using Jitter = std::function<int()>;
    void setJitter(Jitter jitter) { jitter_ = std::move(jitter); }

    void reset();
    void setSpeed(float speed) { speed_ = speed; }
    float speed() const { return speed_; }

    // The path, handed over: the last entry is the first target.
    void setWaypoints(std::vector<Vec2> waypoints);
    const std::vector<Vec2>& waypoints() const { return waypoints_; }
    bool hasPath() const { return hasPath_; }
    // The start of the path; the pose shown until the first one is played.
    void setStart(const Vec2& p);
    // Turns towards the first target from `from`; the shown rotation.
    float aimFrom(const Vec2& from);

    // One frame of dt seconds, in the order the client runs it: generate
    // the path ahead (generate), then, with the caller's look in between,
    // count down to a burst (burstDue, then idBurst or scaleSpeed), then
    // play the poses the clock has reached (playBack). False from canMove
    // means the frame does nothing.
    bool canMove() const { return !frozen_ && hasPath_ && !waypoints_.empty(); }
    void generate(float dt);
    bool burstDue(float dt);
    // The online burst: every client derives it from the fish id, so the
    // fish moves alike at every seat.
    void idBurst(long id);
    bool playBack(float dt);
    // A whole frame as the client runs it online, for the fish of that id.
    void frame(float dt, long id);

    void scaleSpeed(float amount, float duration);
    void setBurst(float interval) { burstInterval_ = burstCountdown_ = interval; }
    void setFrozen(bool frozen) { frozen_ = frozen; }
    bool isFrozen() const { return frozen_; }
    void trap(const Vec2& point);
    void unTrap();
    bool isTrapped() const { return trapped_; }
    // Gone for good: no path left to swim.
    void drop();

    // The pose last played back (the start until the first); its rotation
    // is the picture's, the heading less 90 degrees.
    const Vec2& shownPosition() const { return shown_.position; }
    float shownRotation() const { return shown_.rotation; }
    float boostFactor() const { return boostFactor_; }
    bool isPathEnded() const { return pathEnded_; }
    float clock() const { return clock_; }
    const FishPath& path() const { return path_; }

private:
    // One generation step; false when it must be run again (waypoints inside
    // the turning circle were dropped).
    bool drawWayOnce(float dt);
    void drawWay(float dt);

    Jitter jitter_;
    float speed_ = 0.f;
    std::vector<Vec2> waypoints_;
    std::vector<Vec2> savedWaypoints_;
    bool hasPath_ = false;
    FishPath path_;
    FishPose shown_;
    float clock_ = 0.f;
    float boostFactor_ = 0.f;
    float boostTime_ = 0.f;
    float boostRate_ = 0.f;
    float burstInterval_ = 0.f;
    float burstCountdown_ = 0.f;
    bool frozen_ = false;
    bool pathEnded_ = false;
    bool trapped_ = false;
};

}  // namespace rules
