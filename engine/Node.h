// The scene-graph node every on-screen object of the game derives from.
//
// Space: a node's position is its anchor point's place in the parent's space;
// rotation is in degrees clockwise; scale and flip apply around the anchor
// point and carry over to the children. Children are kept in drawing order:
// by z-order, then by insertion. A node draws after its negative-z children
// and before the others.
//
// Every change that actions make goes through the virtual setters below, so a
// subclass that overrides one sees every change. Scale changes arrive through
// setScaleX and setScaleY (setScale calls both).
//
// Ownership: a parent retains its children. Actions and schedules of a node
// run only while it is in a running scene and not paused. Nodes are made by
// `create…` factories and belong to the engine thread.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace engine {

class Action;
class Renderer;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    using TimerCallback = std::function<void(float)>;

    static Node* create();
    // Use the factories: nodes live on the heap and are reference-counted.
    Node();
    ~Node() override;
    // Subclasses initialise here; factories call it after construction.
    [[nodiscard]] virtual bool init() { return true; }

    // --- tree ---------------------------------------------------------
    void addChild(Node* child);  // keeps the child's z-order
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getParent() const { return parent_; }
    // In drawing order. Code that calls out while iterating (callbacks may
    // add or remove children) iterates over a copy.
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    // The first child (in drawing order) with that tag or name.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;

    // `cleanup` stops the removed nodes' actions and schedules for good.
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);

    // Re-inserting counts as a new insertion among siblings of equal z.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void reorderChild(Node* child, int localZOrder);

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // A value the node owns (released with it).
    void setUserData(std::any value) { userData_ = std::move(value); }
    std::any& getUserData() { return userData_; }
    const std::any& getUserData() const { return userData_; }
    // An engine object the node keeps a reference to.
    void setUserObject(Ref* object) { userObject_ = object; }
    Ref* getUserObject() const { return userObject_.get(); }

    // --- geometry ----------------------------------------------------
    virtual void setPosition(const Point& position);
    virtual void setPositionX(float x);
    virtual void setPositionY(float y);
    const Point& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return anchor_; }
    Point getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    virtual void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }

    virtual void setFlipX(bool flip);
    virtual void setFlipY(bool flip);
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    // --- colour --------------------------------------------------------
    virtual void setColor(const Color3& color);
    const Color3& getColor() const { return color_; }
    // The colour after cascading from the ancestors that cascade theirs.
    const Color3& getDisplayedColor() const { return displayedColor_; }
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return opacity_; }
    std::uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    // When enabled, the children's displayed colour (opacity) is multiplied
    // by this node's.
    void setCascadeColorEnabled(bool enabled);
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    // --- transforms --------------------------------------------------
    // From this node's space (origin at the bottom-left of its content).
    Transform nodeToParentTransform() const;
    Transform nodeToWorldTransform() const;
    Transform worldToNodeTransform() const;
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    // The same, with node points measured from the anchor point.
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    // The content rectangle's axis-aligned bounds in the parent's space.
    Rect getBoundingBox() const;

    // --- actions -------------------------------------------------------
    // Runs the action on this node; an action already running elsewhere is
    // cloned first. Returns the action that runs.
    virtual Action* runAction(Action* action);
    virtual void stopAllActions();
    virtual void stopAction(Action* action);
    virtual void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- schedules -----------------------------------------------------
    // update(dt) every frame while running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // A named callback every `interval` seconds (0: every frame), first after
    // `delay` when it is positive; `repeat` counts the runs after the first.
    // Scheduling a name again replaces the old callback.
    void schedule(const std::string& name, TimerCallback callback, float interval = 0.f,
                  unsigned repeat = kRepeatForever, float delay = 0.f);
    void scheduleOnce(const std::string& name, TimerCallback callback, float delay);
    void unschedule(const std::string& name);
    void unscheduleAllCallbacks();  // the named callbacks and update
    bool isScheduled(const std::string& name) const;

    // --- life cycle ----------------------------------------------------
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and schedules of this node and its descendants.
    virtual void cleanup();
    bool isRunning() const { return running_; }
    // Pauses this node's actions and schedules (not its children's).
    virtual void pause();
    virtual void resume();
    void pauseRecursive();
    void resumeRecursive();
    bool isPaused() const { return paused_; }

    // --- drawing -------------------------------------------------------
    virtual void draw(Renderer& renderer, const Transform& world) {}
    // Draws this subtree in drawing order, skipping invisible nodes.
    void visit(Renderer& renderer, const Transform& parentWorld);
    // Appends `root` and its whole subtree in drawing order, invisible
    // nodes included. Input dispatch walks the result backwards (front-most
    // first). Reuses `out`'s storage.
    static void collectInDrawingOrder(Node& root, std::vector<Node*>& out);
    // The same, holding a reference to each node: a walk that calls out
    // (listeners may remove or destroy nodes) keeps every entry valid.
    static void collectInDrawingOrder(Node& root, std::vector<RefPtr<Node>>& out);

    // Told about every node as it is destroyed (the input dispatcher drops
    // the node's listeners). One observer; null removes it.
    using DestroyObserver = void (*)(const Node*);
    static void setDestroyObserver(DestroyObserver observer);

    // Whether the subtree draws only inside this node's content rectangle.
    bool clipsToContent() const { return clipsToContent_; }

protected:
    // The node and its subtree draw only inside its content rectangle (a
    // clip node). The clip belongs to the node, not to any of its children.
    void setClipsToContent(bool on) { clipsToContent_ = on; }

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(std::size_t index, bool cleanup);
    std::size_t indexOfChild(const Node* child) const;
    bool isSelfOrDescendantOf(const Node* node) const;
    void updateDisplayedColor(const Color3& parentColor);
    void updateDisplayedOpacity(std::uint8_t parentOpacity);
    Color3 colorFromParent() const;
    std::uint8_t opacityFromParent() const;
    // Pause and resume that the life cycle uses; the public virtual pair may
    // be given other meanings by subclasses.
    void pauseOwn();
    void resumeOwn();
    bool activelyRunning() const { return running_ && !paused_; }

    Node* parent_ = nullptr;
    std::vector<Node*> children_;  // retained, drawing order
    int localZOrder_ = 0;
    std::uint64_t arrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    std::any userData_;
    RefPtr<Ref> userObject_;

    Point position_;
    Point anchor_;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool flipX_ = false;
    bool flipY_ = false;
    bool visible_ = true;
    bool clipsToContent_ = false;

    Color3 color_;
    Color3 displayedColor_;
    std::uint8_t opacity_ = 255;
    std::uint8_t displayedOpacity_ = 255;
    bool cascadeColor_ = false;
    bool cascadeOpacity_ = false;

    bool running_ = false;
    bool paused_ = false;  // by pause(), independent of running
    // Set by the scheduler and the action runner when they take an entry for
    // this node and cleared when they drop all of them, so that the many
    // nodes without any cost no lookup when they enter, leave or go.
    bool hasSchedules_ = false;
    bool hasActions_ = false;
    friend class Scheduler;
    friend class ActionRunner;
};

// The shape of every node factory: a new node, one of its init… members
// with their arguments, then the release pool. A node whose init fails is
// dropped and the factory gives null, e.g.
//   return engine::createNodeWith(new Label(), &Label::initWithBitmapFont, file, text, align, width);
// The caller makes the node, so that a class may keep its constructor to
// itself; `init` may also be a callable taking the node.
template <class T, class Init, class... Args>
T* createNodeWith(T* node, Init&& init, Args&&... args) {
    if (!std::invoke(std::forward<Init>(init), *node, std::forward<Args>(args)...)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

// The same with the plain init().
template <class T, class... Args>
T* createNode(Args&&... args) {
    return createNodeWith(new T(), [&](T& node) { return node.init(std::forward<Args>(args)...); });
}

}  // namespace engine
