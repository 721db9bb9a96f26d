/*
 * Runs the logo and loading screens frame by frame with a headless audio backend and follows them
 * until the offline menu opens. The logo scene leads to the loading scene, whose bar stops at 20,
 * 70 and 100 percent while atlases and then sounds are loaded. Time is counted in driver frames,
 * so the durations do not depend on the speed of the machine. A temporary directory on the search
 * path lets a test supply atlases of its own, including damaged ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/AssetCatalogue.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/SpriteFrameCache.h"
#include "kit/SceneRegistry.h"
#include "shell/FirstScene.h"
#include "shell/LogoScene.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::kFrameStep;

// A valid atlas of one frame, whose sheet is absent (its frame then becomes a
// placeholder of its own size).
const char* kOneFrameAtlas = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>probe.png</key><dict>
      <key>frame</key><string>{{0,0},{12,8}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{12,8}</string>
    </dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer></dict>
</dict></plist>
)";

// The registered home scene factory notes the scene it creates, so a test can recognise the
// offline menu once it is running.
class LoadingScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetEngine();
        kit::SceneRegistry::clear();
        engine::Files::instance().addSearchPath(atlases.path(), true);
        engine::AssetCatalogue::instance().reload();
        engine::AudioEngine::shared().setBackend(std::make_unique<engine::HeadlessAudioBackend>());
        kit::SceneRegistry::add(kit::scenes::kOfflineHome, [this](const std::any&) -> VornScene* {
            offlineMenu = VornScene::create();
            return offlineMenu;
        });
    }
    void TearDown() override {
        kit::SceneRegistry::clear();
        testsupport::resetEngine();
    }

    // Null while another kind of scene is running, so it also answers whether the loading screen
    // is showing.
    FirstScene* loading() const { return dynamic_cast<FirstScene*>(engine::Director::instance().getRunningScene()); }

    // Steps until the bar shows `percent`; the time it took, or a negative value.
    double stepUntilBarAt(float percent) {
        // The time counts from this call and not from the start of the screen, so successive calls
        // measure one stage each.
        const int before = driver.frames();
        const bool reached = driver.stepUntil(
            [&] {
                // Collected during the wait, since the runner changes its picture between two
                // stops of the bar.
                if (loading()) runnerFrames.insert(loading()->getRunner()->getSpriteFrame());
                // An exact comparison: a stage has to end on its percentage. If the value is
                // skipped or missed, the wait runs out after 600 frames and the result is -1.
                return loading() && loading()->getBar()->getPercentage() == percent;
            },
            600);
        return reached ? (driver.frames() - before) * static_cast<double>(kFrameStep) : -1;
    }

    testsupport::TempDir atlases;
    testsupport::FrameDriver driver;
    VornScene* offlineMenu = nullptr;
    std::set<const engine::SpriteFrame*> runnerFrames;  // every frame the runner showed
};

TEST_F(LoadingScenesTest, LogoFadesInThenTheLoadingBarFillsInThreeStagesAndTheOfflineMenuOpens) {
    LogoScene* logo = LogoScene::create();
    engine::Director::instance().runWithScene(logo);
    driver.step();
    EXPECT_EQ(logo->getLogo()->getPosition(), engine::Point(400, 240));
    EXPECT_EQ(logo->getLogo()->getOpacity(), 0);
    driver.stepSeconds(0.6);
    // Halfway through the fade the opacity should be near half of 255. The wide range leaves room
    // for a frame more or less.
    EXPECT_GT(logo->getLogo()->getOpacity(), 100);
    EXPECT_LT(logo->getLogo()->getOpacity(), 160);
    driver.stepSeconds(0.6);
    EXPECT_EQ(logo->getLogo()->getOpacity(), 255);
    // Held for two seconds: still the logo just before the fade begins.
    driver.stepSeconds(1.8);
    // By now about 3.0 seconds have passed. The fade takes 1.2 and the hold 2, so the change is
    // due at about 3.2.
    EXPECT_EQ(engine::Director::instance().getRunningScene(), logo);
    ASSERT_TRUE(driver.stepUntil([&] { return loading() != nullptr; }, 60));

    // The bar frame is 500 x 40 and the runner 60 x 60 (manifest sizes):
    // the bar sits at (400, 30), the runner starts at its left edge, x = 150.
    FirstScene* scene = loading();
    EXPECT_EQ(scene->getBarFrame()->getPosition(), engine::Point(400, 30));
    EXPECT_EQ(scene->getBar()->getPosition(), engine::Point(400, 30));
    // The midpoint on the left edge and a change rate of 1 by 0 make the bar grow from left to
    // right at full height.
    EXPECT_EQ(scene->getBar()->getMidpoint(), engine::Point(0, 0.5f));
    EXPECT_EQ(scene->getBar()->getBarChangeRate(), engine::Point(1, 0));
    EXPECT_TRUE(scene->getRunner()->isFlipX());
    EXPECT_NEAR(scene->getRunner()->getPosition().y, 65.f, 1e-4);
    EXPECT_LT(scene->getBar()->getPercentage(), 20.f);

    struct Stage {
        float percent;
        float runnerX;
        double seconds;  // target x / 500
    };
    // The runner stands at 150 + 5 x percent, so 20 gives 250, 70 gives 500 and 100 gives 650. The
    // duration comes from the target and not from the distance covered: 500 / 500 is 1.0 second,
    // although the runner moves just 250.
    const Stage stages[] = {{20, 250, 0.5}, {70, 500, 1.0}, {100, 650, 1.3}};
    // The cast holds because SetUp() installed a headless backend.
    auto& audio = static_cast<engine::HeadlessAudioBackend&>(engine::AudioEngine::shared().backend());
    for (const Stage& stage : stages) {
        // The first stage may have begun while the logo faded out.
        const double took = stepUntilBarAt(stage.percent);
        ASSERT_GE(took, 0) << "the bar never reached " << stage.percent;
        if (stage.percent != 20) {
            // Allows two and a half frames, as the stage can start and end between two steps.
            EXPECT_NEAR(took, stage.seconds, 2.5 * kFrameStep);
        }
        EXPECT_NEAR(scene->getRunner()->getPosition().x, stage.runnerX, 1e-3);
        EXPECT_NEAR(scene->getRunner()->getPosition().y, 65.f, 1e-4);
        // The sounds load only after the atlases, in the last stage.
        if (stage.percent == 20) {
            for (const engine::AudioCall& call : audio.calls()) EXPECT_EQ(call.op.find("preload"), std::string::npos);
        }
    }
    // The runner ran through its four frames meanwhile.
    runnerFrames.erase(nullptr);
    // The set holds pointers, so a picture shown many times counts once. Null, for a moment
    // without a picture, was taken out first.
    EXPECT_EQ(runnerFrames.size(), 4u);

    int preloadedEffects = 0;
    bool music = false;
    for (const engine::AudioCall& call : audio.calls()) {
        if (call.op == "preloadEffect") ++preloadedEffects;
        if (call.op == "preloadMusic" && call.path == FirstScene::kMusic) music = true;
    }
    EXPECT_EQ(preloadedEffects, static_cast<int>(FirstScene::kEffects.size()));
    EXPECT_TRUE(music);

    // The extra check of offlineMenu matters: before the factory runs it is null and would equal a
    // missing running scene.
    ASSERT_TRUE(driver.stepUntil([&] { return engine::Director::instance().getRunningScene() == offlineMenu && offlineMenu; }, 120));
}

// Two atlases are valid, one is cut off in the middle, one is not XML and "avatar.plist" is not
// written here. The bar must still get to 70, with a line of output for each one skipped.
TEST_F(LoadingScenesTest, MissingAndDamagedAtlasesAreSkippedWithALineAndLoadingGoesOn) {
    atlases.write("icon.plist", kOneFrameAtlas);
    atlases.write("gun.plist", "<plist><dict><key>frames</key><dict><key>x.png");
    atlases.write("fish.plist", "\x01\x02 not xml at all");
    atlases.write("object.plist", kOneFrameAtlas);
    engine::Director::instance().runWithScene(FirstScene::create());

    testing::internal::CaptureStdout();
    const double took = stepUntilBarAt(70);
    // The capture ends before the first assertion, because a failed one would leave the test with
    // its output still redirected.
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_GE(took, 0);
    // Just the two valid atlases count as loaded.
    EXPECT_EQ(loading()->getLoadedAtlasCount(), 2);
    EXPECT_TRUE(engine::SpriteFrameCache::instance().isAtlasLoaded("icon.plist"));
    EXPECT_TRUE(engine::SpriteFrameCache::instance().isAtlasLoaded("object.plist"));
    for (const char* skipped : {"gun.plist", "fish.plist", "avatar.plist"})
        EXPECT_NE(out.find(std::string("atlas ") + skipped), std::string::npos) << skipped;
    EXPECT_EQ(out.find("atlas icon.plist"), std::string::npos);
    ASSERT_TRUE(driver.stepUntil([&] { return offlineMenu && engine::Director::instance().getRunningScene() == offlineMenu; }, 300));
}

}  // namespace
