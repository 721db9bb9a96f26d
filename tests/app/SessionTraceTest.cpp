/*
 * Compares the trace text with the exact lines expected for scene changes, notices, touches and
 * messages. The first test schedules its events on the engine and lets a script run past them; the
 * second uses a real connection to a scripted server and polls the trace itself. Both read the
 * text through lines().
 */
#include "app/SessionTrace.h"

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "kit/BoxNotice.h"
#include "kit/BoxNoticeManager.h"
#include "kit/SceneRegistry.h"
#include "kit/VornScene.h"
#include "net/TcpClient.h"
#include "tests/app/RunnerFixture.h"
#include "tests/support/DerMessage.h"
#include "tests/support/ScriptedServer.h"

namespace {

class SessionTraceTest : public apptest::RunnerTest {
protected:
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(traceText.str());
        // The newline at the end of the text adds no empty entry, so the result compares directly
        // with a list of lines.
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
};

TEST_F(SessionTraceTest, ScenesNoticesAndTouchesEachGetALineWithFrameAndTime) {
    // Shown text is looked up here and traced by its key; "Caught 3 fish" has no entry and is
    // traced as quoted text. The map must be filled before play, which creates the trace.
    texts = {{"Saved", "offline_saved"}, {"Close", "close"}};
    auto& scheduler = engine::Director::instance().getScheduler();
    // The cast holds because the fixture registers both scene names with VornScene.
    auto* first = static_cast<VornScene*>(&scene());
    scheduler.scheduleOnce(
        first, "toast",
        [first](float) {
            first->showToast("Saved");
            first->showToast("Caught 3 fish");
        },
        0.5f, false);
    BoxNotice* box = BoxNotice::create();
    first->addChild(box);
    scheduler.scheduleOnce(
        first, "box", [box](float) { BoxNoticeManager::getBoxNotice(box, "Notice", "Saved"); }, 0.75f, false);
    scheduler.scheduleOnce(
        first, "open", [](float) { kit::SceneRegistry::replaceScene("second", 0.f); }, 1.f, false);

    auto runner = play("wait 1.5\ntap 10 20\n");
    ASSERT_FALSE(runner->failed());
    // The trace's own clock is the engine's: frames and game time since the reset.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "0 0.000 scene first",
                           "30 0.500 toast key=offline_saved",
                           "30 0.500 toast text=\"Caught 3 fish\"",
                           "45 0.750 notice key=offline_saved",
                           "60 1.000 scene second",
                           "90 1.500 touch down 10.0 20.0",
                           "90 1.500 touch up 10.0 20.0",
                       }));
}

TEST_F(SessionTraceTest, MessagesSentAndReceivedNameTheirTypeAndPeer) {
    testsupport::ScriptedServer server;
    server.on(5, {testsupport::derMessage(6, {{1, "ok"}})});
    play("");  // starts the trace
    // Drops what starting the trace wrote, so that only messages are compared.
    traceText.str("");

    TcpClient client;
    client.setDiagnostics(false);
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    net::MsgPtr request(makeMessage(5));
    ASSERT_TRUE(client.sendMsg(request.get()));
    net::MsgPtr reply(client.getMsgResponse());
    ASSERT_NE(reply, nullptr);
    client.close();
    // A message that never left is not in the trace.
    ASSERT_FALSE(client.sendMsg(request.get()));

    // No script is playing to drive the trace, so it is polled by hand before its text is read. No
    // frame has passed either, hence the zero stamps.
    trace->poll();
    const std::string peer = "127.0.0.1:" + std::to_string(server.port());
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "0 0.000 sent type=5 on " + peer,
                           "0 0.000 received type=6 on " + peer,
                       }));
}

}  // namespace
