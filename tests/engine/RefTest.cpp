/*
 * Follows objects from creation to destruction and checks that each dies exactly when its last
 * reference goes. A new autoreleased object belongs to the release pool, which lets go at the end
 * of a frame or on drain(); a parent node or a RefPtr adds a reference that carries it past that
 * point. Destruction is seen through variables on the test's stack, since the object itself can't
 * be read afterwards.
 */
#include "engine/Ref.h"

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "tests/support/FrameDriver.h"

namespace {

using engine::Node;
using engine::RefPtr;
using engine::ReleasePool;

// Counts destructions through a flag the test owns.
class Tracked : public Node {
public:
    explicit Tracked(bool* destroyed) : destroyed_(destroyed) {}
    ~Tracked() override { *destroyed_ = true; }

private:
    bool* destroyed_;
};

class RefCounting : public testsupport::EngineTest {};

TEST_F(RefCounting, AutoreleasedObjectLivesUntilTheEndOfTheFrame) {
    bool destroyed = false;
    engine::makeAutoreleased<Tracked>(&destroyed);
    EXPECT_FALSE(destroyed);
    driver.step();
    EXPECT_TRUE(destroyed);
}

TEST_F(RefCounting, AttachedChildOutlivesThePoolAndGoesWithItsParent) {
    bool destroyed = false;
    Node* parent = Node::create();
    parent->addChild(engine::makeAutoreleased<Tracked>(&destroyed));
    scene()->addChild(parent);
    driver.step(3);
    EXPECT_FALSE(destroyed);
    // After the steps the scene holds the parent alone, so detaching it destroys it at once, and
    // the child with it.
    parent->removeFromParent();
    EXPECT_TRUE(destroyed);
}

TEST_F(RefCounting, RefPtrKeepsObjectAliveAndReleasesOnReset) {
    bool destroyed = false;
    RefPtr<Tracked> held(engine::makeAutoreleased<Tracked>(&destroyed));
    // One reference belongs to the pool and one to the handle; the step below takes away the
    // pool's.
    EXPECT_EQ(held->referenceCount(), 2u);
    driver.step();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(held->referenceCount(), 1u);
    RefPtr<Tracked> copy = held;
    held.reset();
    EXPECT_FALSE(destroyed);
    copy = nullptr;
    EXPECT_TRUE(destroyed);
}

TEST_F(RefCounting, PoolDrainsObjectsAutoreleasedByDestructorsOfDrainedOnes) {
    struct Chained : Node {
        bool* destroyed;
        explicit Chained(bool* d) : destroyed(d) {}
        // The flag is passed on to a second object, so it turns true when that one dies, not when
        // Chained does. The new object enters the pool while drain() is still working, and a
        // single drain() has to take it too.
        ~Chained() override { engine::makeAutoreleased<Tracked>(destroyed); }
    };
    bool destroyed = false;
    engine::makeAutoreleased<Chained>(&destroyed);
    ReleasePool::instance().drain();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(ReleasePool::instance().size(), 0u);
}

TEST_F(RefCounting, HoldingOrPoolingAnObjectDuringItsDestructorDoesNotReleaseItAgain) {
    // Clean-up paths that hold, or hand to the pool, whatever they touch.
    struct TouchedWhileDying : Node {
        // A count instead of a flag, because a second destruction would leave a flag unchanged.
        int* destructions;
        bool pool;
        TouchedWhileDying(int* d, bool p) : destructions(d), pool(p) {}
        ~TouchedWhileDying() override {
            ++*destructions;
            if (pool) {
                autorelease();
            } else {
                // The handle raises the count and drops it again inside the destructor; treating
                // that drop as the last release would delete the object twice.
                RefPtr<Node> self(this);
            }
        }
    };
    for (bool pool : {false, true}) {
        SCOPED_TRACE(pool ? "autoreleased" : "held");
        int destructions = 0;
        RefPtr<TouchedWhileDying> held(new TouchedWhileDying(&destructions, pool));
        held->release();  // the creator's reference; the handle keeps the last one
        held.reset();
        // In the pooled case an entry left behind by the destructor would now point to freed
        // memory, so the drain has to come before the count is checked.
        ReleasePool::instance().drain();
        EXPECT_EQ(destructions, 1);
    }
}

}  // namespace
