// The fish field: batches from a server, fish ids, the bounded pool, the
// level reward and the gun change of the offline seat.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Random.h"
#include "play/FishData.h"
#include "engine/Settings.h"
#include "table/OfflineProgress.h"
#include "tests/table/TableFixture.h"

namespace tabletest {
namespace {

using engine::Point;
using table::GameScene;
namespace keys = table::keys;

using FishField = TableTest;

// The pool keeps destroyed fish in the list for reuse, so a matching id is not enough: the fish
// must also be visible and not dead.
bool alive(const GameScene* scene, int id) {
    for (const auto& f : scene->fishes())
        if (f->isVisible() && !f->isDead() && f->getIdText() == std::to_string(id)) return true;
    return false;
}

TEST_F(FishField, ABatchArrivesTypeByTypeWithItsPauses) {
    // The pause is the part that depends on the players plus the half second: 1.75 + 0.5 = 2.25
    // for one player, 1.0 + 0.5 = 1.5 for four, 0 + 0.5 for twelve. A draw of 1 gives k = (1 mod
    // 2) + 1 = 2, a draw of 0 gives k = 1; with four players both rows expect 1.5.
    struct Case {
        int players;
        double k;  // the first draw: k = (draw mod 2) + 1
        double pause;  // seconds until the second type appears
    };
    // With k = 2 both changes of type add half a second; with one player the
    // pause is 1.75 s, with four 1.0 s. Twelve at the table (most of them
    // watching) bring it to nothing, never below: the half second remains.
    const Case cases[] = {{1, 1, 2.25}, {4, 1, 1.5}, {4, 0, 1.5}, {12, 1, 0.5}};
    for (const Case& c : cases) {
        // Each case starts from a fresh table. GoogleTest itself calls SetUp before the body and
        // TearDown after it, so both must bear being called twice in a row.
        SetUp();
        GameScene* scene = openQuietTable();
        // Fed after the table is open, so that opening it cannot use up the draw meant for k.
        engine::Random::shared().feed({c.k});
        // Walked from the last record: type 2 first, then type 1.
        scene->onFishList({fishRecord(101, 1), fishRecord(102, 2), fishRecord(103, 2)}, c.players);
        step();
        EXPECT_TRUE(alive(scene, 103));
        EXPECT_TRUE(alive(scene, 102));
        EXPECT_FALSE(alive(scene, 101));
        // Looks 0.05 s before and 0.05 s after the expected moment, so an arrival that is too
        // early fails as well as one that is too late.
        stepSeconds(c.pause - 0.05);
        EXPECT_FALSE(alive(scene, 101)) << c.players;
        stepSeconds(0.1);
        EXPECT_TRUE(alive(scene, 101)) << c.players;
        TearDown();
    }
}

TEST_F(FishField, TheFieldHoldsAtMostItsCapOfFish) {
    GameScene* scene = openQuietTable();
    // The ids run from 0 to 249 and then repeat from 0 for the last fifty calls, while the types
    // go round 1 to 4. Calls beyond the cap must leave the list at its size.
    for (int i = 0; i < 300; ++i) scene->createFish(fishRecord(i % 250, 1 + i % 4));
    EXPECT_EQ(scene->fishes().size(), GameScene::kMaxFish);
    EXPECT_EQ(scene->liveFishCount(), GameScene::kMaxFish);
}

TEST_F(FishField, ARecycledFishKeepsNothingOfItsEarlierLife) {
    GameScene* scene = openQuietTable();
    scene->createFish(fishRecord(7, 2));
    Fish* fish = scene->fishes().back().get();
    // Leaves a mark of each kind on the fish, damage, trap and id, before it dies. The checks
    // below look for each of them on the reused object.
    fish->hit(5);
    fish->trap({400, 240});
    fish->destroy();
    // Asks for another type than the first one, so the pool must hand out the same object across
    // types.
    Fish* again = scene->obtainFish(4);
    EXPECT_EQ(again, fish);
    EXPECT_EQ(again->getType(), 4);
    EXPECT_EQ(again->getHitValue(), 0.f);
    EXPECT_FALSE(again->isTrapped());
    EXPECT_TRUE(again->getIdText().empty());
    EXPECT_TRUE(again->getWaypoints().empty());
}

TEST_F(FishField, TheRoomPriceListSetsFishValuesWithinItsLength) {
    roomStruct room;
    room.gameId = GameScene::kNormalRoom;
    room.seatCount = 4;
    // The list is indexed by fish type. Six entries cover types 0 to 5, so type 3 takes 77 from it
    // and type 9 lies past its end.
    room.fishPrices = std::vector<std::uint16_t>(6, 0);
    room.fishPrices[3] = 77;
    GameScene* scene = GameScene::createScene(room);
    ASSERT_NE(scene, nullptr);
    engine::Director::instance().runWithScene(scene);
    step();
    EXPECT_EQ(scene->obtainFish(3)->getTypeInfo().value, 77);
    // Past the end of the list a type keeps its own value.
    EXPECT_EQ(scene->obtainFish(9)->getTypeInfo().value, play::FishData::shared().type(9)->value);
}

TEST_F(FishField, ABulletOfALevelNoGunHasCatchesNothing) {
    // Values on both sides of the gun levels 1 to 9: zero and a negative one below, the first one
    // above, and one far above.
    for (const int level : {0, 10, 200, -3}) {
        SetUp();
        GameScene* scene = openQuietTable();
        Fish* fish = stillFish(scene, 1, {400, 300}, 70);
        // Fixed draws keep the outcome from depending on chance. The fish stands exactly at the
        // point the bullet is fired at.
        engine::Random::shared().feed({999, 999, 999});
        scene->fireBullet("", 1, level, {400, 300}, false);
        stepSeconds(1);
        EXPECT_FALSE(fish->isDead()) << level;
        EXPECT_EQ(fish->getHitValue(), 0.f) << level;
        TearDown();
    }
}

TEST_F(FishField, ALevelUpGivesThreeShellsAndRaisesTheThreshold) {
    GameScene* scene = openQuietTable();
    // The first threshold is 200, so 100 fills half of the stage bar. At 199 the bar shows 99 and
    // not 99.5, because the percentage is cut to a whole number.
    scene->growMoney(100);
    EXPECT_FLOAT_EQ(scene->stageBar()->getPercentage(), 50.f);
    EXPECT_FLOAT_EQ(scene->powerBar()->getPercentage(), 2.f);
    scene->growMoney(99);
    EXPECT_FLOAT_EQ(scene->stageBar()->getPercentage(), 99.f);
    EXPECT_EQ(scene->level(), 1);
    // The 200th unit reaches the threshold: the level rises, experience starts again at 0 and the
    // next threshold is 600.
    scene->growMoney(1);
    EXPECT_EQ(scene->level(), 2);
    EXPECT_EQ(scene->experience(), 0);
    EXPECT_EQ(scene->levelThreshold(), 600);
    EXPECT_FLOAT_EQ(scene->stageBar()->getPercentage(), 0.f);
    EXPECT_EQ(scene->shells(), 3);
    EXPECT_EQ(engine::Settings::shared().getInt(keys::kLevel, 0), 2);
    EXPECT_EQ(engine::Settings::shared().getInt(keys::kShells, 0), 3);
    // 500 at the start plus 100, 99 and 1. The level reward is paid in shells and adds nothing
    // here.
    EXPECT_EQ(scene->money(), 700u);
    // A negative amount is ignored; it does not take money away.
    scene->growMoney(-50);
    EXPECT_EQ(scene->money(), 700u);
}

TEST_F(FishField, TheGunChangeInAndOutOfRooms) {
    struct Case {
        bool offline;
        int start, delta;
        int ownGun8, ownGun9;
        int level;
    };
    // Offline the change goes round in a circle and passes over guns 8 and 9 when they are not
    // owned: with only gun 8, next from 8 gives 1 and previous from 1 gives 8. In a room owning
    // them does not matter: next from 7 stays at 7 and previous from 1 gives 7.
    const Case cases[] = {
        {true, 7, 1, 0, 0, 1},   {true, 7, 1, 1, 0, 8},   {true, 8, 1, 1, 1, 9},  {true, 8, 1, 1, 0, 1},
        {true, 1, -1, 0, 0, 7},  {true, 1, -1, 1, 1, 9},  {true, 1, -1, 1, 0, 8}, {true, 4, -1, 0, 0, 3},
        {false, 7, 1, 1, 1, 7},  {false, 1, -1, 1, 1, 7}, {false, 3, 1, 0, 0, 4},
    };
    for (const Case& c : cases) {
        SetUp();
        // Stored before the table is created, so it opens with the guns of this case. A value of 0
        // means the gun is not owned.
        engine::Settings::shared().setInt("key-dame-gun8", c.ownGun8);
        engine::Settings::shared().setInt("key-speed-gun9", c.ownGun9);
        GameScene* scene = nullptr;
        if (c.offline) {
            scene = openQuietTable();
        } else {
            roomStruct room;
            room.seatCount = 4;
            room.players.push_back(ClientPlayerInfoEX_s());
            room.players.back().gunId = 101;
            scene = GameScene::createScene(room);
            engine::Director::instance().runWithScene(scene);
            step();
        }
        GunPlayer* gun = scene->guns()[0].get();
        // Set after opening, so the start level does not depend on the gun the table or the room
        // record gave the seat.
        gun->setLevel(c.start);
        tapNode(c.delta > 0 ? gun->getNextButton() : gun->getPreviousButton());
        EXPECT_EQ(gun->getLevel(), c.level) << c.start << " " << c.delta << " " << c.ownGun8 << c.ownGun9;
        TearDown();
    }
}

}  // namespace
}  // namespace tabletest
