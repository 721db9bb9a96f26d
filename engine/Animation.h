// Frame animation: an Animation is a list of sprite frames shown for a fixed
// delay each, in the order given (a frame may appear more than once); the
// Animate action plays it on a sprite. Frames come from sprite-frame names
// or from plain image files; a missing one keeps the previous picture on
// screen for its turn, so the timing stays that of the full list.
#pragma once

#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/SpriteFrame.h"

namespace engine {

class Animation : public Ref {
public:
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame);
    static Animation* createWithFrameNames(const std::vector<std::string>& names, float delayPerFrame);
    static Animation* createWithImageFiles(const std::vector<std::string>& files, float delayPerFrame);

    // A null frame holds its place in the timing.
    void addFrame(SpriteFrame* frame) { frames_.emplace_back(frame); }
    void addFrameWithName(const std::string& frameName);
    void addFrameWithFile(const std::string& fileName);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerFrame() const { return delay_; }
    void setDelayPerFrame(float delay) { delay_ = delay > 0.f ? delay : 0.f; }
    double getDuration() const { return static_cast<double>(delay_) * static_cast<double>(frames_.size()); }
    // Show the sprite's picture from before the animation when it stops.
    void setRestoreOriginalFrame(bool restore) { restoreOriginal_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginal_; }

private:
    explicit Animation(float delay) : delay_(delay > 0.f ? delay : 0.f) {}

    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_;
    bool restoreOriginal_ = false;
};

// Plays an animation on a Sprite target (other nodes are left alone).
class Animate : public IntervalAction {
public:
    static Animate* create(Animation* animation);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animate* clone() const override;

    Animation* getAnimation() const { return animation_.get(); }

private:
    explicit Animate(Animation* animation);

    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> original_;
    int shown_ = -1;
};

}  // namespace engine
