/*
 * Builds nodes and actions for the table's screens and keeps no state of its own. Returned nodes
 * are not yet in a tree, so the caller adds them. dimLayer starts hidden and swallowTouches
 * ignores hidden nodes, so a box can be prepared with both and block nothing until shown.
 */
#include "table/TableParts.h"

#include <vector>

#include "engine/Animation.h"
#include "engine/CompositeActions.h"
#include "engine/EventDispatcher.h"
#include "play/NumberedName.h"

namespace table {

engine::ProgressTimer* progressOf(engine::Sprite* picture, const engine::Point& midpoint,
                                  const engine::Point& changeRate, float percent) {
    engine::ProgressTimer* bar = engine::ProgressTimer::create(picture);
    bar->setType(engine::ProgressKind::Bar);
    bar->setMidpoint(midpoint);
    bar->setBarChangeRate(changeRate);
    bar->setPercentage(percent);
    return bar;
}

// The end is tested after adding, so last is included: 5 to 3 gives 5, 4, 3, and equal ends give
// one frame.
engine::TimedAction* playFrames(const std::string& pattern, int first, int last, float seconds) {
    std::vector<std::string> names;
    const int step = last >= first ? 1 : -1;
    for (int i = first;; i += step) {
        names.push_back(play::numberedName(pattern, {i}));
        if (i == last) break;
    }
    return engine::PlayFrames::create(engine::Animation::createWithFrameNames(names, seconds));
}

engine::Sprite* animatedSprite(const std::string& pattern, int first, int last, float seconds) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(play::numberedName(pattern, {first}));
    sprite->runAction(engine::RepeatForever::create(playFrames(pattern, first, last, seconds)));
    return sprite;
}

engine::ColorLayer* dimLayer(std::uint8_t opacity) {
    engine::ColorLayer* layer = engine::ColorLayer::create({0, 0, 0, opacity}, 800, 480);
    layer->setVisible(false);
    return layer;
}

void swallowTouches(engine::Node* node) {
    engine::TouchListener listener;
    listener.swallowTouches = true;
    // The listener keeps a bare pointer, so it must not outlive the node it is registered with.
    listener.onBegan = [node](const engine::Touch& touch) {
        // The node's own flag is not enough: one hidden ancestor also lets the touch through.
        for (const engine::Node* n = node; n; n = n->getParent())
            if (!n->isVisible()) return false;
        const engine::Point p = node->convertToNodeSpace(touch.location);
        const engine::Size& size = node->getContentSize();
        return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
    };
    engine::EventDispatcher::instance().addTouchListener(std::move(listener), node);
}

}  // namespace table
