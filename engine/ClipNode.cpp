#include "engine/ClipNode.h"

#include <climits>

#include "engine/EventDispatcher.h"
#include "engine/Renderer.h"

namespace engine {
namespace {

// Drawn first and last among the clip node's children (the lowest and the
// highest z-order): everything drawn between them is clipped.
class ClipEdge final : public Node {
public:
    explicit ClipEdge(bool opens) : opens_(opens) {}
    void draw(Renderer& renderer, const Transform& world) override {
        if (!opens_) {
            renderer.popClip();
            return;
        }
        // The edge sits at the clip node's origin, so its world is the node's.
        const Node* owner = getParent();
        renderer.pushClip(Rect(Point(), owner ? owner->getContentSize() : Size()), world);
    }

private:
    bool opens_;
};

void addEdge(Node& owner, bool opens) {
    auto* edge = new ClipEdge(opens);
    owner.addChild(edge, opens ? INT_MIN : INT_MAX);
    edge->release();
}

}  // namespace

ClipNode* ClipNode::create(const Size& size) {
    ClipNode* node = createNode<ClipNode>();
    node->setContentSize(size);
    return node;
}

bool ClipNode::init() {
    addEdge(*this, true);
    addEdge(*this, false);
    return true;
}

void ClipNode::setClipsTouches(bool on) {
    clipsTouches_ = on;
    EventDispatcher& d = EventDispatcher::instance();
    if (on) {
        d.setTouchClip(this, [this](const Point& world) { return containsWorldPoint(world); });
    } else {
        d.setTouchClip(this, nullptr);
    }
}

bool ClipNode::containsWorldPoint(const Point& world) const {
    return Rect(Point(), getContentSize()).contains(convertToNodeSpace(world));
}

}  // namespace engine
