/*
 * Runs engine actions on nodes frame by frame and checks position, scale, colour, picture and
 * action count after a known number of frames. The fixture's driver advances the engine by 1/60 s
 * for each step, so a duration turns into a frame count: 0.5 s is 30 steps. The tests cover exact
 * end values, leftover time between parts, stopping and restarting from within a callback, shared
 * actions, pausing, easing curves and picture animations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/AssetCatalogue.h"
#include "engine/CompositeActions.h"
#include "engine/Ease.h"
#include "engine/InstantActions.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Tween.h"
#include "tests/support/FrameDriver.h"

namespace {

using namespace engine;

class Actions : public testsupport::EngineTest {
protected:
    // A node has to be in the scene for its actions to advance, so it is added as a child at once.
    Node* node() {
        Node* n = Node::create();
        scene()->addChild(n);
        return n;
    }
};

TEST_F(Actions, MoveEndsExactlyAtItsDurationAndNeverOvershoots) {
    Node* n = node();
    n->runAction(MoveTo::create(0.5f, {300, 100}));
    float lastX = 0;
    for (int frame = 1; frame <= 29; ++frame) {
        driver.step();
        EXPECT_LT(n->getPositionX(), 300) << frame;
        EXPECT_GT(n->getPositionX(), lastX) << frame;
        lastX = n->getPositionX();
    }
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    driver.step();  // 30 frames of 1/60 s = 0.5 s
    EXPECT_EQ(n->getPosition(), Point(300, 100));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// Start values are position (10, 20), scale 2 and rotation 30, so scale by 3 ends at 6 and rotate
// by 4327 at 4357, not wrapped to one turn. Tint by starts from white: 255 - 100 gives 155, and
// 255 - 300 stops at 0. The comparisons use ==, so the last step must set the end value itself and
// not arrive there by adding up small moves.
TEST_F(Actions, EveryTweenLandsExactlyOnItsEndValue) {
    struct Case {
        const char* what;
        std::function<Tween*()> make;
        std::function<bool(const Node&)> atEnd;
    } cases[] = {
        {"move by",
         [] {
             return MoveBy::create(0.3f, {0.1f, -0.7f});
         },
         [](const Node& n) { return n.getPosition() == Point(10.1f, 19.3f); }},
        {"scale to", [] { return ScaleTo::create(0.3f, 0.8f, 1.3f); },
         [](const Node& n) { return n.getScaleX() == 0.8f && n.getScaleY() == 1.3f; }},
        {"scale by", [] { return ScaleBy::create(0.3f, 3.f); }, [](const Node& n) { return n.getScale() == 6.f; }},
        {"rotate to", [] { return RotateTo::create(0.3f, -45.f); },
         [](const Node& n) { return n.getRotation() == -45.f; }},
        {"rotate by", [] { return RotateBy::create(0.3f, 4320.f + 7.f); },
         [](const Node& n) { return n.getRotation() == 4327.f + 30.f; }},
        {"fade out", [] { return FadeOut::create(0.3f); }, [](const Node& n) { return n.getOpacity() == 0; }},
        {"fade to", [] { return FadeTo::create(0.3f, 122); }, [](const Node& n) { return n.getOpacity() == 122; }},
        {"tint to",
         [] {
             return TintTo::create(0.3f, {127, 127, 127});
         },
         [](const Node& n) {
             return n.getColor() == Color3{127, 127, 127};
         }},
        {"tint by", [] { return TintBy::create(0.3f, -100, 0, -300); },
         [](const Node& n) {
             return n.getColor() == Color3{155, 255, 0};
         }},
    };
    for (const auto& c : cases) {
        Node* n = node();
        n->setPosition({10, 20});
        n->setScale(2);
        n->setRotation(30);
        n->runAction(c.make());
        driver.step(17);
        EXPECT_FALSE(c.atEnd(*n)) << c.what;
        driver.step();  // 18 frames = 0.3 s
        EXPECT_TRUE(c.atEnd(*n)) << c.what;
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << c.what;
    }
}

TEST_F(Actions, SequenceCarriesLeftoverTimeIntoTheNextAction) {
    testsupport::FrameDriver slow(0.07f);
    Node* n = node();
    // Each move covers 100 units in 0.1 s. The second step ends the first move after 0.03 s and
    // gives the other 0.04 s to the second, hence y = 40.
    n->runAction(Sequence::create({MoveTo::create(0.1f, {100, 0}), MoveTo::create(0.1f, {100, 100})}));
    slow.step();
    EXPECT_NEAR(n->getPositionX(), 70, 1e-3);
    slow.step();  // 0.14 s: the second move has run 0.04 s
    EXPECT_EQ(n->getPositionX(), 100);
    EXPECT_NEAR(n->getPositionY(), 40, 1e-3);
    slow.step();  // 0.21 s: done, not a frame late
    EXPECT_EQ(n->getPosition(), Point(100, 100));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, LongSequenceRunsEveryPartInOrderAndEndsAtTheSumOfItsParts) {
    // Hides the fixture's driver: each step is now 0.1 s, the length of one move.
    testsupport::FrameDriver driver(0.1f);
    Node* n = node();
    std::vector<int> order;
    std::vector<TimedAction*> parts;
    for (int i = 0; i < 7; ++i) {
        parts.push_back(MoveBy::create(0.1f, {10, 0}));
        // The fourth call is a null part, which the sequence must skip without ending there. i is
        // captured by value because the calls run after the loop is over.
        parts.push_back(i == 3 ? nullptr : Call::create([&order, i] { order.push_back(i); }));
    }
    Action* run = n->runAction(Sequence::create(parts));
    EXPECT_NEAR(static_cast<TimedAction*>(run)->getDuration(), 0.7, 1e-6);
    for (int s = 0; s < 6; ++s) driver.step();
    EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    driver.step();
    EXPECT_NEAR(n->getPositionX(), 70, 1e-3);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 4, 5, 6}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, DelayThenCallFiresOnTheStepThatReachesTheDelay) {
    Node* n = node();
    int calledAt = 0;
    n->runAction(Sequence::create({Delay::create(0.5f), Call::create([&] { calledAt = driver.frames(); })}));
    // Ten steps past the delay would also show a second call, as it would overwrite calledAt.
    driver.step(40);
    EXPECT_EQ(calledAt, 29);  // the 30th step: driver.frames() counts it after the step
}

TEST_F(Actions, SpawnEndsWithItsLongestPartAndKeepsEveryEndState) {
    Node* n = node();
    n->runAction(Parallel::create({MoveTo::create(0.2f, {50, 0}), FadeTo::create(0.5f, 0), nullptr}));
    // 12 steps are 0.2 s, the end of the move. The fade needs 30, so the whole still runs at 29.
    // The null part is ignored.
    driver.step(12);
    EXPECT_EQ(n->getPositionX(), 50);
    EXPECT_GT(n->getOpacity(), 0);
    driver.step(17);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    driver.step();
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, RepeatRunsItsCountAndRepeatForeverKeepsCycling) {
    Node* counted = node();
    Node* forever = node();
    int calls = 0;
    // Three rounds of 0.1 s take 18 of the 60 steps; the rest show that no fourth begins.
    counted->runAction(Repeat::create(Sequence::create({Delay::create(0.1f), Call::create([&] { ++calls; })}), 3));
    forever->runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0})));
    driver.step(60);  // one second
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(counted->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(forever->getPositionX(), 10, 1e-4);
    EXPECT_EQ(forever->getNumberOfRunningActions(), 1u);
}

TEST_F(Actions, StopAllInTheMiddleOfASequenceStopsEverythingWhereItIs) {
    Node* n = node();
    bool called = false;
    n->runAction(Sequence::create({MoveTo::create(0.2f, {60, 0}), Call::create([&] { called = true; })}));
    driver.step(6);
    // 6 of the 12 steps are done, about x = 30; stopping must neither jump to the end nor back to
    // the start.
    const Point reached = n->getPosition();
    n->stopAllActions();
    driver.step(30);
    EXPECT_FALSE(called);
    EXPECT_EQ(n->getPosition(), reached);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, CallThatReplacesItsNodesActionsEndsTheOldSequenceAndStartsTheNewOneNextStep) {
    Node* n = node();
    bool tail = false;
    // The call stops the very sequence it is running in. That sequence must then leave its
    // remaining parts alone, tail included, while the new move stays as the node's one action.
    auto* swap = Call::create([&] {
        n->stopAllActions();
        n->runAction(MoveTo::create(1.f / 6.f, {10, 0}));
    });
    n->runAction(Sequence::create({swap, Call::create([&] { tail = true; }), MoveTo::create(1, {-50, 0})}));
    driver.step();
    EXPECT_FALSE(tail);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    // The new move takes 10 steps of one unit, and its first belongs to the next frame.
    EXPECT_EQ(n->getPositionX(), 0);
    driver.step();
    EXPECT_NEAR(n->getPositionX(), 1, 1e-4);
    driver.step(9);
    EXPECT_EQ(n->getPositionX(), 10);
}

TEST_F(Actions, TaggedActionsAreFoundAndStoppedByTag) {
    Node* n = node();
    // No frame is stepped in this test: actions can be counted, found and stopped by tag as soon
    // as runAction returns.
    Action* blink = n->runAction(RepeatForever::create(Sequence::create({Hide::create(), Show::create()})));
    blink->setTag(7);
    n->runAction(RotateBy::create(1, 90));
    EXPECT_EQ(n->getActionByTag(7), blink);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    n->stopActionByTag(7);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(Actions, OneActionRunOnSeveralNodesRunsAsIndependentCopies) {
    Node* a = node();
    Node* b = node();
    b->setPosition({100, 0});
    Tween* move = MoveBy::create(0.5f, {10, 0});
    // The first run uses the action itself, the second a copy. Code that wants to tag or look up
    // the running action must therefore keep the pointer runAction returns, not the one it passed
    // in.
    Action* first = a->runAction(move);
    Action* second = b->runAction(move);
    EXPECT_EQ(first, move);
    EXPECT_NE(second, move);
    driver.step(30);
    EXPECT_EQ(a->getPositionX(), 10);
    EXPECT_EQ(b->getPositionX(), 110);
}

TEST_F(Actions, OneInnerActionWrappedForSeveralNodesRunsAsIndependentCopies) {
    // Here the same inner action sits in two outer ones, and in some rows twice in one. If they
    // shared its progress, one node would disturb the other's move.
    struct Case {
        const char* what;
        std::function<Action*(DurationAction*)> wrap;
    } cases[] = {
        {"repeat forever", [](DurationAction* a) { return RepeatForever::create(Sequence::create({a})); }},
        {"repeat forever of the same", [](DurationAction* a) { return RepeatForever::create(a); }},
        {"repeat", [](DurationAction* a) { return Repeat::create(a, 3); }},
        {"sequence",
         [](DurationAction* a) {
             return Sequence::create({a, Delay::create(1)});
         }},
        {"sequence twice",
         [](DurationAction* a) {
             return Sequence::create({a, a});
         }},
        {"parallel",
         [](DurationAction* a) {
             return Parallel::create({a, Delay::create(1)});
         }},
        {"parallel twice",
         [](DurationAction* a) {
             return Parallel::create({a, a});
         }},
        {"eased", [](DurationAction* a) { return ease::in(a, 2); }},
    };
    auto move = [] { return MoveBy::create(1, {60, 0}); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Node* alone = node();
        Node* first = node();
        Node* second = node();
        // The wrapper with a move of its own is the yardstick, so no row needs expected numbers,
        // whatever path its wrapper gives.
        alone->runAction(c.wrap(move()));
        DurationAction* shared = move();
        first->runAction(c.wrap(shared));
        second->runAction(c.wrap(shared));
        // 90 frames go past the 60 of the move, so rows with a second round or part reach it.
        for (int frame = 1; frame <= 90; ++frame) {
            driver.step();
            ASSERT_NEAR(first->getPositionX(), alone->getPositionX(), 1e-3) << frame;
            ASSERT_NEAR(second->getPositionX(), alone->getPositionX(), 1e-3) << frame;
        }
        for (Node* n : {alone, first, second}) n->removeFromParent();
    }
}

TEST_F(Actions, SequenceThatRunsItselfAgainFromItsOwnCallStartsWithItsFirstPart) {
    Node* n = node();
    // The call stops the sequence while it runs; this reference keeps it alive so that it can be
    // run again. The lambda captures loop by reference, so the sequence does not own itself.
    RefPtr<Sequence> loop;
    int calls = 0;
    // Three runs, each ending in a call that starts the next.
    loop = Sequence::create({MoveBy::create(0.5f, {30, 0}), Call::create([&] {
                                 if (++calls == 3) return;
                                 n->stopAllActions();
                                 n->runAction(loop.get());
                             })});
    n->runAction(loop.get());
    driver.step(30);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    // The new run takes its first step in the next frame, with the move.
    driver.step();
    EXPECT_NEAR(n->getPositionX(), 31, 1e-3);
    // 90 steps in all, three runs of 30. The third call returns early and the sequence ends.
    driver.step(59);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(n->getPositionX(), 90, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, ActionsWaitUntilTheNodeRunsAndStandStillWhilePaused) {
    RefPtr<Node> n(Node::create());
    n->runAction(MoveTo::create(0.5f, {30, 0}));
    // Steps before the node enters the scene must not use up the move's time: after 15 of its 30
    // steps in the scene, x is 15.
    driver.step(10);
    EXPECT_EQ(n->getPositionX(), 0);
    scene()->addChild(n.get());
    driver.step(15);
    EXPECT_NEAR(n->getPositionX(), 15, 1e-3);
    n->pause();
    driver.step(30);
    EXPECT_NEAR(n->getPositionX(), 15, 1e-3);
    n->resume();
    driver.step(15);
    EXPECT_EQ(n->getPositionX(), 30);
}

TEST_F(Actions, PauseRecursiveReachesChildrenAndPlainPauseDoesNot) {
    Node* parent = node();
    Node* child = Node::create();
    parent->addChild(child);
    child->runAction(MoveBy::create(1, {60, 0}));
    // pause stops the parent's own actions only, so the child goes on to 6; pauseRecursive holds
    // it there and resumeRecursive lets it go on to 12.
    parent->pause();
    driver.step(6);
    EXPECT_NEAR(child->getPositionX(), 6, 1e-3);
    parent->pauseRecursive();
    driver.step(6);
    EXPECT_NEAR(child->getPositionX(), 6, 1e-3);
    parent->resumeRecursive();
    driver.step(6);
    EXPECT_NEAR(child->getPositionX(), 12, 1e-3);
}

TEST_F(Actions, ShowHidePlaceAndRemoveSelfActOnTheirNode) {
    Node* n = node();
    n->runAction(Sequence::create({Hide::create(), PlaceAt::create({5, 6})}));
    driver.step();
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getPosition(), Point(5, 6));
    // RemoveNode takes the node out of its parent, so after it the test asks the scene and no
    // longer touches n.
    n->runAction(Sequence::create({Show::create(), Delay::create(0.1f), RemoveNode::create()}));
    driver.step();
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(scene()->getChildrenCount(), 1u);
    driver.step(6);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

// The expected values follow the usual easing formulas. For In, Out and InOut the parameter is an
// exponent: In gives 0.5^2 = 0.25, Out takes the root, 0.25^(1/2) = 0.5, and InOut turns 0.25 into
// 0.5 * 0.5^2 = 0.125. ExponentialOut is 1 - 2^-5 = 0.96875. ElasticOut takes the parameter as its
// period and, like BackOut, is above 1 halfway.
TEST(EaseCurves, StartAtZeroEndAtOneAndPassTheirKnownMidpoints) {
    struct Case {
        EaseCurve curve;
        float parameter, t, expected;
    } cases[] = {
        {EaseCurve::In, 2, 0.5f, 0.25f},
        {EaseCurve::Out, 2, 0.25f, 0.5f},
        {EaseCurve::Out, 1, 0.3f, 0.3f},
        {EaseCurve::InOut, 2, 0.25f, 0.125f},
        {EaseCurve::InOut, 2, 0.75f, 0.875f},
        {EaseCurve::ExponentialOut, 0, 0.5f, 0.96875f},
        {EaseCurve::ExponentialIn, 0, 0.5f, 0.03125f},
        {EaseCurve::SineIn, 0, 0.5f, 0.29289f},
        {EaseCurve::SineOut, 0, 0.5f, 0.70711f},
        {EaseCurve::SineInOut, 0, 0.25f, 0.14645f},
        {EaseCurve::ElasticOut, 0.3f, 0.5f, 1.015625f},
        {EaseCurve::BackOut, 0, 0.5f, 1.08770f},
        {EaseCurve::BounceOut, 0, 0.5f, 0.765625f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(easeValue(c.curve, c.t, c.parameter), c.expected, 1e-4) << static_cast<int>(c.curve);
        // Exact at both ends, without which an eased tween could miss its end value by a rounding
        // error.
        EXPECT_EQ(easeValue(c.curve, 0.f, c.parameter), 0.f);
        EXPECT_EQ(easeValue(c.curve, 1.f, c.parameter), 1.f);
    }
}

TEST_F(Actions, EasedScaleEndsExactlyOnTimeAfterOvershooting) {
    Node* n = node();
    n->runAction(ease::elasticOut(ScaleTo::create(0.25f, 1.2f)));
    float highest = 0;
    // 15 steps make 0.25 s. Within the first 14 the scale has to pass 1.2, so the eased value must
    // not be cut off at 1.
    for (int i = 0; i < 14; ++i) {
        driver.step();
        highest = std::max(highest, n->getScale());
    }
    EXPECT_GT(highest, 1.2f);
    driver.step();
    EXPECT_EQ(n->getScale(), 1.2f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, AnimationShowsItsFramesInTheGivenOrderForTheirDelays) {
    AssetCatalogue::instance().addManifestText("f1.png 10 10\nf2.png 20 20\nfile3.png 30 30\n");
    auto* sprite = Sprite::createWithSpriteFrameName("f1.png");
    scene()->addChild(sprite);
    auto* animation = Animation::createWithFrameNames({"f2.png", "f1.png", "f2.png"}, 0.1f);
    animation->addFrameWithFile("file3.png");
    sprite->runAction(PlayFrames::create(animation));
    std::vector<std::string> shown;
    for (int i = 0; i < 30; ++i) {
        driver.step();
        // Only changes are noted, so a picture held for several frames appears once and f2.png can
        // appear again later.
        if (shown.empty() || shown.back() != sprite->getPictureName()) shown.push_back(sprite->getPictureName());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"f2.png", "f1.png", "f2.png", "file3.png"}));
    EXPECT_EQ(sprite->getContentSize(), Size(30, 30));
}

TEST_F(Actions, AnimationFromPlainImageFilesKeepsTheFlipAndAMissingFileHoldsThePreviousPicture) {
    AssetCatalogue::instance().addManifestText("run (1).png 10 10\nrun (2).png 12 12\n");
    auto* runner = Sprite::create("run (1).png");
    runner->setFlipX(true);
    scene()->addChild(runner);
    ::testing::internal::CaptureStdout();
    const std::vector<std::string> files{"run (2).png", "run (9).png", "run (1).png"};
    // The list is loaded twice, and the output must still hold a single line about the missing
    // file.
    Animation::createWithImageFiles(files, 0.25f);
    Animation* animation = Animation::createWithImageFiles(files, 0.25f);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "missing picture: run (9).png\n");
    runner->runAction(RepeatForever::create(PlayFrames::create(animation)));
    // A delay of 0.25 s is 15 frames: the second picture's turn starts at frame 15 and, its file
    // missing, still shows run (2).png. The third starts at 30, the next cycle at 45.
    struct Expect {
        int frame;
        const char* picture;
        float width;
    } expected[] = {
        {1, "run (2).png", 12},  {15, "run (2).png", 12}, {16, "run (2).png", 12},  // the missing file's turn
        {31, "run (1).png", 10}, {46, "run (2).png", 12},                           // the second cycle
    };
    int frame = 0;
    for (const auto& e : expected) {
        driver.step(e.frame - frame);
        frame = e.frame;
        EXPECT_EQ(runner->getPictureName(), e.picture) << "frame " << e.frame;
        EXPECT_EQ(runner->getContentSize().width, e.width) << "frame " << e.frame;
        EXPECT_TRUE(runner->isFlipX()) << "frame " << e.frame;
    }
}

TEST_F(Actions, AnimationFrameChangesFallOnMultiplesOfTheDelay) {
    AssetCatalogue::instance().addManifestText("a.png 1 1\nb.png 1 1\n");
    auto* sprite = Sprite::create();
    scene()->addChild(sprite);
    sprite->runAction(
        RepeatForever::create(PlayFrames::create(Animation::createWithFrameNames({"a.png", "b.png"}, 0.25f))));
    // 15 frames make 0.25 s, so the change falls on frame 15 and not 14 or 16, and the cycle
    // starts again at 30.
    driver.step(1);
    EXPECT_EQ(sprite->getPictureName(), "a.png");
    driver.step(13);  // 14 frames: 0.233 s
    EXPECT_EQ(sprite->getPictureName(), "a.png");
    driver.step(1);  // 0.25 s
    EXPECT_EQ(sprite->getPictureName(), "b.png");
    driver.step(15);  // 0.5 s: the second cycle begins
    EXPECT_EQ(sprite->getPictureName(), "a.png");
}

}  // namespace

namespace {

using namespace engine;

class ActionStart : public testsupport::EngineTest {};

// busy already has an action when the call fires and idle has none. Both must behave alike: the
// new moves stand at 0 in the frame that started them and at 1, one sixtieth of 60, in the next.
// Otherwise the result would depend on which nodes were still to be visited in that frame.
TEST_F(ActionStart, ActionStartedByAnotherActionTakesItsFirstStepNextFrameWhateverItsNode) {
    Node* a = Node::create();
    Node* busy = Node::create();
    Node* idle = Node::create();
    for (Node* n : {a, busy, idle}) scene()->addChild(n);
    busy->runAction(RotateBy::create(10, 10));
    a->runAction(Call::create([&] {
        busy->runAction(MoveBy::create(1, {60, 0}));
        idle->runAction(MoveBy::create(1, {60, 0}));
    }));
    driver.step();
    EXPECT_EQ(busy->getPositionX(), 0);
    EXPECT_EQ(idle->getPositionX(), 0);
    driver.step();
    EXPECT_NEAR(busy->getPositionX(), 1, 1e-4);
    EXPECT_NEAR(idle->getPositionX(), 1, 1e-4);
}

}  // namespace
