/*
 * Runs the spinner and lays the shade and the touch area around it. Both areas come from
 * catchSize_: setSize stores it and sizes the shade by it, and touchBegan tests against it. show
 * and hide switch the animation together with the visibility, which also decides whether touches
 * are claimed.
 */
#include "kit/Loading.h"

#include <cstdio>

#include "engine/Animation.h"
#include "engine/CompositeActions.h"
#include "engine/SpriteFrameCache.h"
#include "kit/BackKeyCloser.h"
#include "kit/Design.h"

std::string Loading::frameName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, kFrameFormat, index);
    return name;
}

Loading* Loading::create() {
    return engine::createNodeWith(new Loading(), &Loading::initLoading);
}

bool Loading::initLoading() {
    if (!initWithSpriteFrameName(frameName(1))) return false;
    dimLayer = engine::ColorLayer::create(kit::kDimShade, catchSize_.width, catchSize_.height);
    addChild(dimLayer, -1);
    // Must follow the creation of dimLayer, which it sizes and centres: a spinner of 60 x 60 puts
    // the shade at (30 - 400, 30 - 240) = (-370, -210).
    setSize(catchSize_);
    // While a request runs the back key waits: the overlay takes it and does
    // nothing with it, unless the screen lets the key through.
    kit::closeOnBackKey(this, [] {}, [this] { return holdsBackKey_; });
    setVisible(false);
    registerTouch(true);
    return true;
}

void Loading::show() {
    if (isVisible()) return;
    setVisible(true);
    stopAllActions();
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 1; i <= kFrameCount; ++i) {
        engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().getSpriteFrameByName(frameName(i));
        // A frame that is not found is left out, which shortens the loop: four frames take 0.8
        // seconds, three take 0.6.
        if (frame != nullptr) frames.push_back(frame);
    }
    runAction(
        engine::RepeatForever::create(engine::PlayFrames::create(engine::Animation::create(frames, kFrameSeconds))));
}

void Loading::hide() {
    stopAllActions();
    setVisible(false);
}

void Loading::setSize(const engine::Size& size) {
    catchSize_ = size;
    dimLayer->setContentSize(size);
    const engine::Size& own = getContentSize();
    dimLayer->setPosition({own.width / 2.f - size.width / 2.f, own.height / 2.f - size.height / 2.f});
}

bool Loading::touchBegan(const engine::Touch& touch) {
    if (!isVisible()) return false;
    // Measured from the spinner's anchor: by default x runs from -400 to 400 and y from -240 to
    // 340.
    const engine::Rect area(-catchSize_.width / 2.f, -catchSize_.height / 2.f, catchSize_.width,
                            catchSize_.height + kCatchExtraHeight);
    return area.contains(convertToNodeSpaceAR(touch.location));
}
