/*
 * Checks a seat's gun inside a running scene: stepping its level, filling and clearing the seat,
 * keeping its name and figures apart, the ready countdown, and aiming at touches. The tests build
 * guns through the fixture, give them stored levels, player records or touches, and read the
 * resulting nodes, after some frames where something has to move first. Touches go through the one
 * shared dispatcher, so a seat's buttons and a test's own table listener meet the same event. Gun
 * levels come from the shared settings, so what a test stores there has to be removed again.
 */
#include "play/GunPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/EventDispatcher.h"
#include "engine/Settings.h"
#include "tests/support/FrameDriver.h"

namespace {

using engine::Point;

class Seats : public testsupport::EngineTest {
protected:
    // The settings outlive a single test, so a level left behind would change which guns a later
    // seat can reach. The loop runs to 10 because one case stores a tenth gun.
    void TearDown() override {
        for (int l = 1; l <= 10; ++l) {
            engine::Settings::shared().remove("key-dame-gun" + std::to_string(l));
            engine::Settings::shared().remove("key-speed-gun" + std::to_string(l));
        }
        EngineTest::TearDown();
    }
    GunPlayer* seat(int mode, const Point& at, bool top = false) {
        GunPlayer* gun = GunPlayer::createGun(mode);
        gun->setPosition(at);
        scene()->addChild(gun, 2);
        gun->flipY(top);
        return gun;
    }
    void tap(const Point& p) {
        engine::EventDispatcher::instance().touchDown(1, p);
        engine::EventDispatcher::instance().touchUp(1, p);
        driver.step();
    }
    static Point worldCentre(engine::Node* node) {
        return node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2});
    }
    // The gun id 103 matters to the seating test, which expects getTypeGun() to be 3 for this
    // record.
    static GunPlayer::SeatedPlayer player(const std::string& name, std::uint32_t score = 0) {
        GunPlayer::SeatedPlayer p;
        p.name = name;
        p.money = 1500;
        p.score = score;
        p.gunId = 103;
        return p;
    }
};

TEST_F(Seats, NextAndPreviousButtonsStepTheLevelWithinWhatTheGunCanReach) {
    struct Case {
        int mode;
        int from;
        bool next;
        // Settings written before the gun exists. Either key is enough to own a level: 8 is
        // reached through its speed key alone, 9 through its damage key alone. With nothing
        // stored, mode 2 steps back from 1 to 7 and forward from 7 to 1. Stepping back from 1 to 9
        // also shows that the unowned 8 is no obstacle, and a stored tenth gun is passed over, so
        // 9 goes on to 1.
        std::vector<std::pair<std::string, int>> stored;
        int expected;
    } cases[] = {
        {0, 1, false, {}, 7},
        {0, 7, true, {}, 7},
        {1, 3, true, {}, 4},
        {2, 1, false, {}, 7},
        {2, 7, true, {}, 1},
        {2, 7, true, {{"key-speed-gun8", 1}}, 8},
        {2, 1, false, {{"key-dame-gun9", 2}}, 9},
        // A damaged store: no level owned at all, or a tenth gun "owned".
        {2, 1, false, {{"key-dame-gun1", 0}, {"key-speed-gun1", 0}, {"key-dame-gun2", 0}, {"key-speed-gun2", 0},
                       {"key-dame-gun3", 0}, {"key-speed-gun3", 0}, {"key-dame-gun4", 0}, {"key-speed-gun4", 0},
                       {"key-dame-gun5", 0}, {"key-speed-gun5", 0}, {"key-dame-gun6", 0}, {"key-speed-gun6", 0},
                       {"key-dame-gun7", 0}, {"key-speed-gun7", 0}},
         1},
        {2, 9, true, {{"key-dame-gun9", 1}, {"key-dame-gun10", 1}}, 1},
    };
    for (const Case& c : cases) {
        for (const auto& [key, value] : c.stored) engine::Settings::shared().setInt(key, value);
        GunPlayer* gun = seat(c.mode, {400, 0});
        gun->setLevel(c.from);
        gun->visibeChangeGun(true);
        driver.stepSeconds(0.3);
        // The button's centre is read only after the 0.3 s above, so the tap lands where the
        // button is by then.
        tap(worldCentre(c.next ? gun->getNextButton() : gun->getPreviousButton()));
        driver.step();
        EXPECT_EQ(gun->getLevel(), c.expected) << "mode " << c.mode << " from " << c.from;
        // The next case seats its gun at the same point, so this one has to go first or its
        // buttons would lie under the same tap.
        gun->removeFromParent();
        // Without this the zeros of the damaged store would still be there for the case after it.
        for (const auto& entry : c.stored) engine::Settings::shared().remove(entry.first);
    }
}

TEST_F(Seats, RoomCannonGrowsWithTheLevel) {
    GunPlayer* gun = seat(0, {400, 0});
    gun->setLevel(7);
    EXPECT_FLOAT_EQ(gun->getCannon()->getScale(), 0.955f);
    EXPECT_FLOAT_EQ(seat(2, {200, 0})->getCannon()->getScale(), 1.f);
}

TEST_F(Seats, SwapButtonOfAnEmptySeatClicksAtTouchDownAndTheTableStillSeesTheTouch) {
    GunPlayer* gun = seat(1, {400, 0});
    int clicks = 0;
    int tableTouches = 0;
    gun->setOnTouch([&] { ++clicks; });
    engine::TouchListener table;
    table.onBegan = [&](const engine::Touch&) {
        ++tableTouches;
        return true;
    };
    engine::EventDispatcher::instance().addTouchListener(table, 1);
    // A single tap has to give both one click and one table touch, so the button must not keep the
    // touch from listeners behind it.
    tap(worldCentre(gun->getSwapButton()));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tableTouches, 1);
}

TEST_F(Seats, EmptySeatPromptsAndSeatedPlayerFillsTheSeatFromACopy) {
    GunPlayer* gun = seat(1, {400, 0});
    EXPECT_TRUE(gun->isEnableChoose());
    EXPECT_EQ(gun->getSwapButton()->getOpacity(), 255);
    auto record = std::make_unique<GunPlayer::SeatedPlayer>(player("Bo", 999999));
    // The record is freed right after this call, so the name and figures checked below have to
    // come from the seat's own copy.
    gun->setUserInfo(record.get());
    record.reset();  // the table's list may drop its record at any time
    EXPECT_FALSE(gun->isEnableChoose());
    EXPECT_EQ(gun->getSwapButton()->getOpacity(), 0);
    EXPECT_TRUE(gun->getCannon()->isVisible());
    EXPECT_EQ(gun->getTypeGun(), 3);
    ASSERT_TRUE(gun->hasPlayer());
    EXPECT_EQ(gun->getPlayer()->name, "Bo");
    EXPECT_EQ(gun->getNameLabel()->getString(), "Bo");
    EXPECT_EQ(gun->getCatchLabel()->getString(), "999999");
    EXPECT_EQ(gun->getMoneyLabel()->getString(), "1500");
    driver.stepSeconds(0.25);
    EXPECT_EQ(gun->getBase()->getPosition(), Point(0, 0));  // slid in

    // The catch figure is written in full up to 999999. One more switches to thousands: 1000000 /
    // 1000 = 1000, shown as "1000K+".
    const auto big = player("Bo", 1000000);
    gun->setUserInfo(&big);
    EXPECT_EQ(gun->getCatchLabel()->getString(), "1000K+");

    // A null record empties the seat: the prompt comes back, and the base, cannon and money icon
    // are hidden.
    gun->setUserInfo(nullptr);
    EXPECT_FALSE(gun->hasPlayer());
    EXPECT_TRUE(gun->isEnableChoose());
    EXPECT_FALSE(gun->getBase()->isVisible());
    EXPECT_FALSE(gun->getCannon()->isVisible());
    EXPECT_FALSE(gun->getMoneyIcon()->isVisible());
}

// Bounds in design space, after every transform.
engine::Rect worldRect(const engine::Node* node) {
    const engine::Size& s = node->getContentSize();
    // Two opposite corners describe the box as long as the node is turned by quarter turns only.
    // On a flipped node the second corner may lie left of or below the first, hence the minimum
    // and the absolute difference: corners (580, 480) and (540, 450) give a 40 x 30 box at (540,
    // 450).
    const Point a = node->convertToWorldSpace({0, 0}), b = node->convertToWorldSpace({s.width, s.height});
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
}

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    // The comparisons are strict, so boxes that merely share an edge do not overlap: one ending at
    // x = 100 is clear of one starting there.
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

TEST_F(Seats, ASeatsFiguresAndNameStayClearOfItsBaseAndHostMark) {
    struct Case {
        const char* what;
        bool top;
        bool host;
    } cases[] = {{"a bottom seat", false, false}, {"a bottom seat's host", false, true}, {"a top seat's host", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GunPlayer* gun = seat(1, c.top ? Point(580, 480) : Point(220, 0), c.top);
        auto p = player("AVeryLongPlayerName", 123456789);
        // Ten digits, and above the largest signed 32-bit number, 2147483647.
        p.money = 4000000000u;
        p.isHost = c.host;
        gun->setUserInfo(&p);
        driver.stepSeconds(0.25);  // the base slides in
        const engine::Rect base = worldRect(gun->getBase());
        // A base without a size could let the overlap checks pass without proving anything.
        ASSERT_GT(base.size.width, 0.f);
        for (const engine::Label* figure : {gun->getMoneyLabel(), gun->getCatchLabel()}) {
            EXPECT_FALSE(overlap(worldRect(figure), base)) << figure->getString();
            if (c.host) {
                ASSERT_NE(gun->getHostIcon(), nullptr);
                EXPECT_FALSE(overlap(worldRect(figure), worldRect(gun->getHostIcon()))) << figure->getString();
            }
        }
        const engine::Rect name = worldRect(gun->getNameLabel());
        const engine::Rect box = worldRect(gun->getNameLabel()->getParent());
        EXPECT_GE(name.minX(), box.minX());
        EXPECT_LE(name.maxX(), box.maxX());
        gun->removeFromParent();
    }
}

// A room's seat once wrote its name under the level badge ("7" over the
// name) and its money row over its catch row ("10000" over "0").
TEST_F(Seats, ARoomSeatsNameLevelAndFigureRowsLieClearOfEachOther) {
    struct Case {
        const char* what;
        int mode;
        bool top;
        const char* name;
        std::uint32_t money;
        std::uint32_t score;
    } cases[] = {
        {"a normal room's bottom seat", 0, false, "guest7352815", 50000, 0},
        {"a rank room's bottom seat", 1, false, "gallery1", 10000, 0},
        {"a rank room's top seat", 1, true, "guest4191926", 10000, 0},
        {"a rank room's seat with big figures", 1, false, "AVeryLongPlayerName", 4000000000u, 123456789},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GunPlayer* gun = seat(c.mode, c.top ? Point(580, 480) : Point(220, 0), c.top);
        auto p = player(c.name, c.score);
        p.money = c.money;
        gun->setUserInfo(&p);
        driver.stepSeconds(0.25);  // the base slides in
        const engine::Rect badge = worldRect(gun->getLevelBadge());
        ASSERT_GT(badge.size.height, 0.f);
        EXPECT_FALSE(overlap(worldRect(gun->getNameLabel()), badge));
        EXPECT_FALSE(overlap(worldRect(gun->getMoneyLabel()), worldRect(gun->getCatchLabel())));
        // If a long figure makes one row shrink, the other has to shrink with it.
        EXPECT_FLOAT_EQ(gun->getMoneyLabel()->getScale(), gun->getCatchLabel()->getScale()) << "the rows read alike";
        gun->removeFromParent();
    }
}

TEST_F(Seats, ReadyRingFollowsTheCountdownAndTheReadyMarkShowsAndHides) {
    GunPlayer* gun = seat(1, {400, 0});
    gun->countTime(1.8f);
    EXPECT_TRUE(gun->getReadyRing()->isVisible());
    // 1.8 fills half the ring and 0.36 a tenth, so a full ring stands for 3.6. Each call sets the
    // remaining time outright and does not subtract from the last value.
    EXPECT_FLOAT_EQ(gun->getReadyBar()->getPercentage(), 50.f);
    gun->countTime(0.36f);
    EXPECT_FLOAT_EQ(gun->getReadyBar()->getPercentage(), 10.f);
    EXPECT_FLOAT_EQ(gun->getCountdownValue(), 0.36f);
    gun->ready();
    EXPECT_TRUE(gun->getReadyMark()->isVisible());
    gun->unready();
    EXPECT_FALSE(gun->getReadyMark()->isVisible());
}

TEST_F(Seats, EverySeatTurnsItsCannonToTheTouchAndFiresFromItsEdge) {
    const Point target{430, 250};
    struct Case {
        Point at;
        bool top;
    } cases[] = {{{200, 0}, false}, {{600, 0}, false}, {{200, 480}, true}, {{600, 480}, true}};
    std::vector<GunPlayer*> guns;
    for (const Case& c : cases) guns.push_back(seat(0, c.at, c.top));
    int fired = 0;
    engine::TouchListener table;
    table.onBegan = [&](const engine::Touch& touch) {
        // One tap per seat, so the running count hands touch 0 to gun 0, touch 1 to gun 1 and so
        // on, and starts over after the last gun.
        guns[fired++ % guns.size()]->fireTo(touch.location);
        return true;
    };
    engine::EventDispatcher::instance().addTouchListener(table, 1);
    for (std::size_t i = 0; i < guns.size(); ++i) {
        tap(target);
        driver.stepSeconds(0.12);
        const Case& c = cases[i];
        const float dir = c.top ? -1.f : 1.f;
        // The angle is measured clockwise from straight up, around a pivot 25 units into the
        // field. For the seat at (200, 0) that is atan2(230, 225), about 45.6 degrees. For the one
        // at (200, 480) it is atan2(230, -205), about 131.7, and the half turn of a top seat makes
        // it 311.7.
        float expected = static_cast<float>(std::atan2(target.x - c.at.x, target.y - (c.at.y + 25 * dir)) * 180 /
                                            3.14159265358979323846);
        if (c.top) expected += 180.f;
        EXPECT_NEAR(guns[i]->getCannon()->getRotation(), expected, 1e-3f) << i;
        EXPECT_EQ(guns[i]->getPointFire(), Point(c.at.x, c.at.y + 32 * dir));
    }
    guns[0]->active(false);
    EXPECT_EQ(guns[0]->getCannon()->getRotation(), 0.f);
    // Four touches have been counted by now and 4 % 4 = 0, so this one goes to gun 0 again, which
    // must stay upright while inactive.
    tap(target);
    driver.stepSeconds(0.12);
    EXPECT_EQ(guns[0]->getCannon()->getRotation(), 0.f);
}

}  // namespace
