// Callbacks that change the tree, the schedules or the scene under the code
// that is calling them: the object stays alive until its callback returns and
// nothing is skipped or visited twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/CompositeActions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/InstantActions.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "tests/support/FrameDriver.h"

namespace {

using namespace engine;

// Notes its destruction and what it saw.
class Probe : public Node {
public:
    // The log is set after construction, and the destructor writes to it, so it has to outlive the
    // probe.
    static Probe* make(std::vector<std::string>* log, const std::string& name) {
        auto* p = createNode<Probe>();
        p->log = log;
        p->name = name;
        return p;
    }
    ~Probe() override { log->push_back(name + " gone"); }
    // The hook runs last, when the base class has already entered the node and the log has its
    // line. Whatever the hook causes is therefore logged after "enter".
    void onEnter() override {
        Node::onEnter();
        log->push_back(name + " enter");
        if (onEnterDo) onEnterDo();
    }
    void onExit() override {
        // A node that was not entered logs no exit and runs no hook, so an "exit" line in the log
        // proves that the node was running.
        if (!isRunning()) return;
        Node::onExit();
        log->push_back(name + " exit");
        if (onExitDo) onExitDo();
    }
    void update(float) override {
        log->push_back(name + " update");
        if (onUpdate) onUpdate();
    }
    std::vector<std::string>* log = nullptr;
    std::string name;
    // These closures are stored in the node they act on. If a hook got its own node freed too
    // early, the running closure would be destroyed along with it.
    std::function<void()> onEnterDo, onExitDo, onUpdate;
};

class SafeMutation : public testsupport::EngineTest {
protected:
    std::vector<std::string> log;
};

TEST_F(SafeMutation, NodeRemovingItselfInItsOwnCallActionLivesUntilTheCallReturns) {
    Probe* p = Probe::make(&log, "p");
    scene()->addChild(p);
    bool after = false;
    // The first call detaches the node that runs the sequence, then reads its name. Detaching also
    // stops the node's actions, so the second call must not follow even though the sequence had
    // not finished.
    p->runAction(Sequence::create({Call::create([&] {
                                       p->removeFromParent();
                                       log.push_back(p->name + " still here");
                                   }),
                                   Call::create([&] { after = true; })}));
    driver.step();
    // The exit happens inside removeFromParent(), while the destruction waits until the callback
    // has returned, which puts "still here" between the two.
    EXPECT_EQ(log, (std::vector<std::string>{"p enter", "p exit", "p still here", "p gone"}));
    EXPECT_FALSE(after);
}

TEST_F(SafeMutation, NodeRemovingItsParentInItsOwnCallActionFreesBothAfterwards) {
    Probe* parent = Probe::make(&log, "parent");
    Probe* child = Probe::make(&log, "child");
    parent->addChild(child);
    scene()->addChild(parent);
    child->runAction(Call::create([&] {
        parent->removeFromParent();
        // Touches the child after its parent has left the tree, so the running action has to keep
        // its own node alive even when an ancestor is what gets removed.
        child->setPosition({1, 1});
    }));
    driver.step();
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    ASSERT_GE(log.size(), 2u);
    // The parent is logged first because the body of a derived destructor runs before the base
    // class lets go of the children.
    EXPECT_EQ(log[log.size() - 2], "parent gone");
    EXPECT_EQ(log.back(), "child gone");
}

TEST_F(SafeMutation, NodeDestroyingItselfInItsOwnUpdateFinishesTheUpdate) {
    Probe* a = Probe::make(&log, "a");
    Probe* b = Probe::make(&log, "b");
    scene()->addChild(a);
    scene()->addChild(b);
    driver.step();  // the release pool lets go of both
    a->scheduleUpdate();
    b->scheduleUpdate();
    a->onUpdate = [&] {
        a->removeFromParent();
        log.push_back(a->name + " returns");
    };
    driver.step(2);
    // In the first step a updates, leaves and is freed before b has its turn, so it is held for
    // its own callback and not until the frame ends. Its removal must not make the loop pass over
    // b, which updates in both steps.
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "b enter", "a update", "a exit", "a returns", "a gone",
                                             "b update", "b update"}));
}

TEST_F(SafeMutation, UpdateRemovingALaterNodeSkipsItAndAddingOneWaitsForTheNextStep) {
    Probe* a = Probe::make(&log, "a");
    Probe* b = Probe::make(&log, "b");
    scene()->addChild(a);
    scene()->addChild(b);
    driver.step();  // the release pool lets go of both
    a->scheduleUpdate();
    b->scheduleUpdate();
    bool once = false;
    a->onUpdate = [&] {
        // exchange() returns the old value: false on the first update, which goes on, and true on
        // later ones, which stop here. Without it the second update would use b after it was
        // freed.
        if (std::exchange(once, true)) return;
        b->removeFromParent();
        Probe* c = Probe::make(&log, "c");
        scene()->addChild(c);
        c->scheduleUpdate();
    };
    driver.step();
    // b was scheduled for this step but is freed before its turn, so it has no "update" line. c
    // enters at once, yet its first update comes only in the next step.
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "b enter", "a update", "b exit", "b gone", "c enter"}));
    log.clear();
    driver.step();
    EXPECT_EQ(log, (std::vector<std::string>{"a update", "c update"}));
}

TEST_F(SafeMutation, OnExitRemovingASiblingDuringRemoveAllChildrenVisitsEachOnce) {
    Probe* a = Probe::make(&log, "a");
    Probe* b = Probe::make(&log, "b");
    Probe* c = Probe::make(&log, "c");
    for (Probe* p : {a, b, c}) scene()->addChild(p);
    // Takes a sibling out of the same child list that removeAllChildren() is working through.
    c->onExitDo = [&] { a->removeFromParent(); };
    driver.step();  // the release pool lets go of all three
    log.clear();
    scene()->removeAllChildren();
    // Removal starts from the last child. c exits, and its hook removes a, which is freed on the
    // spot; c itself is freed only when its exit has finished. The walk then goes on with b and
    // must not come to a again, although the list became shorter by two entries.
    EXPECT_EQ(log, (std::vector<std::string>{"c exit", "a exit", "a gone", "c gone", "b exit", "b gone"}));
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(SafeMutation, OnEnterRemovingALaterSiblingDoesNotEnterIt) {
    // The holder stays outside the scene during the step below, so this handle is what keeps it
    // alive when the pool lets go.
    RefPtr<Node> holder(Node::create());
    Probe* a = Probe::make(&log, "a");
    Probe* b = Probe::make(&log, "b");
    holder->addChild(a);
    holder->addChild(b);
    driver.step();  // the release pool lets go of both
    // Set before the holder joins the scene, because it is the joining that enters a and then
    // would enter b.
    a->onEnterDo = [&] { b->removeFromParent(); };
    scene()->addChild(holder.get());
    // b is freed without an "exit" line, since it had not been entered when a removed it.
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "b gone"}));
}

TEST_F(SafeMutation, HeldDrawingOrderWalkSurvivesListenersThatDestroyNodes) {
    Probe* a = Probe::make(&log, "a");
    Probe* b = Probe::make(&log, "b");
    a->addChild(b);
    scene()->addChild(a);
    driver.step();
    // Each entry is a counted reference, so a node taken out of the tree during the walk can still
    // be visited.
    std::vector<RefPtr<Node>> order;
    Node::collectInDrawingOrder(*scene(), order);
    ASSERT_EQ(order.size(), 3u);
    std::vector<std::string> visited;
    // Going backwards visits the front-most node first: b, then a, then the scene, which is not a
    // Probe and is passed over by the cast.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (auto* p = dynamic_cast<Probe*>(it->get())) visited.push_back(p->name);
        if (it->get() == b) a->removeFromParent();  // the front-most listener drops the whole group
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"b", "a"}));
    // a left the tree while b was being visited, but the list still holds it; clearing the list
    // drops that last reference.
    EXPECT_EQ(std::count(log.begin(), log.end(), "a gone"), 0);
    order.clear();
    EXPECT_EQ(std::count(log.begin(), log.end(), "a gone"), 1);
}

TEST_F(SafeMutation, NodeRemovingItselfInItsOwnInputHandlerLivesUntilTheHandlerReturns) {
    struct Case {
        const char* phase;
        // Sends the whole input sequence that leads to the phase, as a move, an up or a cancel
        // needs a touch that has begun.
        void (*drive)(EventDispatcher&);
    };
    const Case cases[] = {
        {"began", [](EventDispatcher& d) { d.touchDown(1, {5, 5}); }},
        {"moved",
         [](EventDispatcher& d) {
             d.touchDown(1, {5, 5});
             d.touchMove(1, {6, 5});
         }},
        {"ended",
         [](EventDispatcher& d) {
             d.touchDown(1, {5, 5});
             d.touchUp(1, {6, 5});
         }},
        {"cancelled",
         [](EventDispatcher& d) {
             d.touchDown(1, {5, 5});
             d.touchCancel(1);
         }},
        {"pressed", [](EventDispatcher& d) { d.keyPressed(KeyCode::Back); }},
        {"released", [](EventDispatcher& d) { d.keyReleased(KeyCode::Back); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        log.clear();
        Probe* p = Probe::make(&log, "p");
        scene()->addChild(p);
        driver.step();  // the scene holds the only reference
        const std::string phase = c.phase;
        // The handler of `phase` takes its node out of the scene, then still
        // reads it, as a button that closes its own dialog does.
        auto leave = [p, phase](const char* now) {
            if (phase != now) return;
            p->removeFromParent();
            p->log->push_back(p->name + " returns");
        };
        TouchListener touch;
        touch.onBegan = [leave](const Touch&) {
            leave("began");
            // Accepts the touch in all cases; the moved, ended and cancelled ones go on with the
            // same touch id after this.
            return true;
        };
        touch.onMoved = [leave](const Touch&) { leave("moved"); };
        touch.onEnded = [leave](const Touch&) { leave("ended"); };
        touch.onCancelled = [leave](const Touch&) { leave("cancelled"); };
        EventDispatcher::instance().addTouchListener(std::move(touch), p);
        KeyListener key;
        key.onPressed = [leave](KeyCode) { leave("pressed"); };
        key.onReleased = [leave](KeyCode) { leave("released"); };
        EventDispatcher::instance().addKeyListener(std::move(key), p);
        c.drive(EventDispatcher::instance());
        // The same four lines are expected for every phase: the node exits inside the handler and
        // is freed after it, before the input call returns to the test.
        EXPECT_EQ(log, (std::vector<std::string>{"p enter", "p exit", "p returns", "p gone"}));
        // The began and moved cases leave touch 1 down, and the next case presses the same id
        // again.
        EventDispatcher::instance().cancelAllTouches();
    }
}

TEST_F(SafeMutation, SceneReplacingItselfFromAnActionOrATimerSwapsAtTheEndOfTheStep) {
    Probe* first = Probe::make(&log, "first");
    auto* sceneA = Scene::create();
    sceneA->addChild(first);
    Director::instance().replaceScene(sceneA);
    driver.step();
    // The new scene is asked for while the old one is still running this action. Swapping at once
    // would log "first exit" before "action returns".
    first->runAction(Call::create([&] {
        Director::instance().replaceScene(Scene::create());
        log.push_back("action returns");
    }));
    driver.step();
    // The old scene may be freed by now, so its pointer is compared but not followed.
    EXPECT_NE(Director::instance().getRunningScene(), sceneA);
    EXPECT_EQ(log, (std::vector<std::string>{"first enter", "action returns", "first exit", "first gone"}));

    log.clear();
    Probe* second = Probe::make(&log, "second");
    Director::instance().getRunningScene()->addChild(second);
    second->scheduleOnce(
        "go",
        [&](float) {
            // With a duration the old scene leaves through a transition, so its exit comes some
            // frames later instead of at the end of this step.
            Director::instance().replaceScene(Scene::create(), 0.2f);
            log.push_back("timer returns");
        },
        0);
    // The last test completes a one-second move in 60 steps, so 20 steps cover at least a third of
    // a second, enough for the 0.2 second transition to finish.
    driver.step(20);
    EXPECT_EQ(log, (std::vector<std::string>{"second enter", "timer returns", "second exit", "second gone"}));
    EXPECT_FALSE(Director::instance().isInTransition());
}

TEST_F(SafeMutation, ActionStoppingAnotherNodesActionsThatComeLaterInTheFrameSkipsThem) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene()->addChild(a);
    scene()->addChild(b);
    // a's action was started first and gets its turn first, so b's move is stopped in the very
    // frame in which it would have begun.
    a->runAction(Call::create([&] { b->stopAllActions(); }));
    b->runAction(MoveBy::create(1, {60, 0}));
    driver.step(3);
    // An exact comparison works because the move must not have advanced at all, not even by one
    // frame.
    EXPECT_EQ(b->getPositionX(), 0);
}

TEST_F(SafeMutation, ActionDestroyingAnotherActionsNodeBeforeItsTurnIsSafe) {
    Node* a = Node::create();
    Probe* b = Probe::make(&log, "b");
    scene()->addChild(a);
    scene()->addChild(b);
    a->runAction(Call::create([&] { b->removeFromParent(); }));
    // This action has no end of its own, so it stops only because its node goes away.
    b->runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0})));
    driver.step(3);
    EXPECT_EQ(log.back(), "b gone");
}

TEST_F(SafeMutation, NodeDestroyedWithoutCleanupTakesItsSchedulesAndActionsAlong) {
    struct Case {
        const char* what;
        // Receives the counter by reference, as the callbacks keep raising it in later frames.
        std::function<void(Probe&, int& fired)> arrange;
    } cases[] = {
        {"update",
         [](Probe& p, int& fired) {
             p.onUpdate = [&fired] { ++fired; };
             p.scheduleUpdate();
         }},
        {"timer", [](Probe& p, int& fired) { p.schedule("tick", [&fired](float) { ++fired; }); }},
        {"action",
         [](Probe& p, int& fired) {
             p.runAction(
                 RepeatForever::create(Sequence::create({Call::create([&fired] { ++fired; }), Delay::create(0.02f)})));
         }},
        {"all, paused and resumed",
         [](Probe& p, int& fired) {
             p.schedule("tick", [&fired](float) { ++fired; });
             p.runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0})));
             // Pausing and resuming touches the entries of both the timer and the action, which
             // must still be found and dropped when the node dies.
             p.pause();
             p.resume();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        int fired = 0;
        Probe* p = Probe::make(&log, "p");
        scene()->addChild(p);
        c.arrange(*p, fired);
        driver.step(2);
        // Proves that the callbacks were running before the removal, without which the unchanged
        // count below would mean nothing.
        EXPECT_GT(fired, 0);
        // The parent held the only reference: without cleanup the node goes
        // with everything it had scheduled or running.
        p->removeFromParent(false);
        EXPECT_EQ(log.back(), "p gone");
        const int before = fired;
        // An entry that survived its node would be called in these steps, reaching freed memory or
        // raising the count.
        driver.step(3);
        EXPECT_EQ(fired, before);
    }
}

TEST_F(SafeMutation, CallbackHoldingTheLastReferenceToAScheduledNodeMayBeDroppedFromAnywhere) {
    struct Case {
        const char* what;
        std::function<void(Node& holder)> drop;  // run between frames
        bool fromInside;                         // the timer drops itself instead
    } cases[] = {
        {"unscheduled between frames", [](Node& holder) { holder.unschedule("hold"); }, false},
        {"holder cleaned up", [](Node& holder) { holder.removeFromParent(); }, false},
        {"unscheduled from its own callback", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        RefPtr<Node> holder(Node::create());
        scene()->addChild(holder.get());
        int ownedRuns = 0;
        RefPtr<Probe> owned(Probe::make(&log, "owned"));
        scene()->addChild(owned.get());
        owned->onUpdate = [&ownedRuns] { ++ownedRuns; };
        owned->scheduleUpdate();
        owned->schedule("own", [&ownedRuns](float) { ++ownedRuns; });
        owned->runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0})));
        Node* self = holder.get();
        // The copy in keep is a counted reference owned by the timer's closure, so dropping the
        // timer drops the node. self is a plain pointer, because a counted one would let the
        // holder's own timer keep the holder alive.
        holder->schedule("hold", [keep = owned, self, inside = c.fromInside](float) {
            // Unscheduling here gives up the closure that is running, and with it the owned node,
            // whose update, timer and action are themselves registered. The scheduler has to put
            // off that destruction or cope with it in the middle of its pass.
            if (inside) self->unschedule("hold");
        });
        // From here the callback holds the owned node alone.
        owned->removeFromParent(false);
        owned.reset();
        // Lets the pool give up its reference as well, and in the third case also runs the
        // callback that drops itself.
        driver.step();
        if (c.drop) c.drop(*holder);
        driver.step(2);
        EXPECT_EQ(std::count(log.begin(), log.end(), "owned gone"), 1);
        const int runs = ownedRuns;
        // The node is gone, so further frames must not reach its update or its "own" timer.
        driver.step(2);
        EXPECT_EQ(ownedRuns, runs);
        // In the second case the holder has already left the scene; the handle still keeps it
        // valid for this call.
        holder->removeFromParent();
    }
}

TEST_F(SafeMutation, LongRunsOfStartingAndStoppingBetweenFramesLeaveTheOtherEntriesRunning) {
    Probe* kept = Probe::make(&log, "kept");
    scene()->addChild(kept);
    int updates = 0;
    int ticks = 0;
    kept->onUpdate = [&updates] { ++updates; };
    kept->scheduleUpdate();
    kept->schedule("tick", [&ticks](float) { ++ticks; });
    kept->runAction(MoveBy::create(1, {60, 0}));
    // Half of the one-second move is done when the churn starts, so the kept entries are tested in
    // mid-course and not just at their start.
    driver.step(30);
    std::vector<Node*> churn;
    // No frame runs inside this loop, so 300 updates, timers and actions start and stop with no
    // step in between to tidy up after them.
    for (int i = 0; i < 300; ++i) {
        Node* n = Node::create();
        scene()->addChild(n);
        n->scheduleUpdate();
        n->schedule("t", [](float) {});
        Action* move = n->runAction(MoveBy::create(1, {1, 0}));
        n->unschedule("t");
        n->stopAction(move);
        n->unscheduleUpdate();
        // Half of the nodes leave and 150 stay in the scene with nothing scheduled, so entries are
        // given up both by nodes that go and by nodes that remain.
        if (i % 2 == 0) n->removeFromParent();
    }
    driver.step(30);
    // 30 steps before the churn and 30 after it: a lower count would mean a kept entry was lost
    // with the stopped ones, a higher one that it was called twice in a frame.
    EXPECT_EQ(updates, 60);
    EXPECT_EQ(ticks, 60);
    // The position is built up from float steps, hence the tolerance. The finished move must also
    // have left the list of running actions, while the timer, which has no end, stays.
    EXPECT_NEAR(kept->getPositionX(), 60, 1e-3);
    EXPECT_TRUE(kept->isScheduled("tick"));
    EXPECT_EQ(kept->getNumberOfRunningActions(), 0u);
}

}  // namespace
