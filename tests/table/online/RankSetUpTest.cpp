// The rank room's set-up box on the reference server, driven by touches: the
// host's bet and type reach every seat, with the team boxes of a team game;
// a bet the box refuses is never asked for; a player who is not the host
// sees the box dimmed and cannot change or accept it; and the host's start
// lights only when the room may start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kit/TextEntry.h"
#include "kit/Texts.h"
#include "net/messages/MpMessages.h"
#include "shell/GameInfo.h"
#include "table/TableText.h"
#include "tests/table/online/OnlineFixture.h"

namespace tabletest {
namespace {

using table::GameScene;
using table::RankSetUpBox;

// The type buttons carry the tags after the three bet buttons, so the type is added to this: type
// 0 is tag 4 and type 1 (team) is tag 5.
constexpr int kSoloButton = 4;

// Bet buttons are tagged with their own number from 1, so a case's button number can be passed
// here as it is.
engine::Node* boxChild(const GameScene* table, int tag) {
    return table->createRoomBox()->getChildByTag(tag);
}

// The cast is not checked, so the tag must belong to a child that really is a label.
const engine::Label* teamLabel(const engine::Sprite* box, int tag) {
    return static_cast<const engine::Label*>(box->getChildByTag(tag));
}

TEST_F(OnlineTable, TheHostsBetAndTypeComeBackToEverySeatAsTheSetUp) {
    GameScene* table = openOnline("Hosty21", GameScene::kRankRoom);
    ASSERT_NE(table, nullptr);
    Peer guest = peer("Guest21", GameScene::kRankRoom);
    ASSERT_TRUE(guest.receiveType(241));  // the one that follows its own join
    ASSERT_TRUE(pumpUntil([&] { return table->tableInfo().players.size() == 2 && table->fireMoney() > 0; }));
    ASSERT_EQ(joined.betLevels, (std::vector<std::uint32_t>{1000, 10000, 20000}));

    struct Case {
        const char* what;
        int type;
        int betButton;  // touched when nothing is typed
        const char* typed;
        std::uint32_t bet;
        const char* shown;
        int markedButton;  // 0: no mark
    } cases[] = {
        {"a team game at the second bet button", 1, 2, "", 10000, "10.000", 2},
        {"an individual game at a typed bet no button offers", 0, 0, "1500", 1500, "1.500", 0},
        {"a typed bet of ten digits, kept whole with its dots", 0, 0, "1000000000", 1000000000, "1.000.000.000", 0},
        {"a team game at a typed bet that equals the third button", 1, 0, "20000", 20000, "20.000", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tapNode(table->setupButton());
        ASSERT_TRUE(table->createRoomBox()->isVisible());
        if (*c.typed) {
            typeBet(table, c.typed);
        } else {
            tapNode(boxChild(table, c.betButton));
        }
        EXPECT_EQ(table->createRoomBox()->betField()->getText(), c.shown);
        ASSERT_EQ(table->createRoomBox()->betMark()->isVisible(), c.markedButton != 0);
        if (c.markedButton != 0) {
            // On the chosen button's left end, clear of its centred amount.
            const engine::Rect mark = table->createRoomBox()->betMark()->getBoundingBox();
            const engine::Rect button = boxChild(table, c.markedButton)->getBoundingBox();
            EXPECT_GE(mark.minX(), button.minX());
            EXPECT_LT(mark.maxX(), button.midX());
        }
        if (c.bet > static_cast<std::uint32_t>(servertest::kStartBalance)) {
            // More than the server knows the host to have: only the box is looked at.
            tapNode(boxChild(table, RankSetUpBox::kCloseTag));
            EXPECT_FALSE(table->createRoomBox()->isVisible());
            continue;
        }
        tapNode(boxChild(table, kSoloButton + c.type));
        {
            // The type's mark stands just left of its button, on neither button.
            const engine::Rect mark = table->createRoomBox()->typeMark()->getBoundingBox();
            ASSERT_TRUE(table->createRoomBox()->typeMark()->isVisible());
            EXPECT_LE(mark.maxX(), boxChild(table, kSoloButton + c.type)->getBoundingBox().minX());
            EXPECT_FALSE(mark.intersects(boxChild(table, kSoloButton + 1 - c.type)->getBoundingBox()));
        }
        tapNode(boxChild(table, RankSetUpBox::kAcceptTag));
        EXPECT_FALSE(table->createRoomBox()->isVisible());

        const net::MsgPtr told = guest.receiveType(241);
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(MpSetupGameMessageNotify(told.get()).getBetMoney(), c.bet);
        EXPECT_EQ(MpSetupGameMessageNotify(told.get()).getGameType(), c.type);
        ASSERT_TRUE(pumpUntil([&] {
            return table->tableInfo().betMoney == c.bet && table->tableInfo().gameType == c.type;
        }));
        stepSeconds(0.3);  // the team boxes' slide
        const bool team = c.type == 1;
        const ClientPlayerInfoEX_s* host = playerNamed(table, "Hosty21");
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(table->guns()[host->position]->getMoneyIcon()->isVisible(), !team);
        for (engine::Sprite* box : {table->teamBoxLeft(), table->teamBoxRight()}) {
            ASSERT_EQ(box != nullptr && box->isVisible(), team);
            if (!team) continue;
            EXPECT_GT(box->getPositionX(), 0.f);
            EXPECT_LT(box->getPositionX(), 800.f);
        }
        if (team) {
            const engine::Sprite* hostSide = host->position < 2 ? table->teamBoxLeft() : table->teamBoxRight();
            EXPECT_EQ(teamLabel(hostSide, GameScene::kTeamMoneyTag)->getString(), std::to_string(table->fireMoney()));
            EXPECT_EQ(teamLabel(hostSide, GameScene::kTeamScoreTag)->getString(), "0");
        }
    }
}

TEST_F(OnlineTable, ABetTheBoxRefusesIsToldAndNeverAskedFor) {
    // The table's smallest bet is above the server's, so that a bet the box
    // should refuse as too low would be taken if it were asked for.
    GameScene* table = openOnline("Hosty22", GameScene::kRankRoom, 1, [](roomStruct& r) { r.minBetMoney = 2000; });
    ASSERT_NE(table, nullptr);
    Peer guest = peer("Guest22", GameScene::kRankRoom);
    // Takes the set-up of the guest's own join out of the way, so that the next one it receives
    // answers a bet asked for below.
    ASSERT_TRUE(guest.receiveType(241));
    ASSERT_TRUE(pumpUntil([&] { return table->tableInfo().players.size() == 2; }));

    // The three refusals: 20000 is more than the balance of 15000; 999999999999 does not even fit
    // 32 bits and gets the same text; 1500 could be paid from 50000 but lies under the table's
    // smallest bet of 2000.
    struct Case {
        const char* typed;
        std::uint32_t balance;
        std::string told;
    } cases[] = {
        {"20000", 15000, kit::tr("not_enough_money_to_create")},
        {"999999999999", 50000, kit::tr("not_enough_money_to_create")},
        {"1500", 50000, table::formatText(kit::tr("betmoney_too_low"), {"2.000"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        GameInfo::mUserInfo.setBalance(c.balance);
        // The first two cases expect the same text, and a label of the first may still be there
        // during the second. Counting before and after shows that this refusal added exactly one.
        const int before = countLabels(table, c.told);
        setUpByBox(table, 0, 0, c.typed);
        EXPECT_EQ(countLabels(table, c.told), before + 1);
        EXPECT_FALSE(table->createRoomBox()->isVisible());
    }
    // Had any of them been asked for, the server would have told that first.
    GameInfo::mUserInfo.setBalance(50000);
    // This bet passes both checks of the box: it is above the smallest bet of 2000 and within the
    // balance of 50000.
    setUpByBox(table, 0, 0, "3000");
    const net::MsgPtr told = guest.receiveType(241);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(MpSetupGameMessageNotify(told.get()).getBetMoney(), 3000u);
}

TEST_F(OnlineTable, APlayerWhoIsNotTheHostSeesTheSetUpButCannotChangeOrAcceptIt) {
    Peer host = peer("Hosty23", GameScene::kRankRoom);
    GameScene* table = openOnline("Annie23", GameScene::kRankRoom);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return table->tableInfo().players.size() == 2 && table->fireMoney() > 0; }));
    ASSERT_FALSE(table->getInfoMyselft()->isHost);

    tapNode(table->setupButton());
    ASSERT_TRUE(table->createRoomBox()->isVisible());
    const std::string shownBet = table->createRoomBox()->betField()->getText();
    EXPECT_EQ(shownBet, "1.000");
    // The amount reads as every typed text does: the kit's dark text on the light field.
    const engine::Color3 ink = table->createRoomBox()->betField()->getFontColor();
    EXPECT_EQ(ink.r, kit::kFieldTextColor.r);
    EXPECT_EQ(ink.g, kit::kFieldTextColor.g);
    EXPECT_EQ(ink.b, kit::kFieldTextColor.b);
    for (int tag = 1; tag <= 5; ++tag) {
        const auto* button = static_cast<VornButtonSprite*>(boxChild(table, tag));
        EXPECT_EQ(button->getOpacity(), 155) << tag;
        EXPECT_FALSE(button->isRegisteredTouch()) << tag;
    }
    tapNode(boxChild(table, 3));
    tapNode(boxChild(table, kSoloButton + 1));
    EXPECT_EQ(table->createRoomBox()->betField()->getText(), shownBet);
    EXPECT_EQ(table->createRoomBox()->chosenBetIndex(), -1);
    EXPECT_EQ(table->createRoomBox()->chosenGameType(), 0);
    // Typing is open to all, on the amount without its dots; accepting only to the host.
    tapNode(table->createRoomBox()->betField());
    EXPECT_EQ(table->createRoomBox()->betField()->getText(), "1000");
    typeBet(table, "5000");
    EXPECT_EQ(table->createRoomBox()->betField()->getText(), "5.000");
    const auto* accept = static_cast<VornButtonSprite*>(boxChild(table, RankSetUpBox::kAcceptTag));
    EXPECT_EQ(accept->getOpacity(), 177);
    EXPECT_FALSE(accept->isRegisteredTouch());
    tapNode(accept);
    EXPECT_TRUE(table->createRoomBox()->isVisible());
    EXPECT_EQ(table->tableInfo().betMoney, 1000u);
}

// Bounds in design space, after every transform.
engine::Rect worldRect(const engine::Node* node) {
    const engine::Size& s = node->getContentSize();
    const engine::Point a = node->convertToWorldSpace({0, 0}), b = node->convertToWorldSpace({s.width, s.height});
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
}

// The box once reached down over the bottom seats' "READY", cutting the word.
TEST_F(OnlineTable, TheSetUpBoxLeavesEverySeatsReadyMarkClear) {
    GameScene* table = openOnline("Hosty25", GameScene::kRankRoom);
    ASSERT_NE(table, nullptr);
    tapNode(table->setupButton());
    ASSERT_TRUE(table->createRoomBox()->isVisible());
    const engine::Rect box = worldRect(table->createRoomBox());
    ASSERT_GT(box.size.height, 0.f);
    for (const auto& gun : table->guns()) {
        const engine::Rect mark = worldRect(gun->getReadyMark());
        ASSERT_GT(mark.size.height, 0.f);
        EXPECT_FALSE(box.intersects(mark)) << "the seat at " << gun->getPositionX() << ", " << gun->getPositionY();
    }
}

TEST_F(OnlineTable, TheHostsStartLightsWhenEveryOtherIsReadyAndATeamGameHasFour) {
    GameScene* table = openOnline("Hosty24", GameScene::kRankRoom);
    ASSERT_NE(table, nullptr);
    // The list grows when a case brings another player, which may move its elements, so no
    // reference into it may be kept across a join.
    std::vector<Peer> others;
    const auto join = [&](const std::string& name) {
        others.push_back(peer(name, GameScene::kRankRoom));
        ASSERT_TRUE(others.back().receiveType(241));
        // The added one is our own table's player, the host: after the first join two players are
        // expected.
        ASSERT_TRUE(pumpUntil([&] { return table->tableInfo().players.size() == others.size() + 1; }));
    };
    join("First24");
    join("Other24");

    struct Case {
        const char* what;
        int type;
        const char* joiner;  // joins before the set-up, when given
        // The start button's opacity after each ready, in the order the others joined, with one
        // entry for each of them.
        std::vector<int> opacityAfterEachReady;
    } cases[] = {
        {"individual, three players", 0, nullptr, {155, 255}},
        {"team, three players", 1, nullptr, {155, 155}},
        {"team, four players", 1, "Fourth24", {155, 155, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.joiner) join(c.joiner);
        setUpByBox(table, c.type, 1);
        for (Peer& p : others) ASSERT_TRUE(p.receiveType(241));
        // Ready marks of the case before have to be gone first. If one were left, the start could
        // light earlier than the case expects.
        ASSERT_TRUE(pumpUntil([&] {
            for (const auto& p : table->tableInfo().players)
                if (p.ready) return false;
            return table->tableInfo().gameType == c.type;
        }));
        EXPECT_EQ(table->startButton()->getOpacity(), 155);
        // Guards the index into the expected opacities below, and catches a case whose list does
        // not match the players present.
        ASSERT_EQ(c.opacityAfterEachReady.size(), others.size());
        for (std::size_t i = 0; i < others.size(); ++i) {
            others[i].ready(joined);
            ASSERT_TRUE(pumpUntil([&] { return playerNamed(table, others[i].name)->ready; }));
            // With three players an individual game goes 155, then 255 once both others are ready.
            // A team game of three stays at 155 even then, and lights on the third ready only
            // after a fourth player has joined.
            EXPECT_EQ(table->startButton()->getOpacity(), c.opacityAfterEachReady[i]) << others[i].name;
        }
    }
}

}  // namespace
}  // namespace tabletest
