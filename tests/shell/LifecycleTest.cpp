/*
 * Launches the application, sends it to the background and brings it back, and checks the order of
 * the steps through one shared log. The host view, the thread start and the scene callbacks are
 * replaced by recorders that append to that log, while the director, audio and random generator
 * are the real shared ones. Because those outlive a test, the engine is reset before and after
 * each one.
 */
#include "shell/Lifecycle.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "shell/GameConfig.h"
#include "shell/GameInfo.h"
#include "shell/RuntimeHooks.h"
#include "tests/support/FrameDriver.h"

using shell::Lifecycle;

namespace {

// Claims not to exist until create() is called, which makes launch() create it. The frame size is
// logged as whole numbers, for example "800x480".
class RecordingView : public shell::HostView {
public:
    explicit RecordingView(std::vector<std::string>& log) : log_(log) {}
    bool exists() const override { return made_; }
    void create(const std::string& title, const engine::Size& frame) override {
        made_ = true;
        log_.push_back("view " + title + " " + std::to_string(static_cast<int>(frame.width)) + "x" +
                       std::to_string(static_cast<int>(frame.height)));
    }

private:
    std::vector<std::string>& log_;
    bool made_ = false;
};

class Launch : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetEngine();
        // Starts as true so that the launch has something to clear; the log and the flag itself
        // show that it did.
        GameInfo::mUserInfo.online = true;
        config.set("server.host", "10.1.2.3", "test");
    }
    void TearDown() override {
        testsupport::resetEngine();
        // Both posters are process-wide and could otherwise be called by a later test.
        shell::setEnginePost(nullptr);
        HostBridge::setPoster(nullptr);
    }

    // The entries are matched by position. The clock is fixed, which makes the random seed
    // predictable, and the thread callback logs the online flag and the scene as they are at that
    // very moment.
    Lifecycle::Collaborators collaborators() {
        return {engine::Director::instance(),
                settings,
                config,
                view,
                [] { return 1234567L; },
                [this] {
                    log.push_back(std::string("threads online=") + (GameInfo::mUserInfo.online ? "1" : "0") +
                                  " scene=" + (engine::Director::instance().getRunningScene() ? "1" : "0"));
                },
                [this](engine::Scene&) { log.push_back("pause"); },
                [this](engine::Scene&) { log.push_back("resume"); },
                [this]() -> engine::Scene* {
                    log.push_back("first scene");
                    return nullptr;
                },
                {}};
    }

    // Declared before the view, which keeps a reference to it.
    std::vector<std::string> log;
    RecordingView view{log};
    engine::Settings settings;
    GameConfig config;
};

}  // namespace

TEST_F(Launch, RunsItsStepsInOrderAndEndsWithARunningScene) {
    Lifecycle app(collaborators());
    ASSERT_TRUE(app.launch());
    const auto& director = engine::Director::instance();
    EXPECT_EQ(log, (std::vector<std::string>{"view " + config.productTitle() + " 800x480", "threads online=0 scene=0",
                                             "first scene"}));
    EXPECT_EQ(director.getWinSize().width, 800.f);
    EXPECT_EQ(director.getWinSize().height, 480.f);
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60.0);
    // The first-scene callback returned null, yet the launch must still leave a scene running.
    EXPECT_NE(director.getRunningScene(), nullptr);
    EXPECT_FALSE(GameInfo::mUserInfo.online);
    EXPECT_EQ(shell::serverEndpoints().host, "10.1.2.3");
    // A generator seeded with the fixed clock value must give the same next number, which shows
    // that the launch seeds from the clock and draws nothing afterwards.
    engine::Random expected(1234567);
    EXPECT_EQ(engine::Random::shared().nextInt31(), expected.nextInt31());
}

TEST_F(Launch, KeepsAViewTheHostAlreadyMade) {
    view.create("host", {1, 1});
    // Drops the line written by the host's own create(), so a second creation by the launch would
    // show up in front.
    log.clear();
    Lifecycle app(collaborators());
    app.launch();
    EXPECT_EQ(log.front(), "threads online=0 scene=0");
}

TEST_F(Launch, BackgroundStopsTheLoopPausesMusicAndTheSceneAndForegroundUndoesIt) {
    Lifecycle app(collaborators());
    app.launch();
    testsupport::FrameDriver().step();
    auto& audio = engine::AudioEngine::shared();
    audio.playBackgroundMusic("backmusic.mp3", true);
    log.clear();
    app.enterBackground();
    EXPECT_FALSE(engine::Director::instance().isAnimating());
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(log, std::vector<std::string>{"pause"});
    app.enterForeground();
    EXPECT_TRUE(engine::Director::instance().isAnimating());
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "resume"}));
    audio.stopBackgroundMusic();
}

// Without a launch no scene is running. The callbacks take a scene by reference, so they must be
// left out rather than called with nothing.
TEST_F(Launch, BackgroundWithoutASceneOnlyStopsTheLoopAndMusic) {
    Lifecycle app(collaborators());
    engine::AudioEngine::shared().playBackgroundMusic("backmusic.mp3", true);
    app.enterBackground();
    EXPECT_FALSE(engine::Director::instance().isAnimating());
    EXPECT_FALSE(engine::AudioEngine::shared().isMusicPlaying());
    EXPECT_TRUE(log.empty());
    app.enterForeground();
    EXPECT_TRUE(log.empty());
    engine::AudioEngine::shared().stopBackgroundMusic();
}

TEST_F(Launch, BalanceRefreshFromAnotherThreadRunsOnTheNextEngineStep) {
    Lifecycle app(collaborators());
    app.launch();
    int refreshed = 0;
    shell::setBalanceRefreshHook([&refreshed] { ++refreshed; });
    // The thread is joined before the check, so a count of 0 means the refresh is queued and not
    // merely late.
    std::thread([] { shell::notifyBalanceChanged(); }).join();
    EXPECT_EQ(refreshed, 0);
    testsupport::FrameDriver().step();
    EXPECT_EQ(refreshed, 1);
    // The hook refers to a local variable and must not outlive this test.
    shell::setBalanceRefreshHook(nullptr);
}
