/*
 * Keeps the scene tree and what hangs on each node: its place, colour, actions, schedules and
 * running state. Children sit in one vector sorted by z-order, which drawing and the collected
 * input order both walk. Entering and leaving pass down from parent to child, and each node then
 * resumes or pauses its own entries in the director's scheduler and action runner. Displayed
 * colour and opacity are pushed down the tree when they change, while transforms are computed
 * afresh on every request.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/ActionRunner.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

std::uint64_t nextArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}

Scheduler& scheduler() {
    return Director::instance().getScheduler();
}
ActionRunner& actions() {
    return Director::instance().getActionManager();
}

// Multiplies two bytes as fractions of 255, rounding to nearest through the added 127. Scaling by
// 255 leaves a value unchanged; 100 by 130 gives 13127 / 255, which is 51.
std::uint8_t scaleByte(std::uint8_t value, std::uint8_t by) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(value) * by + 127u) / 255u);
}

}  // namespace

Node* Node::create() {
    return createNode<Node>();
}

Node::Node() : arrival_(nextArrival()) {}

namespace {
Node::DestroyObserver destroyObserver = nullptr;
}  // namespace

void Node::setDestroyObserver(DestroyObserver observer) {
    destroyObserver = observer;
}

Node::~Node() {
    if (destroyObserver) destroyObserver(this);
    // The managers must not keep pointers to a node that is gone.
    if (hasSchedules_) scheduler().unscheduleAll(this);
    if (hasActions_) actions().removeAllActionsFromTarget(this);
    for (Node* child : children_) {
        // A child may outlive this node if someone else holds a reference, so its parent link is
        // cleared before the release.
        child->parent_ = nullptr;
        child->release();
    }
}

// --- tree -------------------------------------------------------------

void Node::addChild(Node* child) {
    if (child) addChild(child, child->localZOrder_);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Tested before the tag is written, so that a child which already has a parent keeps its old
    // tag.
    if (!child || child->parent_) return;
    child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || child->parent_) return;
    child->name_ = name;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder) {
    // A node has one parent; adding it twice, or to itself or a descendant,
    // would corrupt the tree.
    if (!child || child->parent_ || isSelfOrDescendantOf(child)) return;
    // The child is retained, linked and coloured before it enters, so its onEnter already sees its
    // parent, its place among the siblings and its displayed colour. It enters at once only if
    // this node is running; otherwise it enters together with this node.
    child->retain();
    child->parent_ = this;
    insertChild(child, localZOrder);
    child->updateDisplayedColor(child->colorFromParent());
    child->updateDisplayedOpacity(child->opacityFromParent());
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int localZOrder) {
    child->localZOrder_ = localZOrder;
    child->arrival_ = nextArrival();
    // The newest insertion goes after every sibling of the same or lower z.
    // Building a screen mostly appends at the highest z: that costs no search.
    if (children_.empty() || children_.back()->localZOrder_ <= localZOrder) {
        children_.push_back(child);
        return;
    }
    // upper_bound finds the first sibling with a higher z. With siblings at 0, 0 and 5, a new
    // child at 0 goes to index 2, after its equals.
    const auto at = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                                     [](int z, const Node* c) { return z < c->localZOrder_; });
    children_.insert(at, child);
}

// Walks up the parent links. addChild asks it of the future parent, which refuses a child that is
// this node or one of its ancestors.
bool Node::isSelfOrDescendantOf(const Node* node) const {
    for (const Node* n = this; n; n = n->parent_) {
        if (n == node) return true;
    }
    return false;
}

// Returns the number of children when the node is not found, so callers must compare the result
// with the size before using it.
std::size_t Node::indexOfChild(const Node* child) const {
    const auto it = std::find(children_.begin(), children_.end(), child);
    return static_cast<std::size_t>(it - children_.begin());
}

Node* Node::getChildByTag(int tag) const {
    // Untagged nodes carry kInvalidTag, so a search for it would otherwise return the first
    // untagged child.
    if (tag == kInvalidTag) return nullptr;
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

// Without a parent this does nothing. The parent's reference may be the last one, so a caller that
// goes on using the node must hold its own.
void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    const std::size_t index = indexOfChild(child);
    if (index < children_.size()) detachChild(index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::detachChild(std::size_t index, bool cleanup) {
    // Hold the child: onExit and cleanup run code that may remove other nodes
    // or this one; the vector is searched again afterwards.
    RefPtr<Node> child(children_[index]);
    // The child leaves while it is still linked, so its onExit can reach its parent. Cleanup comes
    // after that, and only then is it taken out of the vector.
    if (running_) child->onExit();
    if (cleanup) child->cleanup();
    // Mostly still where it was, which keeps removing every child linear.
    const bool unmoved = index < children_.size() && children_[index] == child.get();
    const std::size_t now = unmoved ? index : indexOfChild(child.get());
    if (now >= children_.size()) return;  // removed meanwhile
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(now));
    child->parent_ = nullptr;
    // Gives back the reference taken in addChild. The local RefPtr keeps the child alive until
    // this method returns.
    child->release();
}

// Removes from the back, so erasing the last child shifts no others. The vector is tested again
// each round, so children added by an onExit are removed as well.
void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

// The child stays linked and retained and neither leaves nor enters. Even with an unchanged z it
// moves behind its equals in the vector, and so draws in front of them.
void Node::reorderChild(Node* child, int localZOrder) {
    const std::size_t index = indexOfChild(child);
    if (index >= children_.size()) return;
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    insertChild(child, localZOrder);
}

// --- geometry -----------------------------------------------------------

void Node::setPosition(const Point& position) {
    position_ = position;
}
void Node::setPositionX(float x) {
    setPosition({x, position_.y});
}
void Node::setPositionY(float y) {
    setPosition({position_.x, y});
}
void Node::setAnchorPoint(const Point& anchor) {
    anchor_ = anchor;
}
void Node::setContentSize(const Size& size) {
    contentSize_ = size;
}
void Node::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
}
void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
}
void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
}
void Node::setRotation(float degreesClockwise) {
    rotation_ = degreesClockwise;
}
void Node::setFlipX(bool flip) {
    flipX_ = flip;
}
void Node::setFlipY(bool flip) {
    flipY_ = flip;
}
void Node::setVisible(bool visible) {
    visible_ = visible;
}

// --- colour ---------------------------------------------------------------

Color3 Node::colorFromParent() const {
    // White, like 255 for opacity, is the neutral factor: a node without a cascading parent shows
    // its own colour.
    return parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : colors::kWhite;
}

std::uint8_t Node::opacityFromParent() const {
    return parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : std::uint8_t{255};
}

void Node::setColor(const Color3& color) {
    color_ = color;
    updateDisplayedColor(colorFromParent());
}

void Node::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    updateDisplayedOpacity(opacityFromParent());
}

// Recomputes this node and then its whole subtree. When cascading is off the children receive
// white, which also clears any tint passed to them earlier. With cascading opacity, a parent
// displayed at 128 and a child set to 128 show the child at 64.
void Node::updateDisplayedColor(const Color3& parentColor) {
    displayedColor_ = {scaleByte(color_.r, parentColor.r), scaleByte(color_.g, parentColor.g),
                       scaleByte(color_.b, parentColor.b)};
    const Color3 passed = cascadeColor_ ? displayedColor_ : colors::kWhite;
    for (Node* child : children_) child->updateDisplayedColor(passed);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    displayedOpacity_ = scaleByte(opacity_, parentOpacity);
    const std::uint8_t passed = cascadeOpacity_ ? displayedOpacity_ : std::uint8_t{255};
    for (Node* child : children_) child->updateDisplayedOpacity(passed);
}

// This node's own displayed colour stays the same; the recomputation is for the children, whose
// factor has just changed.
void Node::setCascadeColorEnabled(bool enabled) {
    cascadeColor_ = enabled;
    updateDisplayedColor(colorFromParent());
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    cascadeOpacity_ = enabled;
    updateDisplayedOpacity(opacityFromParent());
}

// --- transforms -----------------------------------------------------------

Transform Node::nodeToParentTransform() const {
    // parent = position + R(clockwise) * S(scale, flip) * (p - anchor)
    const float radians = rotation_ * kPi / 180.f;
    const float cosR = std::cos(radians);
    const float sinR = std::sin(radians);
    // A flip is a negative scale, so the picture mirrors about the anchor point and the children
    // mirror with it.
    const float sx = flipX_ ? -scaleX_ : scaleX_;
    const float sy = flipY_ ? -scaleY_ : scaleY_;
    Transform t;
    t.a = cosR * sx;
    // The minus sign makes positive angles turn clockwise with y pointing up: at 90 degrees and
    // scale 1, the point (1, 0) maps to (0, -1).
    t.b = -sinR * sx;
    t.c = sinR * sy;
    t.d = cosR * sy;
    const Point anchor = getAnchorPointInPoints();
    // Chosen so that the anchor point lands exactly on the position. For a 100 by 50 node anchored
    // at its centre, scaled by 2 and placed at (200, 100), tx is 200 - 2 * 50 = 100 and ty is 100
    // - 2 * 25 = 50.
    t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

Transform Node::nodeToWorldTransform() const {
    Transform t = nodeToParentTransform();
    // Each ancestor is multiplied on the left, since its transform applies after those of the
    // nodes below it.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Transform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Point Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// Covers this node's own content only, not its children. A 100 by 50 node turned by 90 degrees
// gives bounds 50 wide and 100 high.
Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- actions --------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action holds one target, so one already in use is copied. The caller must keep the
    // returned pointer, not the one passed in, to stop the action later.
    if (action->getTarget()) action = action->clone();
    // Added paused when the node is off stage or paused; resumeOwn starts it later. The schedules
    // below follow the same rule.
    actions().addAction(action, this, !activelyRunning());
    return action;
}

void Node::stopAllActions() {
    if (hasActions_) actions().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    // The target test keeps one node from stopping an action that runs on another.
    if (action && action->getTarget() == this) actions().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    actions().removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return actions().getActionByTag(tag, this);
}
std::size_t Node::getNumberOfRunningActions() const {
    return actions().numberOfRunningActions(this);
}

// --- schedules --------------------------------------------------------------

void Node::scheduleUpdate() {
    scheduler().scheduleUpdate(this, !activelyRunning());
}
void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}

void Node::schedule(const std::string& name, TimerCallback callback, float interval, unsigned repeat, float delay) {
    scheduler().schedule(this, name, std::move(callback), interval, repeat, delay, !activelyRunning());
}

void Node::scheduleOnce(const std::string& name, TimerCallback callback, float delay) {
    scheduler().scheduleOnce(this, name, std::move(callback), delay, !activelyRunning());
}

void Node::unschedule(const std::string& name) {
    scheduler().unschedule(this, name);
}
void Node::unscheduleAllCallbacks() {
    if (hasSchedules_) scheduler().unscheduleAll(this);
}
bool Node::isScheduled(const std::string& name) const {
    return scheduler().isScheduled(this, name);
}

// --- life cycle -------------------------------------------------------------

void Node::onEnter() {
    if (running_) return;
    // Must be set before resumeOwn, which does nothing for a node that is not running.
    running_ = true;
    resumeOwn();
    // A snapshot: an onEnter may add or remove siblings.
    const std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (const auto& child : children) {
        // A child removed by a sibling's onEnter is skipped here. One added meanwhile is not in
        // the snapshot, but addChild has already entered it because running_ is set.
        if (child->parent_ == this) child->onEnter();
    }
}

// Actions and schedules are only paused here, so a node that is entered again carries on where it
// stopped. Dropping them is left to cleanup.
void Node::onExit() {
    if (!running_) return;
    pauseOwn();
    running_ = false;
    const std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (const auto& child : children) {
        if (child->parent_ == this) child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    // A copy that holds references, since cleanup is virtual and an override may change the
    // children.
    const std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (const auto& child : children) child->cleanup();
}

void Node::pauseOwn() {
    if (hasSchedules_) scheduler().pauseTarget(this);
    if (hasActions_) actions().pauseTarget(this);
}

void Node::resumeOwn() {
    // Both conditions must hold: a node paused by pause() stays still when it enters a scene, and
    // resume() on a node outside one starts nothing until it enters.
    if (!activelyRunning()) return;
    if (hasSchedules_) scheduler().resumeTarget(this);
    if (hasActions_) actions().resumeTarget(this);
}

void Node::pause() {
    paused_ = true;
    pauseOwn();
}

void Node::resume() {
    paused_ = false;
    resumeOwn();
}

// Goes through the virtual pause, so a subclass's override takes effect at every level, unlike the
// life cycle's pauseOwn.
void Node::pauseRecursive() {
    pause();
    const std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (const auto& child : children) child->pauseRecursive();
}

void Node::resumeRecursive() {
    resume();
    const std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (const auto& child : children) child->resumeRecursive();
}

// --- drawing ------------------------------------------------------------------

void Node::visit(Renderer& renderer, const Transform& parentWorld) {
    // An invisible node hides its whole subtree, whatever the children's own flags say.
    if (!visible_) return;
    const Transform world = parentWorld * nodeToParentTransform();
    // Pushed before the negative-z children and popped after the last child, so the clip covers
    // the whole subtree. Each push needs its matching pop.
    if (clipsToContent_) renderer.pushClip(Rect(Point(), contentSize_), world);
    // One index runs through both loops: the first stops at the first child with z of 0 or more,
    // and the second goes on from there. The live vector is walked, so a draw must not add or
    // remove children.
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
    if (clipsToContent_) renderer.popClip();
}

namespace {
// Written once for plain and reference-holding vectors, as both can be built from a node pointer.
// The order must match visit, or touches would reach nodes in another order than they appear. A
// root with children at -1, 0 and 3 yields the first child, the root, then the other two, each
// with its subtree.
template <class Out>
void collectTree(Node& root, Out& out) {
    std::size_t i = 0;
    const auto& children = root.getChildren();
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectTree(*children[i], out);
    out.emplace_back(&root);
    for (; i < children.size(); ++i) collectTree(*children[i], out);
}
}  // namespace

// Adds to what the vector already holds; a caller that reuses it clears it first.
void Node::collectInDrawingOrder(Node& root, std::vector<Node*>& out) {
    collectTree(root, out);
}

void Node::collectInDrawingOrder(Node& root, std::vector<RefPtr<Node>>& out) {
    collectTree(root, out);
}

}  // namespace engine
