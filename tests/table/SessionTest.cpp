// Whole sessions of the offline table: the map change and the bonus wave
// over long play, a scripted session whose end state is fixed, the drawn
// table, and the layouts of the three modes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "play/FishData.h"
#include "table/OfflineProgress.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/table/TableFixture.h"

namespace tabletest {
namespace {

using engine::Point;
using table::GameScene;
namespace keys = table::keys;

using Session = TableTest;

std::size_t visibleFish(const GameScene* scene) {
    std::size_t n = 0;
    for (const auto& f : scene->fishes()) n += f->isVisible() ? 1 : 0;
    return n;
}

TEST_F(Session, TheMapChangesWhenTheFieldIsEmptyAndTheSixthChangeBringsTheBonusWave) {
    testsupport::FrameDriver coarse(0.05f);
    GameScene* scene = openTable();
    int backgroundBefore = scene->tableInfo().backgroundId;
    for (int change = 1; change <= 6; ++change) {
        ASSERT_TRUE(coarse.stepUntil([&] { return !scene->spawnerRunning(); }, 20000)) << change;
        EXPECT_EQ(scene->mapChanges(), change) << change;
        // Fish are still swimming: the sea keeps its map until they are gone.
        ASSERT_GT(visibleFish(scene), 0u);
        EXPECT_EQ(scene->tableInfo().backgroundId, backgroundBefore);
        ASSERT_TRUE(coarse.stepUntil([&] { return visibleFish(scene) == 0; }, 20000)) << change;
        coarse.step(2);
        backgroundBefore = scene->tableInfo().backgroundId;
        // The wave crosses in 5 s; the spawner waits for it.
        coarse.step(90);
        EXPECT_FALSE(scene->spawnerRunning());
        coarse.step(20);
        if (change < 6) {
            EXPECT_TRUE(scene->spawnerRunning()) << change;
            continue;
        }
        // The bonus wave: five rings of one big fish and 24 small ones.
        EXPECT_FALSE(scene->spawnerRunning());
        std::set<int> big;
        std::size_t bonus = 0;
        for (const auto& f : scene->fishes())
            if (f->isVisible()) {
                ++bonus;
                if (f->getType() >= 11) big.insert(f->getType());
            }
        EXPECT_EQ(bonus, 125u);
        EXPECT_EQ(big.size(), 5u);
        // Play resumes only once the last of them has left.
        ASSERT_TRUE(coarse.stepUntil([&] { return visibleFish(scene) == 0; }, 20000));
        EXPECT_FALSE(scene->spawnerRunning());
        coarse.step();
        EXPECT_TRUE(scene->spawnerRunning());
    }
}

// The state of the table that a scripted game must reproduce exactly.
std::uint64_t stateHash(const GameScene* scene) {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](long long v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<std::uint64_t>((v >> (8 * i)) & 0xff);
            h *= 1099511628211ull;
        }
    };
    mix(scene->money());
    mix(scene->shells());
    mix(scene->level());
    mix(scene->experience());
    mix(scene->power());
    mix(scene->currentTaskIndex());
    for (const auto& t : scene->currentTask().targets) mix(t.progress);
    for (const auto& [type, count] : scene->killTally()) mix(type * 1000 + count);
    for (const auto& f : scene->fishes()) {
        if (!f->isVisible()) continue;
        mix(f->getType());
        mix(std::atoi(f->getIdText().c_str()));
        mix(std::lround(f->getPositionX() * 10));
        mix(std::lround(f->getPositionY() * 10));
    }
    for (const char* key : {keys::kMoney, keys::kShells, keys::kTask, "key-diary_fish1", "key-diary_fish2",
                            "key-diary_fish3", "key-item-sp1"})
        for (char c : engine::Settings::shared().getString(key, "-")) mix(c);
    return h;
}

// Sixty seconds of scripted play from a fixed seed: gun 3, a touch every
// half second along a sweep across the water, a bomb at 20 s.
std::uint64_t playScriptedMinute(Session& test, GameScene*& scene) {
    engine::Random::shared().seed(20261225);
    TableTest::fixPictureSizes();
    scene = test.openTableForScript();
    // Down to gun 3 with the seat's own button.
    for (int i = 0; i < 4; ++i) test.tapNodeForScript(scene->guns()[0]->getPreviousButton());
    for (int half = 0; half < 120; ++half) {
        Point target{static_cast<float>(120 + (half * 53) % 560), static_cast<float>(140 + (half * 31) % 240)};
        // Now and then where a shark chest and the wheel's button stand: a
        // shot while no event shows, a choice while one does.
        if (half % 7 == 3) target = {270, 160};
        if (half % 7 == 5) target = {370, 100};
        if (half == 40) {
            test.tapNodeForScript(scene->itemBubble(0));
            test.touchForScript(target);
        } else {
            test.touchForScript(target);
        }
        test.stepForScript(30);
    }
    return stateHash(scene);
}

TEST_F(Session, AScriptedMinuteEndsInTheSameState) {
    GameScene* scene = nullptr;
    const std::uint64_t first = playScriptedMinute(*this, scene);
    EXPECT_GT(scene->killTally().size() + static_cast<std::size_t>(table::OfflineProgress::diaryCount(1)), 0u);
    EXPECT_NE(scene->money(), 500u);
    EXPECT_EQ(scene->guns()[0]->getLevel(), 3);
    std::printf("scripted minute: money %u experience %lld hash %016llx\n", scene->money(),
                static_cast<long long>(scene->experience()), static_cast<unsigned long long>(first));
    // A fixed value: any change of the rules' draws, timings or amounts shows here.
    EXPECT_EQ(first, 0xfcf1881c08f45674ull);
    // Again from a fresh store.
    TearDown();
    dir = std::make_unique<testsupport::TempDir>();
    SetUp();
    EXPECT_EQ(playScriptedMinute(*this, scene), first);
}

// A minute of exactly scripted play: every draw fed, every touch placed.
TEST_F(Session, AScriptedMinuteChangesTheProgressExactlyAsTheRulesSay) {
    store().setInt(table::keys::kTask, 7);  // 50 fish of type 4, 300 money spent
    GameScene* scene = openQuietTable();
    tapNode(scene->guns()[0]->getNextButton());  // gun 7 to gun 1
    ASSERT_EQ(scene->guns()[0]->getLevel(), 1);
    const Point spots[] = {{300, 300}, {500, 300}, {400, 220}};
    for (int i = 0; i < 3; ++i) stillFish(scene, 4, spots[i], 80 + i);
    const int value = play::FishData::shared().type(4)->value;
    // Three catching shots and two misses, one every two seconds.
    for (int shot = 0; shot < 5; ++shot) {
        const bool catches = shot % 2 == 0;
        // Both bullets draw their roll; a hit draws the new roll and the kill roll.
        if (catches)
            engine::Random::shared().feed({999, 999, 999, 999});
        else
            engine::Random::shared().feed({0, 0});
        const Point target = catches ? spots[shot / 2] : Point{650, 400};
        tap(target);
        stepSeconds(2);
        EXPECT_EQ(engine::Random::shared().fedValuesLeft(), 0u) << shot;
    }
    stepSeconds(60 - 10 - 0.5);
    EXPECT_EQ(scene->money(), 500u - 5u + 3u * static_cast<unsigned>(value));
    EXPECT_EQ(scene->experience(), 3 * value);
    EXPECT_EQ(scene->level(), 1);
    EXPECT_EQ(scene->shells(), 0);
    EXPECT_EQ(scene->currentTask().targets[0].progress, 3);
    EXPECT_EQ(scene->currentTask().targets[1].progress, 5);
    // Saved every ten seconds: money, shells and the diary.
    EXPECT_EQ(store().getString(table::keys::kMoney, ""), std::to_string(scene->money()));
    EXPECT_EQ(store().getInt("key-diary_fish4", 0), 3);
    EXPECT_TRUE(scene->killTally().empty());
    EXPECT_EQ(store().getInt(table::keys::kTask, 0), 7);
}

TEST_F(Session, TheDrawnOfflineTableShowsSeatMoneyItemsAndFish) {
    GameScene* scene = openTable();
    stepSeconds(8);
    testsupport::RecordingRenderer renderer;
    engine::Director::instance().render(renderer);
    const std::vector<std::string> names = renderer.pictureNames();
    // Drawn placeholders carry the picture's name, drawn files their path.
    const auto drawn = [&names](const std::string& picture) {
        for (const auto& n : names)
            if (n.find(picture) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(drawn("big-base-off.png"));
    EXPECT_TRUE(drawn("gun-off ("));
    EXPECT_TRUE(drawn("box-money-off.png"));
    EXPECT_TRUE(drawn("bubble.png"));
    EXPECT_TRUE(drawn("icon-sp1.png"));
    EXPECT_TRUE(drawn("fish"));
    EXPECT_TRUE(scene->moneyLabel()->isVisible());
    EXPECT_EQ(scene->moneyLabel()->getString(), "500");
    EXPECT_EQ(scene->freeMoneyLabel()->getString(), "10");
    // Offline the clock and the online item panel are not shown.
    EXPECT_FALSE(drawn("clock.png"));
    EXPECT_FALSE(scene->itemPanel()->isVisible());
}

TEST_F(Session, ModesLayOutTheirSeatsAndPanels) {
    struct Case {
        int gameId;
        std::size_t seats;
        bool clock, panel;
    };
    const Case cases[] = {{GameScene::kNormalRoom, 4, false, true}, {GameScene::kRankRoom, 4, true, false},
                          {GameScene::kOffline, 1, false, true}};
    const Point seats[] = {{220, 0}, {580, 0}, {580, 480}, {220, 480}};
    for (const Case& c : cases) {
        SetUp();
        roomStruct room;
        room.gameId = c.gameId;
        room.seatCount = c.gameId == GameScene::kOffline ? 1 : 4;
        room.backgroundId = 3;
        GameScene* scene = GameScene::createScene(room);
        ASSERT_NE(scene, nullptr);
        engine::Director::instance().runWithScene(scene);
        step();
        std::size_t shown = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            GunPlayer* gun = scene->guns()[i].get();
            shown += gun->isVisible() ? 1 : 0;
            if (c.gameId != GameScene::kOffline) {
                EXPECT_EQ(gun->getPosition(), seats[i]) << c.gameId << " seat " << i;
                EXPECT_EQ(gun->getDir(), i < 2 ? 1 : -1) << c.gameId << " seat " << i;
            }
        }
        EXPECT_EQ(shown, c.seats) << c.gameId;
        EXPECT_EQ(scene->clockSprite()->isVisible(), c.clock) << c.gameId;
        EXPECT_EQ(scene->chatBox() != nullptr, c.gameId != GameScene::kOffline) << c.gameId;
        EXPECT_FALSE(scene->playerInfoBox()->isVisible());
        ASSERT_EQ(scene->itemPanel() != nullptr, c.panel) << c.gameId;
        if (c.gameId == GameScene::kNormalRoom) {
            // An empty item list still gives both buttons, with count 0.
            ASSERT_EQ(scene->itemPanel()->getButtons().size(), 2u);
            for (const auto& b : scene->itemPanel()->getButtons())
                EXPECT_EQ(dynamic_cast<engine::Label*>(b->getChildByTag(1))->getString(), "0");
            EXPECT_FALSE(scene->guns()[0]->getCatchLabel()->isVisible());
        }
        TearDown();
    }
}

}  // namespace
}  // namespace tabletest
