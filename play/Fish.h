// One swimming target of the table. The table takes a fish from its pool,
// gives it a type, its waypoints and a start point, and calls move(dt) every
// frame. The swimming itself is the game's shared fish motion (steering,
// 0.01-second path steps, bursts, played back in step with the fish's
// clock), the same code the server checks catches with; the fish adds its
// pictures: swim frames, the offline bursts' draws, stun, trap, hit, death,
// and leaving the pool once off screen. A dead, invisible fish is free for
// the pool to reuse.
//
// The fish owns its waypoints (a value list, consumed from the back: the
// last entry is the current target). Engine thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "play/FishData.h"
#include "rules/FishMotion.h"

class Fish : public engine::Node {
public:
    static constexpr float kGenerationStep = rules::FishMotion::kGenerationStep;
    static constexpr float kFrameSeconds = 0.2f;
    static constexpr float kDeathFrameSeconds = 0.1f;
    static constexpr float kMaxMoveSeconds = rules::FishMotion::kMaxFrameSeconds;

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
    std::vector<engine::Point> getWaypoints() const;
    bool hasPath() const { return motion_.hasPath(); }

    void setStartPoint(const engine::Point& p);
    // Without waypoints there is nothing to swim along: the fish is dropped.
    void startMove();
    void swim();
    void move(float dt);
    void scaleSpeed(float amount, float duration) { motion_.scaleSpeed(amount, duration); }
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
    void setSpeed(float speed) {
        typeInfo_.speed = speed;
        motion_.setSpeed(speed);
    }
    const FishTypeInfo& getTypeInfo() const { return typeInfo_; }
    void setBurst(float interval) { motion_.setBurst(interval); }
    float getHitValue() const { return hitValue_; }
    float getBoostFactor() const { return motion_.boostFactor(); }
    bool isFrozen() const { return motion_.isFrozen(); }
    bool isTrapped() const { return motion_.isTrapped(); }
    bool isPathEnded() const { return motion_.isPathEnded(); }
    float getClock() const { return motion_.clock(); }
    const rules::FishPath& getPath() const { return motion_.path(); }
    engine::Sprite* getBody() const { return body_; }

private:
    std::string frameName(int frame) const;
    void animate(float dt);
    void offlineBurst();

    engine::Sprite* body_ = nullptr;  // child
    std::string frameFormat_;
    FishTypeInfo typeInfo_;
    int type_ = 0;
    int mode_ = 0;
    std::string idText_;
    rules::FishMotion motion_;
    std::vector<engine::RefPtr<engine::SpriteFrame>> swimFrames_;
    float frameTimer_ = 0.f;
    std::size_t frameIndex_ = 0;
    float hitValue_ = 0.f;
    bool dead_ = false;
};
