/*
 * Feeds touches, keys and typed text into the EventDispatcher and compares the order in which
 * listeners hear of them. A touch goes first to negative fixed priorities, then to listeners tied
 * to nodes in reverse drawing order, then to positive priorities. A listener that returns true
 * from onBegan claims the touch and gets its later phases; a swallowing claimer stops it from
 * going further. Most tests build nodes in the running scene, register logging listeners, send
 * events and compare the log. The listeners write into the fixture's log, so the fixture has to
 * outlive their use.
 */
#include "engine/EventDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "tests/support/FrameDriver.h"

namespace {

using engine::EventDispatcher;
using engine::KeyCode;
using engine::Node;
using engine::Point;
using engine::Touch;
using engine::TouchListener;

class Dispatch : public testsupport::EngineTest {
protected:
    static EventDispatcher& d() { return EventDispatcher::instance(); }

    Node* node(Node* parent, int z) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }
    // A listener that logs every phase under `name` and claims when `claim`.
    TouchListener logger(const std::string& name, bool claim, bool swallow) {
        // The callbacks copy the name and the claim flag, since they run long after this call has
        // returned. With claim false only the "began" entry can appear, because the later phases
        // go to claimers.
        TouchListener l;
        l.swallowTouches = swallow;
        l.onBegan = [this, name, claim](const Touch&) {
            log.push_back(name + ".began");
            return claim;
        };
        l.onMoved = [this, name](const Touch&) { log.push_back(name + ".moved"); };
        l.onEnded = [this, name](const Touch&) { log.push_back(name + ".ended"); };
        l.onCancelled = [this, name](const Touch&) { log.push_back(name + ".cancelled"); };
        return l;
    }
    // Presses and lifts touch 1 at one point without a move, which leaves the id free for the next
    // tap.
    void tap(Point p = {10, 10}) {
        d().touchDown(1, p);
        d().touchUp(1, p);
    }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(Dispatch, SceneGraphListenersAreAskedInReverseDrawingOrder) {
    // Drawing order: back, (parent's negative child), parent, front, front's child.
    Node* back = node(scene(), -1);
    Node* parent = node(scene(), 0);
    Node* under = node(parent, -5);
    Node* front = node(scene(), 0);
    Node* top = node(front, 2);
    Node* sameZLater = node(scene(), 0);  // same z as front, inserted later: drawn after it
    const std::pair<Node*, const char*> nodes[] = {{back, "back"},   {parent, "parent"}, {under, "under"},
                                                   {front, "front"}, {top, "top"},       {sameZLater, "later"}};
    for (const auto& [n, name] : nodes) d().addTouchListener(logger(name, false, false), n);
    tap();
    // Order values compare siblings only. "under" has -5 and "back" has -1, yet "under" is asked
    // earlier, because it is drawn with its parent and the parent comes after "back".
    EXPECT_EQ(log, (Log{"later.began", "top.began", "front.began", "parent.began", "under.began", "back.began"}));
}

TEST_F(Dispatch, FixedPrioritiesSurroundTheSceneGraphLowestFirst) {
    Node* a = node(scene(), 0);
    // Registered first but expected last: the priority decides, not the order of registration.
    d().addTouchListener(logger("fixed3", false, false), 3);
    d().addTouchListener(logger("graph", false, false), a);
    d().addTouchListener(logger("fixed-1", false, false), -1);
    d().addTouchListener(logger("fixed1", false, false), 1);
    d().addTouchListener(logger("fixed-7", false, false), -7);
    tap();
    EXPECT_EQ(log, (Log{"fixed-7.began", "fixed-1.began", "graph.began", "fixed1.began", "fixed3.began"}));
}

TEST_F(Dispatch, ClaimersGetMovesAndEndsAndASwallowingClaimerHidesTheTouch) {
    Node* below = node(scene(), 0);
    Node* middle = node(scene(), 1);
    Node* above = node(scene(), 2);
    d().addTouchListener(logger("below", true, false), below);
    d().addTouchListener(logger("middle", true, true), middle);
    d().addTouchListener(logger("above", true, false), above);
    d().addTouchListener(logger("ignorer", false, false), node(scene(), 3));
    d().touchDown(1, {5, 5});
    d().touchMove(1, {6, 5});
    d().touchUp(1, {7, 5});
    // "ignorer" is asked first but does not claim, so it hears nothing more. "above" claims
    // without swallowing and lets the touch pass on to "middle", which swallows it; "below" is not
    // even asked.
    EXPECT_EQ(log, (Log{"ignorer.began", "above.began", "middle.began", "above.moved", "middle.moved", "above.ended",
                        "middle.ended"}));
}

TEST_F(Dispatch, TouchCarriesItsStartAndCurrentLocation) {
    std::vector<Touch> seen;
    TouchListener l;
    l.onBegan = [&](const Touch& t) {
        // Stores a copy at each phase, so the three entries show the touch as it was at that
        // moment.
        seen.push_back(t);
        return true;
    };
    l.onMoved = [&](const Touch& t) { seen.push_back(t); };
    l.onEnded = [&](const Touch& t) { seen.push_back(t); };
    d().addTouchListener(l, node(scene(), 0));
    d().touchDown(4, {10, 20});
    d().touchMove(4, {15, 22});
    d().touchUp(4, {30, 40});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].startLocation, Point(10, 20));
    EXPECT_EQ(seen[1].location, Point(15, 22));
    EXPECT_EQ(seen[2].startLocation, Point(10, 20));
    EXPECT_EQ(seen[2].location, Point(30, 40));
    // The previous location is that of the event before, here the move to (15, 22), while the
    // start location stays at (10, 20) throughout.
    EXPECT_EQ(seen[2].previousLocation, Point(15, 22));
    EXPECT_EQ(seen[2].id, 4);
    EXPECT_FALSE(d().isTouchActive(4));
}

TEST_F(Dispatch, ButtonAboveATableWideFixedPriorityOneListenerSwallowsItsTouches) {
    Node* button = node(scene(), 5);
    button->setPosition({100, 100});
    button->setContentSize({50, 50});
    int buttonClicks = 0;
    TouchListener b;
    b.swallowTouches = true;
    // The button claims only touches that fall inside its own rectangle, so a touch elsewhere goes
    // on to the listeners after it.
    b.onBegan = [&](const Touch& t) {
        const Point p = button->convertToNodeSpace(t.location);
        return engine::Rect(0, 0, 50, 50).contains(p);
    };
    b.onEnded = [&](const Touch&) { ++buttonClicks; };
    d().addTouchListener(b, button);
    // Priority 1 is positive, so this listener is asked after the scene graph. The button at (120,
    // 120) swallows the first tap before the table hears of it; the second tap misses the button
    // and reaches the table.
    d().addTouchListener(logger("table", true, false), 1, scene());
    tap({120, 120});
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_TRUE(log.empty());
    tap({300, 300});
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(log, (Log{"table.began", "table.ended"}));
}

TEST_F(Dispatch, PausedNodesAreSkippedForTouchesAndKeys) {
    Node* n = node(scene(), 0);
    d().addTouchListener(logger("touch", true, false), n);
    engine::KeyListener k;
    k.onReleased = [&](KeyCode key) { log.push_back(key == KeyCode::Back ? "back" : "other"); };
    d().addKeyListener(k, n);
    // Pausing skips the listeners but keeps them registered, so after resume() the same ones
    // answer again without being added anew.
    n->pause();
    tap();
    d().keyReleased(KeyCode::Back);
    EXPECT_TRUE(log.empty());
    n->resume();
    tap();
    d().keyReleased(KeyCode::Back);
    EXPECT_EQ(log, (Log{"touch.began", "touch.ended", "back"}));
}

TEST_F(Dispatch, RemovingOrDestroyingANodeDropsItsListeners) {
    Node* kept = node(scene(), 0);
    Node* removed = node(scene(), 1);
    d().addTouchListener(logger("kept", false, false), kept);
    d().addTouchListener(logger("removed", false, false), removed);
    d().addKeyListener({}, removed);
    d().removeListenersForNode(removed);
    EXPECT_FALSE(d().hasListenersForNode(removed));
    {
        // This reference becomes the last one once the scene and the release pool have let go. The
        // listener stays registered while the node lives, even outside the scene, and goes when
        // the node is destroyed at the end of the block.
        engine::RefPtr<Node> doomed(Node::create());
        scene()->addChild(doomed.get(), 2);
        d().addTouchListener(logger("doomed", false, false), doomed.get());
        doomed->removeFromParent();
        driver.step();  // the release pool lets go of the factory's reference
        EXPECT_TRUE(d().hasListenersForNode(doomed.get()));
    }
    // Of the four listeners registered only "kept" is left: two went with removeListenersForNode
    // and one with its node.
    EXPECT_EQ(d().listenerCount(), 1u);
    tap();
    EXPECT_EQ(log, (Log{"kept.began"}));
}

TEST_F(Dispatch, ANodeThatOnlyHearsKeysTakesNoTouches) {
    Node* keys = node(scene(), 0);
    Node* touches = node(scene(), 1);
    // A listener without callbacks still counts as registered, which is enough for these queries.
    d().addKeyListener({}, keys);
    const engine::ListenerId id = d().addTouchListener(logger("touch", false, false), touches);
    EXPECT_TRUE(d().hasListenersForNode(keys));
    EXPECT_FALSE(d().hasTouchListenersForNode(keys));
    EXPECT_TRUE(d().hasTouchListenersForNode(touches));
    d().removeListener(id);
    EXPECT_FALSE(d().hasTouchListenersForNode(touches));
}

TEST_F(Dispatch, ListenersAddedOrRemovedDuringADispatchTakeEffectAfterIt) {
    Node* front = node(scene(), 1);
    Node* back = node(scene(), 0);
    engine::ListenerId backId = 0;
    TouchListener l = logger("front", false, false);
    // Replaces the logger's callback to change the listener list in the middle of a dispatch.
    // backId is captured by reference because it gets its value only after this listener has been
    // added.
    l.onBegan = [&](const Touch&) {
        log.push_back("front.began");
        d().removeListener(backId);
        d().addTouchListener(logger("added", false, false), -1);
        return false;
    };
    d().addTouchListener(l, front);
    backId = d().addTouchListener(logger("back", false, false), back);
    d().touchDown(1, {1, 1});
    // The removed listener still hears this touch, and the added one does not, although its
    // priority of -1 would put it first.
    EXPECT_EQ(log, (Log{"front.began", "back.began"}));
    log.clear();
    // Uses a second id, since touch 1 is still down. The changes made during the first dispatch
    // now hold: "added" is asked first and "back" is gone.
    d().touchDown(2, {1, 1});
    EXPECT_EQ(log.front(), "added.began");
    EXPECT_EQ(std::count(log.begin(), log.end(), "back.began"), 0);
}

TEST_F(Dispatch, NothingIsDeliveredDuringATransitionOrOutsideTheRunningScene) {
    d().addTouchListener(logger("old", true, false), node(scene(), 0));
    engine::Scene* next = engine::Scene::create();
    // The node belongs to a scene that is not running yet, so its listener is registered but must
    // stay silent until that scene has taken over.
    d().addTouchListener(logger("offstage", true, false), node(next, 0));
    engine::Director::instance().replaceScene(next, 0.5f);
    driver.step();
    ASSERT_TRUE(engine::Director::instance().isInTransition());
    tap();
    EXPECT_TRUE(log.empty());
    // 0.6 s covers the rest of the 0.5 s fade, after which the new scene hears touches and the old
    // one no longer does.
    driver.stepSeconds(0.6);
    ASSERT_FALSE(engine::Director::instance().isInTransition());
    tap();
    EXPECT_EQ(log, (Log{"offstage.began", "offstage.ended"}));
}

TEST_F(Dispatch, TouchLiftedDuringATransitionIsCancelledAndLeavesRoomForLaterTouches) {
    d().addTouchListener(logger("old", true, false), node(scene(), 0));
    engine::Scene* next = engine::Scene::create();
    d().addTouchListener(logger("new", true, false), node(next, 0));
    // Holds as many touches as the dispatcher can track. If a touch lifted during the fade kept
    // its place, there would be no room for the new one at the end.
    const int held = static_cast<int>(EventDispatcher::kMaxTouches);
    for (int id = 1; id <= held; ++id) d().touchDown(id, {1, 1});
    engine::Director::instance().replaceScene(next, 0.5f);
    driver.step();
    for (int id = 1; id <= held; ++id) {
        d().touchMove(id, {2, 2});
        d().touchUp(id, {2, 2});
        EXPECT_FALSE(d().isTouchActive(id)) << id;
    }
    // Each held touch reaches its claimer as one cancel, and the move and the lift sent during the
    // fade are not passed on as such.
    EXPECT_EQ(std::count(log.begin(), log.end(), "old.cancelled"), held);
    EXPECT_EQ(std::count(log.begin(), log.end(), "old.ended") + std::count(log.begin(), log.end(), "old.moved"), 0);
    driver.stepSeconds(0.6);
    log.clear();
    d().touchDown(held + 1, {1, 1});
    d().touchUp(held + 1, {1, 1});
    EXPECT_EQ(log, (Log{"new.began", "new.ended"}));
}

// Notes its entry into the running scene and its destruction.
class Marker : public Node {
public:
    // The log has to outlive the node, because the destructor still writes to it.
    Marker(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    ~Marker() override { log_->push_back(name_ + " gone"); }
    void onEnter() override {
        Node::onEnter();
        log_->push_back(name_ + " enter");
    }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

TEST_F(Dispatch, SceneReplacingItselfFromATouchOrKeyCallbackChangesScreensOnce) {
    // Two events are sent before the next step. A touch that starts a fade blocks the second
    // touch, so one call is handled; keys still arrive during a fade, and without a fade both
    // events come before the swap. In those cases the second request replaces the first, and next1
    // is destroyed without entering.
    struct Case {
        bool byKey;
        float fade;
        int handled;  // a second tap during the fade is never delivered
        // The place of "next1 gone" depends on the length of the change. At once, next2 enters
        // within the same step, before the release pool lets go of next1. With a fade, next1 goes
        // at the end of the first step, long before next2 enters at the halfway point.
        Log expected;
    } cases[] = {
        {false, 0.5f, 1, {"next1 enter", "old gone", "next1 gone"}},
        {false, 0.f, 2, {"next2 enter", "old gone", "next1 gone", "next2 gone"}},
        {true, 0.5f, 2, {"next1 gone", "next2 enter", "old gone", "next2 gone"}},
        {true, 0.f, 2, {"next2 enter", "old gone", "next1 gone", "next2 gone"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.byKey ? "key" : "touch") + (c.fade > 0 ? " with fade" : " at once"));
        log.clear();
        auto* old = engine::Scene::create();
        auto* marker = engine::makeAutoreleased<Marker>(&log, "old");
        old->addChild(marker);
        engine::Director::instance().replaceScene(old);
        driver.step();
        // Drops the entry of the old scene's own marker and, from the second case on, what the
        // swap to that scene logged.
        log.clear();
        int handled = 0;
        auto leave = [&] {
            auto* next = engine::Scene::create();
            // Counts the call and names the scene in one go, so the log tells which request made
            // it.
            next->addChild(engine::makeAutoreleased<Marker>(&log, "next" + std::to_string(++handled)));
            engine::Director::instance().replaceScene(next, c.fade);
        };
        TouchListener l;
        l.onBegan = [](const Touch&) { return true; };
        l.onEnded = [&](const Touch&) { leave(); };
        d().addTouchListener(l, marker);
        engine::KeyListener k;
        k.onReleased = [&](KeyCode) { leave(); };
        d().addKeyListener(k, marker);
        for (int i = 0; i < 2; ++i) c.byKey ? d().keyReleased(KeyCode::Back) : tap();
        driver.stepSeconds(1.0);
        EXPECT_EQ(handled, c.handled);
        // Swaps in an empty scene so that the last remaining scene is destroyed and its "gone"
        // entry is in the log before the comparison.
        engine::Director::instance().replaceScene(engine::Scene::create());
        driver.step();
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(Dispatch, CancelReachesClaimersAndEndsTheTouch) {
    d().addTouchListener(logger("a", true, false), node(scene(), 0));
    d().touchDown(3, {1, 1});
    d().touchCancel(3);
    d().touchUp(3, {1, 1});
    // The cancel ends the touch, so the lift sent afterwards with the same id finds nothing to
    // deliver.
    EXPECT_EQ(log, (Log{"a.began", "a.cancelled"}));
}

TEST_F(Dispatch, CancellingEveryTouchFromAMoveEndsTheMoveForTheOtherClaimers) {
    Node* bottom = node(scene(), 0);
    Node* below = node(scene(), 1);
    Node* above = node(scene(), 2);
    d().addTouchListener(logger("bottom", true, false), bottom);
    d().addTouchListener(logger("below", true, false), below);
    TouchListener canceller = logger("above", true, false);
    // Cancels while the move is still being handed out. "below" and "bottom" have claimed the
    // touch but not yet heard the move; they must get the cancel instead of it, not after it.
    canceller.onMoved = [this](const Touch&) {
        log.push_back("above.moved");
        d().cancelAllTouches();
    };
    d().addTouchListener(std::move(canceller), above);
    d().touchDown(1, {5, 5});
    d().touchMove(1, {6, 5});
    d().touchUp(1, {7, 5});
    EXPECT_EQ(log, (Log{"above.began", "below.began", "bottom.began", "above.moved", "above.cancelled",
                        "below.cancelled", "bottom.cancelled"}));
    EXPECT_FALSE(d().isTouchActive(1));
}

// Writes a backspace as "<" and a return as "|", so a single string shows both what arrived and in
// which order.
class Receiver : public engine::TextInputReceiver {
public:
    void insertText(std::string_view t) override { text += t; }
    void deleteBackward() override { text += "<"; }
    void returnPressed() override { text += "|"; }
    void focusLost() override { lost = true; }
    std::string text;
    bool lost = false;
};

TEST_F(Dispatch, TypedTextBackspaceAndReturnGoToTheFocusedReceiverOnly) {
    Receiver first, second;
    // Nobody holds the focus yet, so this text is dropped and must not turn up later in the first
    // receiver.
    d().textInput("ignored");
    d().setTextFocus(&first);
    d().textInput("ab");
    d().keyPressed(KeyCode::Backspace);
    d().keyPressed(KeyCode::Enter);
    // Handing the focus to another receiver tells the previous holder that it has lost it.
    d().setTextFocus(&second);
    EXPECT_TRUE(first.lost);
    d().textInput("c");
    d().releaseTextFocus(&first);  // not the holder: no change
    EXPECT_EQ(d().textFocus(), &second);
    // With the focus released by its holder, the "d" typed next goes nowhere. It also leaves no
    // focus on a local object that is about to go out of scope.
    d().releaseTextFocus(&second);
    d().textInput("d");
    EXPECT_EQ(first.text, "ab<|");
    EXPECT_EQ(second.text, "c");
}

}  // namespace
