// Items, the laser, the shark chests and the sea-maiden wheel on the offline
// table, driven by touches and steps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "play/FishData.h"
#include "table/MaidenWheelBox.h"
#include "table/OfflineProgress.h"
#include "table/SharkChestBox.h"
#include "table/TableRules.h"
#include "tests/table/TableFixture.h"

namespace tabletest {
namespace {

using engine::Point;
using table::GameScene;
namespace keys = table::keys;

// The index of a bubble is zero-based while the stored keys count from one: index 0 is the bomb
// under key-item-sp1, 1 the stun under key-item-sp2 and 2 the trap.
class Items : public TableTest {
protected:
    // Chooses an item by its bubble and drops the cursor at a point.
    void useItem(GameScene* scene, int index, const Point& at) {
        tapNode(scene->itemBubble(index));
        down(at);
        move(at);
        // The item is used on release, at the place of the release, and not when the finger goes
        // down.
        up(at);
        step();
    }
};

TEST_F(Items, TheBombCatchesTheFishUnderTheCursorAndUsesOneBomb) {
    GameScene* scene = openQuietTable();
    Fish* under = stillFish(scene, 3, {300, 250}, 11);
    Fish* away = stillFish(scene, 3, {700, 250}, 12);
    useItem(scene, 0, {300, 250});
    EXPECT_TRUE(under->isDead());
    EXPECT_FALSE(away->isDead());
    EXPECT_EQ(scene->itemCursor(), nullptr);
    // The table starts with three of each item used here. The default of -1 keeps a missing key
    // from passing as a count, and the stored count and the table's own must agree.
    EXPECT_EQ(engine::Settings::shared().getInt("key-item-sp1", -1), 2);
    EXPECT_EQ(scene->tableInfo().items[0].count, 2u);
    stepSeconds(3);
    // The fish is dead at once, but its value is added only when the coins arrive, which takes
    // less than these three seconds.
    EXPECT_EQ(scene->money(), 500u + static_cast<unsigned>(play::FishData::shared().type(3)->value));
    // The catch reaches the diary with the next save.
    EXPECT_EQ(scene->killTally().size(), 1u);
    EXPECT_EQ(engine::Settings::shared().getInt("key-diary_fish3", 0), 0);
    // Eleven seconds after the catch a save has run. It moves the tally into the stored diary and
    // empties it, so that no catch is counted twice.
    stepSeconds(8);
    EXPECT_TRUE(scene->killTally().empty());
    EXPECT_EQ(engine::Settings::shared().getInt("key-diary_fish3", 0), 1);
    EXPECT_EQ(engine::Settings::shared().getString(keys::kMoney, ""), std::to_string(scene->money()));
}

TEST_F(Items, AnItemWithNoCountCannotBeChosenAndABubbleCancels) {
    // Written before the table opens, so the bubble of the stun starts with nothing to give.
    engine::Settings::shared().setInt("key-item-sp2", 0);
    GameScene* scene = openQuietTable();
    tapNode(scene->itemBubble(1));
    EXPECT_EQ(scene->itemCursor(), nullptr);
    // Released on a bubble: cancelled, nothing used, and no shot either.
    Fish* fish = stillFish(scene, 2, {400, 300}, 5);
    tapNode(scene->itemBubble(0));
    ASSERT_NE(scene->itemCursor(), nullptr);
    const Point bubble = scene->itemBubble(2)->getPosition();
    // The finger goes down on the fish and comes up on a bubble. If the release counted as a use,
    // the fish would be dead; if it counted as a shot, the money would be below 500.
    down({400, 300});
    move(bubble);
    up(bubble);
    step();
    EXPECT_EQ(scene->itemCursor(), nullptr);
    EXPECT_FALSE(fish->isDead());
    EXPECT_EQ(scene->tableInfo().items[0].count, 3u);
    EXPECT_EQ(scene->money(), 500u);
}

TEST_F(Items, TheStunHoldsFishForSevenSeconds) {
    GameScene* scene = openQuietTable();
    Fish* fish = scene->obtainFish(4);
    fish->setIdText("21");
    // The end of the path is 1600 units away, so the fish still has far to swim when the stun
    // ends.
    fish->setWaypoints({{2000, 200}});
    fish->setPosition({400, 200});
    fish->startMove();
    fish->setStartPoint({400, 200});
    useItem(scene, 1, {400, 200});
    EXPECT_TRUE(fish->isFrozen());
    // The two looks stand on either side of the seven seconds, at 6.9 and at 7.1.
    stepSeconds(6.9);
    EXPECT_TRUE(fish->isFrozen());
    stepSeconds(0.2);
    EXPECT_FALSE(fish->isFrozen());
    EXPECT_EQ(engine::Settings::shared().getInt("key-item-sp2", -1), 2);
}

TEST_F(Items, TheTrapHoldsSmallFishNearItForSixteenSeconds) {
    GameScene* scene = openQuietTable();
    const auto swimmer = [scene](int type, const Point& at) {
        Fish* fish = scene->obtainFish(type);
        fish->setWaypoints({{at.x + 3000, at.y}});
        fish->setPosition(at);
        fish->startMove();
        fish->setStartPoint(at);
        return fish;
    };
    // The three fish separate the two conditions of the trap. The small one is 50 units from the
    // cursor and is held; the one of type 12 is nearer, at 20, but too big; the last has the small
    // type but is about 398 units away.
    Fish* small = swimmer(2, {350, 240});
    Fish* big = swimmer(12, {380, 240});
    Fish* far = swimmer(2, {50, 50});
    useItem(scene, 2, {400, 240});
    EXPECT_TRUE(scene->itemEffects().trapActive());
    step();
    EXPECT_TRUE(small->isTrapped());
    EXPECT_FALSE(big->isTrapped());
    EXPECT_FALSE(far->isTrapped());
    // Just past the sixteen seconds. The fish must be let go together with the end of the trap.
    stepSeconds(16.1);
    EXPECT_FALSE(scene->itemEffects().trapActive());
    EXPECT_FALSE(small->isTrapped());
}

TEST_F(Items, ARecycledFishNeverReceivesTheWayOutOfAnEarlierTrappedFish) {
    GameScene* scene = openQuietTable();
    Fish* fish = scene->obtainFish(2);
    fish->setWaypoints({{3000, 240}});
    fish->setPosition({380, 240});
    fish->startMove();
    fish->setStartPoint({380, 240});
    useItem(scene, 2, {400, 240});
    step();
    ASSERT_TRUE(fish->isTrapped());
    // Dies while it is held, so the trap may still know this object when the pool gives it out
    // again.
    fish->destroy();
    // The pool gives the same object to a new fish with a path of its own
    // (a type the trap does not hold).
    Fish* next = scene->obtainFish(12);
    ASSERT_EQ(next, fish);
    next->setWaypoints({{-900, 100}});
    next->setPosition({700, 100});
    next->startMove();
    next->setStartPoint({700, 100});
    // Runs past the end of the trap, the moment at which held fish are sent on their way.
    stepSeconds(16.5);
    ASSERT_FALSE(next->getWaypoints().empty());
    // The last waypoint is still the new fish's own. A trap that still counted the old catch would
    // have changed the path of this object.
    EXPECT_FLOAT_EQ(next->getWaypoints().back().x, -900.f);
}

TEST_F(Items, TheLaserArmsAboveTheFullGaugeAndNotOneUnitBelow) {
    GameScene* scene = openQuietTable();
    // Exactly the full amount, which is not enough: the gauge must go above it. The wait that
    // follows is longer than the one second arming takes, so the check does not simply come too
    // early.
    scene->growMoney(GameScene::kLaserPower);
    EXPECT_EQ(scene->power(), GameScene::kLaserPower);
    stepSeconds(1.5);
    EXPECT_FALSE(scene->laserBeam().armed());
    scene->growMoney(1);
    // The unit that passes the limit empties the gauge at once, before the laser can fire.
    EXPECT_EQ(scene->power(), 0);
    stepSeconds(0.9);
    EXPECT_FALSE(scene->laserBeam().armed());  // it may fire one second after arming
    stepSeconds(0.2);
    ASSERT_TRUE(scene->laserBeam().armed());
    // Placed only now, so that nothing happens to the two fish while the laser arms. One stands in
    // the column of the tap, the other 300 units to the left.
    Fish* inBeam = stillFish(scene, 14, {400, 300}, 31);
    Fish* aside = stillFish(scene, 14, {100, 300}, 32);
    // Read just before the tap, since filling the gauge has changed the money.
    const std::uint32_t before = scene->money();
    tap({400, 380});
    ASSERT_NE(scene->laserBeam().beam(), nullptr);
    // One tap uses up the charge: the laser is no longer armed while its beam is still showing.
    EXPECT_FALSE(scene->laserBeam().armed());
    step();
    EXPECT_TRUE(inBeam->isDead());
    EXPECT_FALSE(aside->isDead());
    EXPECT_EQ(scene->money(), before);  // no shot was paid for
    stepSeconds(1);
    EXPECT_EQ(scene->laserBeam().beam(), nullptr);
}

TEST_F(Items, SharkAndSeaMaidenEventsQueueAndEachPaysOnce) {
    GameScene* scene = openQuietTable();
    // Both fish stand within reach of a single bomb, so the two events are raised by the same use.
    stillFish(scene, 17, {300, 250}, 40);
    stillFish(scene, 19, {310, 250}, 41);
    useItem(scene, 0, {305, 250});
    // One event shows, the other waits.
    ASSERT_TRUE(scene->sharkChests()->isVisible() != scene->maidenBox()->isVisible());
    // Which event comes first is left open; the test notes it and plays the two in that order.
    const bool sharkFirst = scene->sharkChests()->isVisible();
    stepSeconds(3);  // the coins of both catches arrive
    // An ASSERT that fails inside this lambda leaves only the lambda, and the test goes on after
    // the call.
    const auto playShark = [&] {
        ASSERT_TRUE(scene->sharkChests()->isVisible());
        // 8.1 s in all until the chests can be opened; a touch before that would not serve the
        // test.
        stepSeconds(2 + 1 + 25 * 0.2 + 0.1);
        const std::uint32_t before = scene->money();
        // The chest's position is given in the space of its box, while touches are in world space,
        // so it must be converted.
        const Point chest = scene->sharkChests()->box()->convertToWorldSpace(scene->sharkChests()->box()->getChildByTag(1)->getPosition());
        // Two quick taps on the same chest. Only the first may pay, so the gain must equal one of
        // the two prizes and never their sum.
        down(chest);
        up(chest);
        down(chest);
        up(chest);
        step(2);
        const std::uint32_t won = scene->money() - before;
        EXPECT_TRUE(won == table::kSharkBigPrize || won == table::kSharkSmallPrize) << won;
        stepSeconds(3.1);
        EXPECT_FALSE(scene->sharkChests()->isVisible());
        // Closing the box must not pay again, so the gain is measured a second time from the same
        // start.
        EXPECT_EQ(scene->money() - before, won);
    };
    const auto playMaiden = [&] {
        ASSERT_TRUE(scene->maidenBox()->isVisible());
        const std::uint32_t before = scene->money();
        // Fixes the turn of the wheel at 300, which stops on the prize of 100.
        engine::Random::shared().feed({300});
        tapNode(scene->maidenBox()->spinButton());
        tapNode(scene->maidenBox()->spinButton());  // hidden now: no second spin
        stepSeconds(8.1);
        EXPECT_EQ(scene->money() - before, 100u);
        stepSeconds(3.1);
        EXPECT_FALSE(scene->maidenBox()->isVisible());
        EXPECT_EQ(scene->money() - before, 100u);
    };
    if (sharkFirst) {
        playShark();
        playMaiden();
    } else {
        playMaiden();
        playShark();
    }
    EXPECT_FALSE(scene->sharkChests()->isVisible());
    EXPECT_FALSE(scene->maidenBox()->isVisible());
    // The table runs again only when the last event in the queue has closed.
    EXPECT_FALSE(scene->isPaused());
}

TEST_F(Items, TheWheelPaysTheSectorOfItsTurn) {
    // Each pair is the draw and the prize it must pay. The draws 0 and 1 are neighbours with
    // different prizes, so they pin down a border between two sectors.
    const std::pair<int, int> cases[] = {{300, 100}, {1, 500}, {0, 100}, {230, 300}, {200, 180}, {120, 400}, {50, 150}};
    for (const auto& [r, prize] : cases) {
        SetUp();
        GameScene* scene = openQuietTable();
        scene->showBoxMaiDen();
        const std::uint32_t before = scene->money();
        engine::Random::shared().feed({static_cast<double>(r)});
        tapNode(scene->maidenBox()->spinButton());
        stepSeconds(8.1);
        EXPECT_EQ(scene->money() - before, static_cast<std::uint32_t>(prize)) << r;
        // The wheel makes twelve full turns, 12 x 360 = 4320 degrees, and then the drawn part: a
        // draw of 300 ends at 4620.
        EXPECT_NEAR(scene->maidenBox()->wheel()->getRotation(), static_cast<float>(r + 4320), 0.01f) << r;
        // The prize written on the wheel stands under the pointer at the top:
        // within half its sector of the top, seen from the wheel's centre.
        const engine::Sprite* wheel = scene->maidenBox()->wheel();
        const engine::Point centre =
            wheel->convertToWorldSpace({wheel->getContentSize().width / 2, wheel->getContentSize().height / 2});
        int written = 0;
        for (const engine::Node* child : wheel->getChildren()) {
            const auto* label = dynamic_cast<const engine::Label*>(child);
            if (!label) continue;
            ++written;
            if (label->getString() != std::to_string(prize)) continue;
            // Taken from the label's centre through the turned wheel, so the point is where the
            // text really stands on the screen.
            const engine::Point at = label->convertToWorldSpace(
                {label->getContentSize().width / 2, label->getContentSize().height / 2});
            // With x as the first argument the angle is measured from straight up and not from the
            // right: a label right above the centre gives 0. The sign is dropped because either
            // side of the pointer counts alike.
            const float fromTop = std::fabs(std::atan2(at.x - centre.x, at.y - centre.y)) * 180.f / 3.14159265f;
            int degrees = 0;
            for (const table::WheelSector& sector : table::kWheelSectors)
                if (sector.prize == prize) degrees = sector.degrees;
            // The edge of the sector counts as inside, with 0.01 degrees left for rounding.
            EXPECT_LE(fromTop, static_cast<float>(degrees) / 2.f + 0.01f) << r;
        }
        // One label for each sector and no others; without this count a missing prize text would
        // pass unnoticed in the loop.
        EXPECT_EQ(written, static_cast<int>(table::kWheelSectors.size()));
        TearDown();
    }
}

TEST_F(Items, AtARoomTableOnlyTheTwoRoomItemsCountAndCountsStayAtZero) {
    roomStruct room;
    room.seatCount = 4;
    // One use of the first room item and none of the second.
    room.items = {{200, 1}, {201, 0}};
    room.players.push_back(ClientPlayerInfoEX_s());
    GameScene* scene = GameScene::createScene(room);
    engine::Director::instance().runWithScene(scene);
    step();
    Fish* fish = stillFish(scene, 2, {400, 240}, 90);
    scene->doItem("", 2, {90}, {400, 240});  // the trap is no room item
    // Indexes outside the item list, above it and below zero, must be ignored without touching a
    // count.
    scene->doItem("", 7, {90}, {400, 240});
    scene->doItem("", -200, {90}, {400, 240});
    EXPECT_FALSE(scene->itemEffects().trapActive());
    EXPECT_EQ(scene->tableInfo().items[0].count, 1u);
    // The effect is still shown although the count is already zero; the count stays there and does
    // not go below.
    scene->doItem("", 1, {90}, {400, 240});
    EXPECT_TRUE(fish->isFrozen());
    EXPECT_EQ(scene->tableInfo().items[1].count, 0u);
    scene->doItem("", 0, {90}, {400, 240});
    EXPECT_EQ(scene->tableInfo().items[0].count, 0u);
    // Online the server's death notice kills a bombed fish, not the client.
    EXPECT_FALSE(fish->isDead());
}

TEST_F(Items, TheTimedGiftPaysOnceAndWaitsTenMinutes) {
    GameScene* scene = openQuietTable();
    const Point at = scene->giftButton()->getPosition();
    // Two quick taps on the gift. The second must not pay, so the money is 500 + 50 and not 600.
    down(at);
    up(at);
    down(at);
    up(at);
    step();
    EXPECT_EQ(scene->money(), 550u);
    EXPECT_TRUE(scene->giftLabel()->isVisible());
    EXPECT_FALSE(scene->giftButton()->isRegisteredTouch());
    stepSeconds(3.5);
    EXPECT_EQ(scene->money(), 550u);
    // A little over 3.5 of the 600 seconds are gone, which leaves about 596.5. The label drops the
    // fraction: 596 = 9 x 60 + 56.
    EXPECT_EQ(scene->giftLabel()->getString(), "09:56");
    // 600.5 seconds in all since the gift, just past the ten minutes.
    stepSeconds(597);
    EXPECT_FALSE(scene->giftLabel()->isVisible());
    EXPECT_TRUE(scene->giftButton()->isRegisteredTouch());
    tapNode(scene->giftButton());
    EXPECT_EQ(scene->money(), 600u);
}

}  // namespace
}  // namespace tabletest
