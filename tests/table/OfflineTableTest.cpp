// The offline table as a player meets it: first start, firing, the catch
// rule, the stored settings, free money, the spawner and the map change.
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "kit/SceneRegistry.h"
#include "play/FishData.h"
#include "play/JsonParser.h"
#include "play/NumberedName.h"
#include "table/OfflineProgress.h"
#include "tests/table/TableFixture.h"

namespace tabletest {
namespace {

using engine::Point;
using table::GameScene;
namespace keys = table::keys;

// A shot launches two bullets that both count as visible, so opacity tells them apart: the
// hit-test one is fully transparent. Pass true to count those, false for the drawn ones.
std::size_t visibleBullets(const GameScene* scene, bool hitTest) {
    std::size_t n = 0;
    for (const auto& b : scene->bullets())
        if (b->isVisible() && (b->getOpacity() == 0) == hitTest) ++n;
    return n;
}

using OfflineTable = TableTest;

TEST_F(OfflineTable, FirstStartHasTheStartingProgress) {
    // Without the guide flag the table takes this for a first start. Opening it sets the flag
    // again, which is checked further down.
    store().remove(keys::kGuide);
    GameScene* scene = openTable();
    EXPECT_EQ(scene->money(), 500u);
    EXPECT_EQ(scene->shells(), 0);
    EXPECT_EQ(scene->level(), 1);
    EXPECT_EQ(scene->levelThreshold(), 200);
    EXPECT_EQ(scene->currentTaskIndex(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scene->tableInfo().items[static_cast<std::size_t>(i)].count, 3u);
    // The table start counts a gun never upgraded as 0; the shop as owned for guns 1 to 7.
    for (const auto& g : scene->gunStats()) EXPECT_EQ(g.damage + g.speed, 0) << g.gun;
    // Guns 7 and 8 are the two sides of the ownership limit: with nothing stored, 7 reads as level
    // 1 and 8 as 0.
    EXPECT_EQ(table::OfflineProgress::damageLevel(7, true), 1);
    EXPECT_EQ(table::OfflineProgress::damageLevel(8, true), 0);
    // One upright seat in the middle of the bottom edge.
    EXPECT_EQ(scene->guns()[0]->getPosition(), Point(400, 0));
    EXPECT_EQ(scene->guns()[0]->getDir(), 1);
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(scene->guns()[static_cast<std::size_t>(i)]->isVisible());
    EXPECT_FALSE(scene->clockSprite()->isVisible());
    EXPECT_EQ(store().getString(keys::kDate, ""), "25/12/2026");
    EXPECT_TRUE(store().getBool(keys::kGuide, false));
    EXPECT_EQ(scene->freeMoneyBox(), nullptr);
}

TEST_F(OfflineTable, AShotCostsItsLevelAndLaunchesAShownAndAHitTestBullet) {
    GameScene* scene = openQuietTable();
    const int level = scene->guns()[0]->getLevel();
    // At level 0 the money checks below would hold even if no shot had been paid for.
    ASSERT_GE(level, 1);
    tap({400, 300});
    EXPECT_EQ(scene->money(), 500u - static_cast<unsigned>(level));
    EXPECT_EQ(visibleBullets(scene, false), 1u);
    EXPECT_EQ(visibleBullets(scene, true), 1u);
    // Within the cooldown a touch does nothing.
    tap({300, 300});
    EXPECT_EQ(scene->money(), 500u - static_cast<unsigned>(level));
    EXPECT_EQ(visibleBullets(scene, false), 1u);
    // A tenth of a second outlasts the cooldown. The same spot that was just refused now fires, so
    // the refusal came from the time and not from the place. At level 7 the money runs 500, 493,
    // 486.
    stepSeconds(0.1);
    tap({300, 300});
    EXPECT_EQ(scene->money(), 500u - 2u * static_cast<unsigned>(level));
    // The shots count towards spending quests only; quest 0 is a catch quest.
    EXPECT_EQ(scene->currentTask().targets[0].progress, 0);
}

TEST_F(OfflineTable, TheSwitchesSilenceMusicAndSounds) {
    struct Case {
        bool sound, music;
    };
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        // The framework has already run SetUp once before the body and runs TearDown once after
        // it. The fixture must therefore bear two SetUp calls in a row and, at the end, two
        // TearDown calls.
        SetUp();
        auto backend = std::make_unique<engine::HeadlessAudioBackend>();
        // The plain pointer has to be taken before the move, which empties the unique_ptr. The
        // recorded calls are read before the next case installs another backend.
        engine::HeadlessAudioBackend* audio = backend.get();
        engine::AudioEngine::shared().setBackend(std::move(backend));
        // The switches are stored before the table opens, because the music is expected without
        // any action by the player.
        store().setBool(VornScene::kSoundKey, c.sound);
        store().setBool(VornScene::kMusicKey, c.music);
        GameScene* scene = openQuietTable();
        tap({400, 300});
        bool shot = false, music = false;
        for (const engine::AudioCall& call : audio->calls()) {
            shot = shot || (call.op == "playEffect" && call.path == "sound-shoot.mp3");
            music = music || (call.op == "playMusic" && call.path == "backmusic.mp3");
        }
        EXPECT_EQ(shot, c.sound) << c.sound << c.music;
        EXPECT_EQ(music, c.music) << c.sound << c.music;
        // Proves that the shot was really fired. Otherwise a touch that did nothing would pass as
        // a silenced sound.
        EXPECT_LT(scene->money(), 500u);
        TearDown();
    }
    // Replaces the last case's backend, so its recorded calls do not reach later tests.
    engine::AudioEngine::shared().setBackend(std::make_unique<engine::HeadlessAudioBackend>());
}

TEST_F(OfflineTable, AShotWithTooLittleMoneyOpensTheTopUpOnceThenShowsTheButton) {
    store().setString(keys::kMoney, "0");
    GameScene* scene = openQuietTable();
    tap({400, 300});
    EXPECT_EQ(visibleBullets(scene, false), 0u);
    // The first refused shot sets this flag and leaves the button hidden. The second one finds the
    // flag set and shows the button.
    EXPECT_TRUE(store().getBool(keys::kFirstTopUp, false));
    EXPECT_FALSE(scene->topUpButton()->isVisible());
    stepSeconds(0.2);
    tap({400, 300});
    EXPECT_TRUE(scene->topUpButton()->isVisible());
    // The blinking button opens the top-up and hides.
    tapNode(scene->topUpButton());
    EXPECT_FALSE(scene->topUpButton()->isVisible());
}

// A level-1 gun of type 1 without damage upgrades has G = 19: a fish under
// the net is hit when the roll exceeds 810, and a fresh fish of type 1 then
// dies when the kill roll exceeds 400.
TEST_F(OfflineTable, TheNetCatchesByTheCatchRule) {
    struct Case {
        // The roll decides whether the net hits, the kill roll whether the hit fish dies. The last
        // field is how many of the four fed values must remain.
        int roll, kill;
        bool caught;
        std::size_t drawsLeft;
    };
    // Both limits are tried from each side: 811 hits and 810 misses, 401 kills and 400 does not. A
    // miss uses only the two landing rolls, so two values stay and even a kill roll of 999 does
    // not help.
    const Case cases[] = {{811, 401, true, 0}, {811, 400, false, 0}, {810, 999, false, 2}, {999, 999, true, 0}};
    for (const Case& c : cases) {
        SetUp();
        GameScene* scene = openQuietTable();
        // The seat starts at gun 7; with nothing bought above it, next wraps to 1.
        tapNode(scene->guns()[0]->getNextButton());
        ASSERT_EQ(scene->guns()[0]->getLevel(), 1);
        Fish* fish = stillFish(scene, 1, {400, 300}, 9);
        ASSERT_NE(fish, nullptr);
        // Both bullets draw r when they land; the hit-test one then draws the
        // new roll and the kill roll for the fish it hits.
        const double r = c.roll, k = c.kill;
        engine::Random::shared().feed({r, r, k, k});
        tap({400, 300});
        stepSeconds(0.6);
        // The count shows which draws were made. Another draw in between would shift the rolls to
        // the wrong bullet, and the outcome below would mean nothing.
        EXPECT_EQ(engine::Random::shared().fedValuesLeft(), c.drawsLeft) << c.roll << " " << c.kill;
        EXPECT_EQ(fish->isDead(), c.caught) << c.roll << " " << c.kill;
        stepSeconds(3);
        const std::uint32_t value = static_cast<std::uint32_t>(play::FishData::shared().type(1)->value);
        // The level-1 shot takes 1 from 500, which leaves 499. A catch adds the value of the fish
        // to the money and the same amount to the experience.
        EXPECT_EQ(scene->money(), 499u + (c.caught ? value : 0u)) << c.roll;
        EXPECT_EQ(scene->experience(), c.caught ? value : 0) << c.roll;
        EXPECT_EQ(scene->currentTask().targets[0].progress, c.caught ? 1 : 0);
        EXPECT_EQ(scene->killTally().empty(), !c.caught);
        // Only the pair 811 and 400 gets here: the fish was hit but lived, and it keeps a hit
        // value above zero.
        if (!c.caught && c.drawsLeft == 0) {
            EXPECT_GT(fish->getHitValue(), 0.f);
        }
        TearDown();
    }
}

TEST_F(OfflineTable, SettingsSurviveARestartOfTheTableAndTheStore) {
    GameScene* scene = openQuietTable();
    tap({400, 300});
    stepSeconds(0.2);
    tap({200, 300});
    // Eleven seconds take in one save of the ten-second cycle, so the store must now hold the
    // money left after both shots.
    stepSeconds(11);
    EXPECT_EQ(store().getString(keys::kMoney, ""), std::to_string(scene->money()));
    // Copied because the comparisons after leaving and after the restart need the old amount,
    // while the scene variable is later given the new table.
    const std::uint32_t money = scene->money();
    scene->leftGame();
    step(60);
    EXPECT_EQ(store().getString(keys::kMoney, ""), std::to_string(money));
    // Written straight to the store, past the running game, so the values can only reach the new
    // table by being read at its start. Keys count from 1 and arrays from 0: gun3 is gunStats()[2]
    // and sp2 is items[1].
    store().setInt("key-dame-gun3", 5);
    store().setInt(keys::kShells, 7);
    store().setInt("key-item-sp2", 1);
    restartStore();
    scene = openTable();
    EXPECT_EQ(scene->money(), money);
    EXPECT_EQ(scene->shells(), 7);
    EXPECT_EQ(scene->tableInfo().items[1].count, 1u);
    EXPECT_EQ(scene->gunStats()[2].damage, 5);
    EXPECT_EQ(store().getString(keys::kDate, ""), "25/12/2026");
}

TEST_F(OfflineTable, DamagedStoredValuesAreClamped) {
    // Money with trailing letters is not cut down to 12. It falls back to the starting 500,
    // whereas the numbers below are pulled to the nearest limit, 20 at the top and 0 at the
    // bottom.
    store().setString(keys::kMoney, "12abc");
    store().setInt("key-dame-gun1", 99999);
    store().setInt("key-speed-gun2", -5);
    store().setInt(keys::kShells, -40);
    store().setInt("key-item-sp1", -3);
    GameScene* scene = openTable();
    EXPECT_EQ(scene->money(), 500u);
    EXPECT_EQ(scene->gunStats()[0].damage, 20);
    EXPECT_EQ(scene->gunStats()[1].speed, 0);
    EXPECT_EQ(scene->shells(), 0);
    EXPECT_EQ(scene->tableInfo().items[0].count, 0u);
}

TEST_F(OfflineTable, FreeMoneyFloorOverTime) {
    struct Case {
        const char* money;
        int fourthItem;
        double seconds;
        std::uint32_t expected;
    };
    // Every ten seconds pays 2 while the money is below 100, so 98 stops at 100. With the fourth
    // item the limit is higher: 149 is still paid and becomes 151, which gets no more. The amount
    // is compared before paying, hence the overshoot. The times lie 0.1 s beside a full ten
    // seconds, so frame rounding cannot decide a case.
    const Case cases[] = {
        {"0", 0, 9.9, 0},     {"0", 0, 10.1, 2},    {"0", 0, 30.1, 6},    {"98", 0, 10.1, 100},
        {"98", 0, 40.1, 100}, {"100", 0, 30.1, 100}, {"120", 1, 20.1, 124}, {"149", 1, 30.1, 151},
    };
    for (const Case& c : cases) {
        SetUp();
        store().setString(keys::kMoney, c.money);
        store().setInt("key-item-sp4", c.fourthItem);
        GameScene* scene = openQuietTable();
        stepSeconds(c.seconds);
        EXPECT_EQ(scene->money(), c.expected) << c.money << " after " << c.seconds;
        TearDown();
    }
}

TEST_F(OfflineTable, DailyFreeMoneyIsOfferedOnceADay) {
    struct Case {
        const char* stored;
        int amount;
    };
    // Each day since the stored date is worth 24: one day gives 24, and the 31 days from 24
    // November give 744. Long absences are capped at 999. The same day or an unreadable date gives
    // nothing.
    const Case cases[] = {{"25/12/2026", 0}, {"24/12/2026", 24}, {"24/11/2026", 744}, {"1/1/2000", 999},
                          {"25.12.2026", 0}, {"x/y/z", 0}};
    for (const Case& c : cases) {
        SetUp();
        store().setString(keys::kDate, c.stored);
        GameScene* scene = openQuietTable();
        EXPECT_EQ(scene->freeMoneyAmount(), c.amount) << c.stored;
        // Today's date is stored even when the old one was unreadable, so the next start counts
        // from a good date.
        EXPECT_EQ(store().getString(keys::kDate, ""), "25/12/2026");
        // Has to stop the test on a mismatch, since the block below uses the box.
        ASSERT_EQ(scene->freeMoneyBox() != nullptr, c.amount > 0) << c.stored;
        if (c.amount > 0) {
            // Two touches before the box goes pay once.
            const Point at = scene->freeMoneyBox()->getPosition();
            down(at);
            up(at);
            down(at);
            up(at);
            step();
            stepSeconds(3);
            // With 24 on offer the result is 524; paying for both touches would give 548.
            EXPECT_EQ(scene->money(), 500u + static_cast<std::uint32_t>(c.amount)) << c.stored;
            EXPECT_EQ(scene->freeMoneyBox(), nullptr);
        }
        TearDown();
    }
}

TEST_F(OfflineTable, TheSpawnerDrawsOnlyPathsThatExist) {
    // Every number the spawner can draw names a path of the shipped file.
    JsonParser::getInstance().parseJsonFile("map-fish");
    for (int n = 1; n <= 70; ++n) {
        // The numbers 31 to 50 are outside what the spawner draws, which leaves 1 to 30 and 51 to
        // 70.
        if (n > 30 && n < 51) continue;
        EXPECT_FALSE(JsonParser::getInstance().bodyLineFormJson({800, 480}, {0, 0}, play::numberedName("map%d", {n})).empty())
            << "map" << n;
    }
    GameScene* scene = openTable();
    stepSeconds(30);
    std::size_t swimming = 0;
    for (const auto& fish : scene->fishes())
        if (fish->isVisible() && !fish->isDead()) {
            ++swimming;
            EXPECT_TRUE(fish->hasPath());
            const int id = std::atoi(fish->getIdText().c_str());
            // atoi gives 0 for text that is no number, so the lower bound also catches an empty or
            // broken id.
            EXPECT_GE(id, 1);
            EXPECT_LE(id, GameScene::kMaxFishId);
        }
    // Makes sure the loop above had fish to check; on an empty sea it would pass without testing a
    // path.
    EXPECT_GT(swimming, 20u);
    // The limit holds for the whole list, including hidden and dead fish.
    EXPECT_LE(scene->fishes().size(), GameScene::kMaxFish);
}

}  // namespace
}  // namespace tabletest
