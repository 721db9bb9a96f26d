/*
 * Builds frame lists and plays them on sprites. The factories fill an Animation through
 * addFrame(), with null standing in for a picture that could not be found. Animate takes its
 * length from the animation when it is built; then startWithTarget() remembers the sprite's
 * current frame, update() turns progress into a frame index, and stop() may put the remembered
 * frame back.
 */
#include "engine/Animation.h"

#include <cmath>

#include "engine/AssetCatalogue.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame) {
    auto* animation = new Animation(delayPerFrame);
    for (SpriteFrame* frame : frames) animation->addFrame(frame);
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithFrameNames(const std::vector<std::string>& names, float delayPerFrame) {
    Animation* animation = create({}, delayPerFrame);
    for (const auto& name : names) animation->addFrameWithName(name);
    return animation;
}

Animation* Animation::createWithImageFiles(const std::vector<std::string>& files, float delayPerFrame) {
    Animation* animation = create({}, delayPerFrame);
    for (const auto& file : files) animation->addFrameWithFile(file);
    return animation;
}

void Animation::addFrameWithName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(frameName);
    if (!frame) AssetCatalogue::instance().reportMissing(frameName);
    addFrame(frame);
}

void Animation::addFrameWithFile(const std::string& fileName) {
    Texture* texture = TextureCache::instance().addImage(fileName);
    if (!texture) {
        AssetCatalogue::instance().reportMissing(fileName);
        addFrame(nullptr);
        return;
    }
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture);
    frame->setName(fileName);
    addFrame(frame);
}

// The length is fixed here while update() reads the frames live, so frames added later have to
// share the old length.
Animate::Animate(Animation* animation)
    : IntervalAction(animation ? animation->getDuration() : 0.0), animation_(animation) {}

Animate* Animate::create(Animation* animation) {
    auto* animate = new Animate(animation);
    animate->autorelease();
    return animate;
}

// The copy shares the Animation but reads its duration afresh.
Animate* Animate::clone() const {
    return create(animation_.get());
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // No frame index equals -1, so the first update() shows its frame even if that is frame 0.
    shown_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = sprite ? sprite->getSpriteFrame() : nullptr;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || !animation_) return;
    const auto& frames = animation_->getFrames();
    if (frames.empty()) return;
    const int count = static_cast<int>(frames.size());
    // A small bias keeps a frame boundary that float steps reach at
    // 2.9999999 from showing the old frame one step too long.
    int index = static_cast<int>(std::floor(t * static_cast<float>(count) + 1e-4f));
    // With 4 frames, t = 0.5 gives index 2, while t = 1 gives 4 and is pulled back to 3.
    if (index >= count) index = count - 1;
    if (index < 0) index = 0;
    if (index == shown_) return;
    shown_ = index;
    if (frames[static_cast<std::size_t>(index)]) sprite->setSpriteFrame(frames[static_cast<std::size_t>(index)].get());
}

// Restoring comes before IntervalAction::stop(), which clears the target_ it needs; with original_
// dropped, a second stop() restores nothing.
void Animate::stop() {
    if (animation_ && animation_->getRestoreOriginalFrame() && original_) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setSpriteFrame(original_.get());
    }
    original_.reset();
    IntervalAction::stop();
}

}  // namespace engine
