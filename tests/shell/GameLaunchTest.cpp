#include "shell/GameLaunch.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/Director.h"
#include "kit/PurchaseReport.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "kit/VornScene.h"
#include "shell/RequestWorkers.h"
#include "shell/Runtime.h"
#include "shell/WXmlReader.h"
#include "tests/shell/RuntimeFixture.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/ProjectPaths.h"

namespace {

// It outlives a single test, so SetUp empties it.
std::vector<std::string> gLog;  // engine thread only

class LogoStandIn : public VornScene {
public:
    static LogoStandIn* create() { return engine::createNode<LogoStandIn>(); }
    void pauseGame() override { gLog.push_back("pauseGame"); }
    void resumeGame() override { gLog.push_back("resumeGame"); }
    void onSMSResultCallback(int first, int second) override {
        gLog.push_back("sms " + std::to_string(first) + " " + std::to_string(second));
    }
};

// Reports that no view exists and creates none, so the launch runs without a window.
class NoView : public shell::HostView {
public:
    bool exists() const override { return false; }
    void create(const std::string&, const engine::Size&) override {}
};

class GameLaunch : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        testsupport::resetEngine();
        gLog.clear();
        // Registered before any launch, so that the launch finds a logo under this name and does
        // not put its plain screen there.
        kit::SceneRegistry::add(kit::scenes::kLogo,
                                [](const std::any&) -> VornScene* { return LogoStandIn::create(); });
    }
    void TearDown() override {
        // The runtime stops first, so its threads are gone before the hooks below are taken away.
        shell::Runtime::shared().stop();
        kit::SceneRegistry::clear();
        kit::PurchaseReport::setSender(nullptr);
        kit::Texts::setLookup(nullptr);
        HostBridge::setPoster(nullptr);
        shell::setEnginePost(nullptr);
        testsupport::resetEngine();
        RuntimeFixture::TearDown();
    }
    NoView view;
};

}  // namespace

TEST_F(GameLaunch, OpensTheLogoByNameStartsTheThreadsAndPausesTheRunningScreen) {
    auto app = shell::makeGameLaunch(view);
    ASSERT_TRUE(app->launch());
    EXPECT_TRUE(shell::Runtime::shared().running());
    EXPECT_NE(dynamic_cast<LogoStandIn*>(engine::Director::instance().getRunningScene()), nullptr);
    app->enterBackground();
    app->enterForeground();
    EXPECT_EQ(gLog, (std::vector<std::string>{"pauseGame", "resumeGame"}));
}

// The host shuts the game down while a request still waits for its answer:
// the worker must be gone before the process's static data is.
TEST_F(GameLaunch, ShuttingDownEndsTheRequestWorkersThatStillWait) {
    // With both periods at an hour, no periodic pass is due during the test, so it is stop that
    // must end the waiting worker.
    shell::Runtime::shared().start(std::chrono::hours(1), std::chrono::hours(1));
    shell::startWorker(shell::WorkerId::GetBalance, shell::WorkerArgs{});
    ASSERT_TRUE(server.waitForRequests(1));  // and never answered
    shell::Runtime::shared().stop();
    EXPECT_FALSE(shell::Runtime::shared().running());
    EXPECT_EQ(shell::WorkerThreads::shared().running(), 0);
}

TEST_F(GameLaunch, HostPaymentResultFromItsOwnThreadReachesTheRunningScreenOnTheNextStep) {
    auto app = shell::makeGameLaunch(view);
    app->launch();
    // Joining first means the host call has already returned when the log is checked. The empty
    // log then shows that the result was queued, not delivered on the host's thread.
    std::thread([] { HostBridge::onPaymentCompleted(2, 3); }).join();
    EXPECT_TRUE(gLog.empty());
    testsupport::FrameDriver().step();
    EXPECT_EQ(gLog, std::vector<std::string>{"sms 2 3"});
}

TEST_F(GameLaunch, PurchaseReportIsSentOnAWorkerWithoutWaitingForAnAnswer) {
    auto app = shell::makeGameLaunch(view);
    kit::PurchaseInfo info;
    info.username = "alice";
    info.deviceId = "dev-1";
    info.productCode = "org.example";
    info.itemCode = "coins_10";
    kit::PurchaseReport::send(info);
    ASSERT_TRUE(server.waitForRequests(1));
    // The server has no reply scripted for this request, so a worker that waited for one would not
    // be done here.
    ASSERT_TRUE(workersDone());
    const auto got = server.received().at(0);
    EXPECT_EQ(got.type, 14);
    const auto params = testsupport::derParams(got.bytes);
    ASSERT_EQ(params.size(), 5u);
    EXPECT_EQ(params[0].bytes, "a");
    EXPECT_EQ(params[1].bytes, "alice");
    EXPECT_EQ(params[4].bytes, "coins_10");
}

TEST_F(GameLaunch, WithoutALogoScreenAPlainScreenStandsInUnderItsName) {
    // Undoes the registration made in SetUp, so the launch has to supply a screen itself.
    kit::SceneRegistry::clear();
    auto app = shell::makeGameLaunch(view);
    app->launch();
    EXPECT_TRUE(kit::SceneRegistry::has(kit::scenes::kLogo));
    EXPECT_NE(dynamic_cast<VornScene*>(engine::Director::instance().getRunningScene()), nullptr);
    EXPECT_EQ(dynamic_cast<LogoStandIn*>(engine::Director::instance().getRunningScene()), nullptr);
}

TEST_F(GameLaunch, KitTextsComeFromTheShippedStringFileWithItsTimeoutRule) {
    WXmlReader::setAssetsFolder(testsupport::projectAssetsDir());
    auto app = shell::makeGameLaunch(view);
    const std::string timeout = WXmlReader::getString("timeout");
    // A lookup that merely echoed its key would satisfy the comparisons below, so the real
    // sentence is confirmed first.
    ASSERT_NE(timeout, "timeout");
    EXPECT_EQ(kit::tr("timeout"), timeout);
    // 102256 is a token refusal code, and the kit must show the timeout sentence for it just as
    // the reader does.
    EXPECT_EQ(kit::tr("102256"), timeout);
    EXPECT_EQ(kit::tr("notice"), WXmlReader::getString("notice"));
    EXPECT_NE(kit::tr("notice"), "notice");
}
