/*
 * Plays short scripts on the fixture's running scene and checks what the runner reports and what
 * reaches the engine. Each test prepares its listeners, timers or settings first, because play()
 * returns only once the script has ended; anything due during the run must already be scheduled.
 * Results are then read from the runner (failed line, failure text, elapsed time), from the
 * recorded taps or from the trace. Times are exact enough to compare because the script runs at
 * fixed steps of 1/60 s, not in real time.
 */
#include "app/ScriptRunner.h"

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scheduler.h"
#include "engine/Settings.h"
#include "kit/SceneRegistry.h"
#include "net/TcpClient.h"
#include "tests/app/RunnerFixture.h"
#include "tests/support/DerMessage.h"
#include "tests/support/ScriptedServer.h"

namespace {

class ScriptRunnerTest : public apptest::RunnerTest {};

TEST_F(ScriptRunnerTest, WaitSceneFailsAtItsLimitWithTheSceneThatRuns) {
    auto runner = play("wait 0.5\nwait-scene second 2\ntap 1 1\n");
    ASSERT_TRUE(runner->failed());
    EXPECT_EQ(runner->failedLine(), 2);
    EXPECT_NEAR(runner->time(), 2.5, 1e-6);
    EXPECT_NE(runner->failure().find("\"first\""), std::string::npos) << runner->failure();
    EXPECT_EQ(traceText.str().find("touch"), std::string::npos) << "a step after the failing one ran";
}

TEST_F(ScriptRunnerTest, WaitSceneEndsWhenTheSceneArrives) {
    // The scene changes with no fade after 1 s, well inside the 2 s limit, so the wait must end on
    // the arrival and not on the timeout; two frames of slack are allowed.
    engine::Director::instance().getScheduler().scheduleOnce(
        &scene(), "open", [](float) { kit::SceneRegistry::replaceScene("second", 0.f); }, 1.f, false);
    auto runner = play("wait-scene second 2\n");
    EXPECT_FALSE(runner->failed()) << runner->failure();
    EXPECT_GE(runner->time(), 1.0 - 1e-6);
    EXPECT_LE(runner->time(), 1.0 + 2 * apptest::kStep);
}

TEST_F(ScriptRunnerTest, DragPressesMovesOverItsTimeAndReleases) {
    std::vector<engine::Point> moves;
    engine::Point began;
    engine::Point ended;
    engine::TouchListener l;
    l.onBegan = [&began](const engine::Touch& t) {
        began = t.location;
        // Returning true claims the touch, so that its moves and its end come to this listener.
        return true;
    };
    l.onMoved = [&moves](const engine::Touch& t) { moves.push_back(t.location); };
    l.onEnded = [&ended](const engine::Touch& t) { ended = t.location; };
    engine::EventDispatcher::instance().addTouchListener(std::move(l), 1);

    auto runner = play("drag 100 100 300 160 0.5\n");
    EXPECT_FALSE(runner->failed());
    EXPECT_NEAR(runner->time(), 0.5, 1e-6);
    EXPECT_FLOAT_EQ(began.x, 100.f);
    ASSERT_EQ(moves.size(), 30u);  // one a frame over half a second
    // Strictly rising x means that no frame repeats a position or steps back.
    for (std::size_t i = 1; i < moves.size(); ++i) EXPECT_GT(moves[i].x, moves[i - 1].x);
    EXPECT_FLOAT_EQ(moves.back().x, 300.f);
    EXPECT_FLOAT_EQ(moves.back().y, 160.f);
    EXPECT_FLOAT_EQ(ended.x, 300.f);
}

class Box : public engine::TextInputReceiver {
public:
    void insertText(std::string_view utf8) override { text += utf8; }
    void deleteBackward() override {
        // Removes one byte, which is a whole character only for ASCII text such as this test
        // types.
        if (!text.empty()) text.pop_back();
    }
    void returnPressed() override { ++returns; }
    void focusLost() override {}
    std::string text;
    int returns = 0;
};

TEST_F(ScriptRunnerTest, KeysAndTextReachTheGame) {
    int backs = 0;
    engine::KeyListener keys;
    // The comparison adds 1 for the back key and 0 for other keys.
    keys.onReleased = [&backs](engine::KeyCode key) { backs += key == engine::KeyCode::Back; };
    engine::EventDispatcher::instance().addKeyListener(std::move(keys), &scene());

    // With no text focus set, typing is a failure of that step.
    auto runner = play("type nobody listens\n");
    ASSERT_TRUE(runner->failed());
    EXPECT_EQ(runner->failedLine(), 1);

    Box box;
    engine::EventDispatcher::instance().setTextFocus(&box);
    // The # is typed as text and does not cut the line short; backspace then turns "Player #12"
    // into "Player #1".
    runner = play("type Player #12\nkey backspace\nkey return\nkey back\n");
    EXPECT_FALSE(runner->failed()) << runner->failure();
    EXPECT_EQ(box.text, "Player #1");
    EXPECT_EQ(box.returns, 1);
    EXPECT_EQ(backs, 1);
    // The dispatcher was given a pointer to a local, so the focus is released before the box goes
    // out of scope.
    engine::EventDispatcher::instance().releaseTextFocus(&box);
}

TEST_F(ScriptRunnerTest, ExpectSettingStopsAtTheFirstDifference) {
    engine::Settings& settings = engine::Settings::shared();
    settings.setString("script.test", "1");
    auto runner = play("expect-setting script.test 1\nexpect-setting script.test 0\nexpect-setting script.none 1\n");
    ASSERT_TRUE(runner->failed());
    EXPECT_EQ(runner->failedLine(), 2);
    EXPECT_NE(runner->failure().find("\"1\""), std::string::npos) << runner->failure();

    runner = play("expect-setting script.none 1\n");
    EXPECT_EQ(runner->failedLine(), 1);
    // The settings are shared by the process, so the key is removed again.
    settings.remove("script.test");
}

TEST_F(ScriptRunnerTest, CatchEventFailsWhereNoTableRuns) {
    auto runner = play("wait 0.1\ncatch-event shark\n");
    ASSERT_TRUE(runner->failed());
    EXPECT_EQ(runner->failedLine(), 2);
    EXPECT_NE(runner->failure().find("no table runs"), std::string::npos) << runner->failure();
}

TEST_F(ScriptRunnerTest, InputWaitsWhileATransitionHoldsItBack) {
    // Belongs to the outgoing scene and sits right where the script taps, so a tap sent too early
    // would be recorded.
    button("btn_green.png", {200, 200}, 1, true, "button");
    kit::SceneRegistry::replaceScene("second", 1.f);
    auto runner = play("tap 200 200\n");
    EXPECT_FALSE(runner->failed());
    // The fade ran to its end before the tap; the tap then met the new scene.
    EXPECT_GE(runner->time(), 1.0 - 1e-6);
    EXPECT_TRUE(tapped.empty());
}

TEST_F(ScriptRunnerTest, RepeatGoesRoundItsStepsNestedAsWritten) {
    button("btn_green.png", {200, 200}, 1, true, "a");
    button("btn_green.png", {500, 200}, 1, true, "b");
    // Only the waits take time: 2 outer rounds of 3 inner ones at 0.1 s make 0.6 s.
    auto runner = play("repeat 2\n tap 200 200\n repeat 3\n  tap 500 200\n  wait 0.1\n end\nend\ntap 200 200\n");
    EXPECT_FALSE(runner->failed()) << runner->failure();
    EXPECT_EQ(tapped, (std::vector<std::string>{"a", "b", "b", "b", "a", "b", "b", "b", "a"}));
    EXPECT_NEAR(runner->time(), 0.6, 1e-6);
}

// A message the game receives ends an until-received repeat after the
// round in which it came; without one the repeat fails at its own line.
TEST_F(ScriptRunnerTest, UntilReceivedEndsTheRoundsOnceTheMessageArrived) {
    testsupport::ScriptedServer server;
    server.on(5, {testsupport::derMessage(6, {{1, "ok"}})});
    TcpClient client;
    client.setDiagnostics(false);
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    // Fires at 1.2 s, between the round ends at 1.0 and 1.5 s. The client is captured by
    // reference, which holds because the script outlasts the timer.
    engine::Director::instance().getScheduler().scheduleOnce(
        &scene(), "ask",
        [&client](float) {
            net::MsgPtr request(makeMessage(5));
            client.sendMsg(request.get());
            net::MsgPtr reply(client.getMsgResponse());
        },
        1.2f, false);
    // The second repeat fails although a type 6 message came during the first: only arrivals since
    // its own start count. Its two rounds bring the time from 1.5 to 2.5 s.
    const char* const script = "repeat 10 until-received 6\nwait 0.5\nend\nrepeat 2 until-received 6\nwait 0.5\nend\n";
    auto runner = play(script);
    // Closed ahead of the checks, since a failing ASSERT leaves the test at once.
    client.close();
    ASSERT_TRUE(runner->failed());
    // Three rounds of the first repeat (the answer came in the third), two of the second.
    EXPECT_EQ(runner->failedLine(), 4);
    EXPECT_NEAR(runner->time(), 2.5, 1e-6);
    EXPECT_NE(runner->failure().find("no message of type 6 arrived in 2 rounds"), std::string::npos)
        << runner->failure();
}

}  // namespace
