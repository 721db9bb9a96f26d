/*
 * Checks the scene graph's node: creation and release, drawing order, lookup, parenting, running
 * state, colour cascade and coordinate conversion. The fixture hangs one parent node, tagged 0, in
 * the running scene, and most tests add tagged children to it and compare the order or state that
 * results. Nodes come from their factory autoreleased, so a node taken out of the tree stays
 * usable only while something else holds it. Tests that detach a node and go on using it therefore
 * take a RefPtr first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "tests/support/FrameDriver.h"

namespace {

using engine::Node;
using engine::Point;
using engine::Rect;

// A node whose build can fail, and that says when it is gone.
class Fragile : public Node {
public:
    // The flag belongs to the caller and must outlive the node, since the destructor writes to it.
    explicit Fragile(bool* gone) : gone_(gone) {}
    ~Fragile() override { *gone_ = true; }
    [[nodiscard]] bool initWith(bool works, int size) {
        // The size is set before the result is returned, so a failing build leaves a node that was
        // already changed.
        setContentSize({static_cast<float>(size), 1.f});
        return works;
    }

private:
    bool* gone_;
};

TEST(NodeFactory, AFailedInitDropsTheNodeAndGivesNullAndASuccessfulOneIsAutoreleased) {
    bool gone = false;
    EXPECT_EQ(engine::createNodeWith(new Fragile(&gone), &Fragile::initWith, false, 5), nullptr);
    // The failed node is deleted at once, without waiting for the pool to drain.
    EXPECT_TRUE(gone);

    // The first half left the flag true; without this reset the last check would pass even if the
    // second node were never destroyed.
    gone = false;
    const std::size_t pooled = engine::ReleasePool::instance().size();
    Fragile* built = engine::createNodeWith(new Fragile(&gone), &Fragile::initWith, true, 7);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->getContentSize().width, 7.f);
    EXPECT_TRUE(engine::ReleasePool::instance().contains(built));
    EXPECT_EQ(engine::ReleasePool::instance().size(), pooled + 1);
    // The pool holds the only reference, so draining it destroys the node. From here the built
    // pointer dangles, and only the local flag may be read.
    engine::ReleasePool::instance().drain();
    EXPECT_TRUE(gone);
}

class NodeTree : public testsupport::EngineTest {
protected:
    Node* child(int z, int tag) {
        Node* n = Node::create();
        parent->addChild(n, z, tag);
        return n;
    }
    // Flattens the parent and everything below it into tags in drawing order. The parent itself
    // appears as 0, which shows which children are drawn before it.
    std::vector<int> drawingOrderTags() {
        std::vector<Node*> order;
        Node::collectInDrawingOrder(*parent, order);
        std::vector<int> tags;
        for (Node* n : order) tags.push_back(n->getTag());
        return tags;
    }
    Node* parent = nullptr;
    void SetUp() override {
        // The base set-up comes first because the scene it provides is used just below.
        EngineTest::SetUp();
        parent = Node::create();
        parent->setTag(0);
        scene()->addChild(parent);
    }
};

TEST_F(NodeTree, ChildrenDrawByZThenInsertionWithNegativeZBeforeTheParent) {
    child(1, 1);
    child(-1, 2);
    child(0, 3);
    child(1, 4);
    child(-5, 5);
    child(0, 6);
    // Negative z comes first in rising order (-5, -1), then the parent, then z 0 and z 1, each
    // pair in the order it was added.
    EXPECT_EQ(drawingOrderTags(), (std::vector<int>{5, 2, 0, 3, 6, 1, 4}));
}

TEST_F(NodeTree, ReorderingCountsAsANewInsertionAmongEqualZ) {
    Node* a = child(0, 1);
    child(0, 2);
    child(0, 3);
    // The value does not change, yet the call still moves the node behind its equals; an early
    // return for an unchanged z would break this.
    a->setLocalZOrder(0);
    EXPECT_EQ(drawingOrderTags(), (std::vector<int>{0, 2, 3, 1}));
    a->setLocalZOrder(-1);
    EXPECT_EQ(drawingOrderTags(), (std::vector<int>{1, 0, 2, 3}));
}

TEST_F(NodeTree, DrawingOrderWalkDescendsIntoGrandchildren) {
    Node* a = child(0, 1);
    Node* under = Node::create();
    a->addChild(under, -1, 10);
    Node* over = Node::create();
    a->addChild(over, 2, 11);
    child(-1, 2);
    // A negative z places a grandchild before its own parent only: 10 comes just before 1, but
    // after the root 0.
    EXPECT_EQ(drawingOrderTags(), (std::vector<int>{2, 0, 10, 1, 11}));
}

TEST_F(NodeTree, LookupByTagAndNameFindsTheFirstInDrawingOrder) {
    // Added first but drawn last, so a lookup that went by insertion order would return this node
    // instead of the other.
    Node* late = child(5, 7);
    Node* early = child(-5, 7);
    Node* named = Node::create();
    parent->addChild(named, 0, std::string("gun"));
    EXPECT_EQ(parent->getChildByTag(7), early);
    EXPECT_EQ(parent->getChildByName("gun"), named);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(parent->getChildByName("none"), nullptr);
    // Removes just the first match, so the same lookup then reaches the second node with that tag.
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), late);
}

TEST_F(NodeTree, AddingANodeThatAlreadyHasAParentIsIgnored) {
    Node* a = child(0, 1);
    Node* other = Node::create();
    scene()->addChild(other);
    other->addChild(a);
    EXPECT_EQ(a->getParent(), parent);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    // Adding a node to itself is refused as well; the single child counted is the one added at the
    // start.
    parent->addChild(parent);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    // Hanging an ancestor below its descendant would make a cycle.
    engine::RefPtr<Node> root(parent);
    parent->removeFromParent(false);
    // The node has no parent at this point, so the rule tested above cannot refuse the call; only
    // a check of the ancestors can.
    a->addChild(parent);
    EXPECT_EQ(parent->getParent(), nullptr);
    EXPECT_EQ(a->getChildrenCount(), 0u);
}

TEST_F(NodeTree, RunningFollowsTheSceneAndRemovalCallsOnExit) {
    Node* a = Node::create();
    EXPECT_FALSE(a->isRunning());
    parent->addChild(a);
    // A node added below a running parent is running at once, without waiting for a frame.
    EXPECT_TRUE(a->isRunning());
    Node* b = Node::create();
    a->addChild(b);
    EXPECT_TRUE(b->isRunning());
    // Without this reference the removal could destroy the node before its state is read.
    engine::RefPtr<Node> keep(a);
    a->removeFromParent(false);
    EXPECT_FALSE(a->isRunning());
    // The grandchild was never detached itself; it stops because the change passes down from its
    // parent.
    EXPECT_FALSE(b->isRunning());
}

TEST_F(NodeTree, UserObjectAndDataAreOwnedByTheNode) {
    Node* a = child(0, 1);
    Node* object = Node::create();
    a->setUserObject(object);
    a->setUserData(std::make_shared<int>(42));
    // The step drains the pool's reference, so the count of 1 that remains is the one the node
    // holds.
    driver.step();
    EXPECT_EQ(object->referenceCount(), 1u);
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so the check
    // below can report it.
    auto* data = std::any_cast<std::shared_ptr<int>>(&a->getUserData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(**data, 42);
}

TEST_F(NodeTree, OpacityAndColourCascadeOnlyWhereTheParentAsks) {
    Node* a = child(0, 1);
    Node* b = Node::create();
    a->addChild(b);
    b->setOpacity(128);
    a->setOpacity(128);
    EXPECT_EQ(b->getDisplayedOpacity(), 128);
    a->setCascadeOpacityEnabled(true);
    // 128 * 128 / 255 is 64.25, shown as 64. Before the cascade was switched on, the parent's
    // opacity had no effect on the child.
    EXPECT_EQ(b->getDisplayedOpacity(), 64);
    a->setOpacity(0);
    EXPECT_EQ(b->getDisplayedOpacity(), 0);
    // Only the displayed value follows the parent; the child's own setting survives and would
    // return with the parent's opacity.
    EXPECT_EQ(b->getOpacity(), 128);
    a->setCascadeColorEnabled(true);
    a->setColor({255, 0, 128});
    EXPECT_EQ(b->getDisplayedColor(), (engine::Color3{255, 0, 128}));
    Node* late = Node::create();
    late->setColor({100, 100, 100});
    a->addChild(late);
    // A child added after the cascade was set up takes part too: 100 * 255 / 255 = 100, 100 * 0 =
    // 0, and 100 * 128 / 255 is about 50.
    EXPECT_EQ(late->getDisplayedColor(), (engine::Color3{100, 0, 50}));
}

// --- coordinates -------------------------------------------------------------

struct ConversionCase {
    const char* what;
    Point position;
    Point anchor;
    // Rotation is in degrees, clockwise when positive.
    float scaleX, scaleY, rotation;
    bool flipX, flipY;
    Point local;     // node space
    Point expected;  // parent (= world) space
};

TEST(NodeCoordinates, NodeToWorldAndBackFollowTheAnchorScaleRotationAndFlip) {
    testsupport::resetEngine();
    const ConversionCase cases[] = {
        {"plain", {100, 50}, {0, 0}, 1, 1, 0, false, false, {10, 20}, {110, 70}},
        {"centre anchor", {100, 50}, {0.5f, 0.5f}, 1, 1, 0, false, false, {0, 0}, {80, 30}},
        {"scaled around anchor", {100, 50}, {0.5f, 0.5f}, 2, 3, 0, false, false, {40, 40}, {140, 110}},
        {"quarter turn clockwise", {0, 0}, {0, 0}, 1, 1, 90, false, false, {0, 10}, {10, 0}},
        {"quarter turn around centre", {100, 100}, {0.5f, 0.5f}, 1, 1, 90, false, false, {20, 40}, {120, 100}},
        {"half turn", {0, 0}, {0, 0}, 1, 1, 180, false, false, {10, 5}, {-10, -5}},
        {"flip x around anchor", {100, 50}, {0.5f, 0.5f}, 1, 1, 0, true, false, {0, 0}, {120, 30}},
        {"flip y around anchor", {100, 50}, {0.5f, 0.5f}, 1, 1, 0, false, true, {0, 0}, {80, 70}},
        {"flip then turn", {0, 0}, {0, 0}, 1, 1, 90, true, false, {10, 0}, {0, 10}},
    };
    // Every node is 40 x 40, so a centre anchor is local (20, 20). In the scaled case (40, 40)
    // lies (20, 20) from it, becomes (40, 60) after scaling, and lands at (140, 110). The last
    // case fixes the order: (10, 0) flips to (-10, 0), then turns to (0, 10); turning first would
    // give (0, -10).
    for (const auto& c : cases) {
        engine::RefPtr<Node> n(Node::create());
        n->setContentSize({40, 40});
        n->setPosition(c.position);
        n->setAnchorPoint(c.anchor);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        n->setFlipX(c.flipX);
        n->setFlipY(c.flipY);
        const Point world = n->convertToWorldSpace(c.local);
        EXPECT_NEAR(world.x, c.expected.x, 1e-3) << c.what;
        EXPECT_NEAR(world.y, c.expected.y, 1e-3) << c.what;
        // Starts from the expected point, not the computed one, so an error in the forward
        // conversion cannot cancel itself out on the way back.
        const Point back = n->convertToNodeSpace(c.expected);
        EXPECT_NEAR(back.x, c.local.x, 1e-3) << c.what;
        EXPECT_NEAR(back.y, c.local.y, 1e-3) << c.what;
    }
    testsupport::resetEngine();
}

TEST_F(NodeTree, ConversionComposesThroughAncestorsAndArIsRelativeToTheAnchor) {
    parent->setPosition({100, 100});
    parent->setScale(2);
    Node* c = Node::create();
    c->setContentSize({10, 10});
    c->setAnchorPoint({0.5f, 0.5f});
    c->setPosition({10, 0});
    c->setRotation(90);
    parent->addChild(c);
    // The child's anchor sits at parent (10, 0) -> world (120, 100).
    const Point anchorWorld = c->convertToWorldSpaceAR({0, 0});
    EXPECT_NEAR(anchorWorld.x, 120, 1e-3);
    EXPECT_NEAR(anchorWorld.y, 100, 1e-3);
    // One unit up in the child is one unit right in the parent, two in the world.
    const Point up = c->convertToWorldSpaceAR({0, 1});
    EXPECT_NEAR(up.x, 122, 1e-3);
    EXPECT_NEAR(up.y, 100, 1e-3);
    // Measured from the anchor; plain node space would give (5, 6), since the anchor lies at (5,
    // 5) in the 10 x 10 content.
    const Point ar = c->convertToNodeSpaceAR({122, 100});
    EXPECT_NEAR(ar.x, 0, 1e-3);
    EXPECT_NEAR(ar.y, 1, 1e-3);
}

TEST_F(NodeTree, BoundingBoxIsTheTransformedContentInParentSpace) {
    Node* c = child(0, 1);
    c->setContentSize({40, 20});
    c->setAnchorPoint({0.5f, 0.5f});
    c->setPosition({100, 100});
    // The centre anchor sits on (100, 100), so the origin is 100 - 20 and 100 - 10.
    EXPECT_EQ(c->getBoundingBox(), Rect(80, 90, 40, 20));
    c->setScale(0.5f);
    EXPECT_EQ(c->getBoundingBox(), Rect(90, 95, 20, 10));
    c->setScale(1);
    c->setRotation(90);
    // A quarter turn swaps the sides to 20 x 40 around the same centre. The comparison allows a
    // small error because the sine and cosine are rounded.
    const Rect r = c->getBoundingBox();
    EXPECT_NEAR(r.origin.x, 90, 1e-3);
    EXPECT_NEAR(r.origin.y, 80, 1e-3);
    EXPECT_NEAR(r.size.width, 20, 1e-3);
    EXPECT_NEAR(r.size.height, 40, 1e-3);
}

}  // namespace
