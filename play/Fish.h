// One swimming target of the table. The table takes a fish from its pool,
// gives it a type, its waypoints and a start point, and calls move(dt) every
// frame. The fish steers towards its waypoints like a vehicle with a limited
// turning rate, records its path ahead in fixed 0.01-second steps (so the
// movement does not depend on the frame rate) and plays the poses back in
// step with its clock. It animates its own swim frames, bursts, and can be
// stunned, trapped around a point, hit, killed and destroyed; a dead,
// invisible fish is free for the pool to reuse.
//
// The fish owns its waypoints (a value list, consumed from the back: the
// last entry is the current target). Engine thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "play/FishData.h"

struct FishPoint_s {
    engine::Point position;
    float rotation = 0.f;  // heading, degrees clockwise from up
    float time = 0.f;      // path seconds at which the pose is reached
};

// Poses oldest first, in a ring that keeps its storage between lives.
class FishPoseQueue {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    const FishPoint_s& front() const { return ring_[head_]; }
    void push(const FishPoint_s& point);
    void pop();
    void clear() { head_ = count_ = 0; }

private:
    std::vector<FishPoint_s> ring_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

struct FishPath {
    engine::Point position;
    float heading = 0.f;  // degrees, not normalised
    float time = 0.f;
    FishPoseQueue points;
};

class Fish : public engine::Node {
public:
    static constexpr float kGenerationStep = 0.01f;
    static constexpr float kFrameSeconds = 0.2f;
    static constexpr float kDeathFrameSeconds = 0.1f;
    // One move covers at most this much time: a frame that took longer (or a
    // damaged dt) must not make path generation run away.
    static constexpr float kMaxMoveSeconds = 0.5f;

    static Fish* createFish(const std::string& frameFormat);
    bool initFish(const std::string& frameFormat);

    void reset();
    // False for a type the tables do not know (it comes from the server): the
    // fish is then dropped (dead and hidden, free for the pool).
    bool setType(int type);
    int getType() const { return type_; }
    bool isDead() const { return dead_; }

    // The path, handed over: the last entry is the first target.
    void setWaypoints(std::vector<engine::Point> waypoints);
    const std::vector<engine::Point>& getWaypoints() const { return waypoints_; }
    bool hasPath() const { return hasPath_; }

    void setStartPoint(const engine::Point& p);
    // Without waypoints there is nothing to swim along: the fish is dropped.
    void startMove();
    void swim();
    void move(float dt);
    void drawWay(float dt);
    void scaleSpeed(float amount, float duration);
    void hit(float weight) { hitValue_ += weight; }
    void stun(float seconds);
    void trap(const engine::Point& point);
    void unTrap();
    void dead();
    void destroy();
    engine::Rect rect() const;
    // The end of a stun.
    void resume() override;

    // --- what the table sets and reads --------------------------------
    void setMode(int mode) { mode_ = mode; }
    int getMode() const { return mode_; }
    void setIdText(const std::string& id) { idText_ = id; }
    const std::string& getIdText() const { return idText_; }
    void setValue(int value) { typeInfo_.value = value; }
    // A speed of its own instead of the type's (the bonus wave's fish).
    void setSpeed(float speed) { typeInfo_.speed = speed; }
    const FishTypeInfo& getTypeInfo() const { return typeInfo_; }
    void setBurst(float interval) { burstInterval_ = burstCountdown_ = interval; }
    float getHitValue() const { return hitValue_; }
    float getBoostFactor() const { return boostFactor_; }
    bool isFrozen() const { return frozen_; }
    bool isTrapped() const { return trapped_; }
    bool isPathEnded() const { return pathEnded_; }
    float getClock() const { return clock_; }
    const FishPath& getPath() const { return path_; }
    engine::Sprite* getBody() const { return body_; }

private:
    std::string frameName(int frame) const;
    // One generation step; false when it must be run again (waypoints inside
    // the turning circle were dropped).
    bool drawWayOnce(float dt);

    engine::Sprite* body_ = nullptr;  // child
    std::string frameFormat_;
    FishTypeInfo typeInfo_;
    int type_ = 0;
    int mode_ = 0;
    std::string idText_;
    std::vector<engine::Point> waypoints_;
    std::vector<engine::Point> savedWaypoints_;
    bool hasPath_ = false;
    FishPath path_;
    std::vector<engine::RefPtr<engine::SpriteFrame>> swimFrames_;
    float frameTimer_ = 0.f;
    std::size_t frameIndex_ = 0;
    float clock_ = 0.f;
    float boostFactor_ = 0.f;
    float boostTime_ = 0.f;
    float boostRate_ = 0.f;
    float burstInterval_ = 0.f;
    float burstCountdown_ = 0.f;
    float hitValue_ = 0.f;
    bool dead_ = false;
    bool frozen_ = false;
    bool pathEnded_ = false;
    bool trapped_ = false;
};
