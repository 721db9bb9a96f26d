/*
 * Clips drawing to the content rectangle from init on, and touches only after setClipsTouches
 * registers the node's own point test with the dispatcher.
 */
#include "engine/ClipNode.h"

#include "engine/EventDispatcher.h"

namespace engine {

ClipNode* ClipNode::create(const Size& size) {
    ClipNode* node = createNode<ClipNode>();
    node->setContentSize(size);
    return node;
}

bool ClipNode::init() {
    setClipsToContent(true);
    return true;
}

void ClipNode::setClipsTouches(bool on) {
    clipsTouches_ = on;
    EventDispatcher& d = EventDispatcher::instance();
    if (on) {
        // Size and position are read at each test, so later changes need no new registration.
        d.setTouchClip(this, [this](const Point& world) { return containsWorldPoint(world); });
    } else {
        d.setTouchClip(this, nullptr);
    }
}

bool ClipNode::containsWorldPoint(const Point& world) const {
    return Rect(Point(), getContentSize()).contains(convertToNodeSpace(world));
}

}  // namespace engine
