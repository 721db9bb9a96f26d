/*
 * Puts the shared path motion on screen as a node with one body sprite. Preparation runs from
 * reset through setType, the waypoints and the start point to startMove, which needs the type and
 * path in place because it loads the type's frames and aims along the path. After that move(dt)
 * advances the motion, copies its position and rotation onto the node, and retires the fish once
 * it has left the screen at its path's end. Pictures and fades run as actions on the body, the
 * stun timer on the node itself.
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
#include "play/NumberedName.h"

namespace {

constexpr float kScreenW = 800.f;
constexpr float kScreenH = 480.f;
constexpr int kDeathRepeats = 3;

engine::SpriteFrame* findFrame(const std::string& name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!frame) engine::AssetCatalogue::instance().reportMissing(name);
    return frame;
}

rules::Vec2 toVec(const engine::Point& p) {
    return {p.x, p.y};
}

engine::Point toPoint(const rules::Vec2& p) {
    return {p.x, p.y};
}

}  // namespace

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
    // A trapped fish's turning rate wavers by the table's own draws.
    motion_.setJitter([] { return engine::Random::shared().nextInt(0, 19); });
    reset();
    return true;
}

void Fish::reset() {
    // Nothing of an earlier life survives: a pending stun end, an untrap's
    // saved path, a burst or the hits would all change the new fish.
    stopAllActions();
    // Actions on the node and on the body are separate: the death pictures and the fade run on the
    // body, so both must be stopped.
    body_->stopAllActions();
    body_->setOpacity(255);
    body_->setVisible(true);
    idText_.clear();
    hitValue_ = 0.f;
    dead_ = false;
    swimFrames_.clear();
    frameTimer_ = 0.f;
    frameIndex_ = 0;
    motion_.reset();
    setRotation(0.f);
}

std::string Fish::frameName(int frame) const {
    return play::numberedName(frameFormat_, {type_, frame});
}

bool Fish::setType(int type) {
    const FishTypeInfo* info = play::FishData::shared().type(type);
    if (!info) {
        std::printf("fish %s: unknown type %d, dropped\n", idText_.c_str(), type);
        // Type 0 means no type, and swim returns early on it.
        type_ = 0;
        destroy();
        return false;
    }
    type_ = type;
    // A copy, so that setValue and setSpeed change this fish alone and not the shared table.
    typeInfo_ = *info;
    motion_.setSpeed(info->speed);
    if (engine::SpriteFrame* frame = findFrame(frameName(1))) body_->setSpriteFrame(frame);
    return true;
}

void Fish::setWaypoints(std::vector<engine::Point> waypoints) {
    std::vector<rules::Vec2> points;
    points.reserve(waypoints.size());
    for (const engine::Point& p : waypoints) points.push_back(toVec(p));
    motion_.setWaypoints(std::move(points));
}

std::vector<engine::Point> Fish::getWaypoints() const {
    std::vector<engine::Point> points;
    points.reserve(motion_.waypoints().size());
    for (const rules::Vec2& p : motion_.waypoints()) points.push_back(toPoint(p));
    return points;
}

void Fish::setStartPoint(const engine::Point& p) {
    motion_.setStart(toVec(p));
    // Both are set because startMove aims from the node's position, not from the motion's start.
    setPosition(p);
}

void Fish::startMove() {
    if (!motion_.hasPath() || motion_.waypoints().empty()) {
        std::printf("fish %s has no path, dropped\n", idText_.c_str());
        destroy();
        return;
    }
    swim();
    setRotation(motion_.aimFrom(toVec(getPosition())));
}

void Fish::swim() {
    if (type_ == 0) return;
    swimFrames_.clear();
    // A missing picture is kept as a null entry, which animate skips while its turn still takes
    // time.
    for (int i = 1; i <= typeInfo_.swimFrames; ++i) swimFrames_.emplace_back(findFrame(frameName(i)));
    frameTimer_ = 0.f;
    frameIndex_ = 0;
}

void Fish::move(float dt) {
    if (!motion_.canMove()) return;
    // A NaN step would pass the comparison with zero, so it is caught by isfinite.
    if (!std::isfinite(dt) || dt <= 0.f) return;
    dt = std::min(dt, kMaxMoveSeconds);

    motion_.generate(dt);
    animate(dt);
    // Outside mode 2 the burst follows from the number in the id text; in mode 2 the fish draws
    // its own.
    if (motion_.burstDue(dt)) {
        if (mode_ != 2) motion_.idBurst(std::strtol(idText_.c_str(), nullptr, 10));
        else offlineBurst();
    }
    if (motion_.playBack(dt)) {
        setPosition(toPoint(motion_.shownPosition()));
        setRotation(motion_.shownRotation());
    }

    const engine::Size& size = body_->getContentSize();
    // Half the longer side, so the margin holds however the fish is turned. A 100 by 60 body gives
    // 50 and counts as outside left of -50 or right of 850.
    const float e = std::max(size.width, size.height) / 2.f;
    const bool outside = std::fabs(kScreenW / 2 - getPositionX()) > kScreenW / 2 + e ||
                         std::fabs(kScreenH / 2 - getPositionY()) > kScreenH / 2 + e;
    // Off screen the body is not drawn: most of a fish's path lies outside.
    body_->setVisible(!outside);
    // Being outside is not enough, since a path may begin or pass off screen; it must also have
    // ended. The visibility test keeps a dropped fish from being dropped again.
    if (outside && motion_.isPathEnded() && isVisible()) destroy();
}

void Fish::animate(float dt) {
    // A boost factor of 0.5 runs the pictures at four times the pace (1 + 6 * 0.5).
    frameTimer_ += dt * (1.f + 6.f * motion_.boostFactor());
    if (frameTimer_ > kFrameSeconds && !swimFrames_.empty()) {
        if (engine::SpriteFrame* frame = swimFrames_[frameIndex_].get()) body_->setSpriteFrame(frame);
        frameIndex_ = (frameIndex_ + 1) % swimFrames_.size();
        frameTimer_ = 0.f;
    }
}

void Fish::offlineBurst() {
    engine::Random& random = engine::Random::shared();
    // Types above 4 burst each time, by 0.5 to 0.9 for 2.5 to 2.9 seconds. The others burst on
    // half of the draws, by 0.5 to 1.4 for 2.5 to 3.4 seconds.
    if (type_ > 4) {
        const float amount = 0.5f + 0.1f * static_cast<float>(random.nextInt31() % 5);
        const float duration = 2.5f + 0.1f * static_cast<float>(random.nextInt31() % 5);
        motion_.scaleSpeed(amount, duration);
    } else if ((random.nextInt31() & 1) == 0) {
        const float amount = 0.5f + 0.1f * static_cast<float>(random.nextInt31() % 10);
        const float duration = 2.5f + 0.1f * static_cast<float>(random.nextInt31() % 10);
        motion_.scaleSpeed(amount, duration);
    }
}

void Fish::stun(float seconds) {
    // Cancels the end of an earlier stun, so the newest one counts in full: 2 seconds given 1.5
    // seconds into another end at 3.5.
    stopAllActions();
    motion_.setFrozen(true);
    runAction(engine::Sequence::create({engine::Delay::create(seconds), engine::Call::create([this] { resume(); })}));
}

void Fish::resume() {
    // A dying fish stays still even when a stun ends meanwhile.
    if (!dead_) motion_.setFrozen(false);
}

void Fish::trap(const engine::Point& point) {
    motion_.trap(toVec(point));
}

void Fish::unTrap() {
    motion_.unTrap();
}

void Fish::dead() {
    dead_ = true;
    motion_.setFrozen(true);
    body_->stopAllActions();
    if (typeInfo_.deathFrames > 0) {
        std::vector<engine::SpriteFrame*> frames;
        for (int i = 0; i < typeInfo_.deathFrames; ++i) frames.push_back(findFrame(frameName(typeInfo_.swimFrames + i)));
        body_->runAction(engine::Repeat::create(
            engine::PlayFrames::create(engine::Animation::create(frames, kDeathFrameSeconds)), kDeathRepeats));
    }
    // Runs beside the death pictures, not after them: the fish is gone after 0.7 seconds even if
    // their repeats would last longer.
    body_->runAction(engine::Sequence::create({engine::Delay::create(0.4f), engine::FadeOut::create(0.3f),
                                               engine::Call::create([this] { destroy(); })}));
}

void Fish::destroy() {
    dead_ = true;
    setVisible(false);
    motion_.drop();
}

engine::Rect Fish::rect() const {
    const engine::Size& size = body_->getContentSize();
    return {getPositionX() - size.width / 2, getPositionY() - size.height / 2, size.width, size.height};
}
