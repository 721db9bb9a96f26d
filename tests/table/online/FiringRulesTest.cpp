// When a touch on the online table's water fires, against a scripted table
// server: not the first touch after entering, and in a team game only when
// the side's pool covers the shot.
#include <gtest/gtest.h>

#include <algorithm>

#include "net/messages/MpMessages.h"
#include "overlays/BoxChat.h"
#include "tests/table/online/ScriptedTable.h"

namespace tabletest {
namespace {

using table::GameScene;
using testsupport::Bytes;

std::size_t shotsSent(const testsupport::ScriptedServer& server) {
    const std::vector<int> types = server.receivedTypes();
    return static_cast<std::size_t>(std::count(types.begin(), types.end(), MpFireBulletMessageRequest::kMsgType));
}

std::size_t visibleBullets(const GameScene* table) {
    return static_cast<std::size_t>(
        std::count_if(table->bullets().begin(), table->bullets().end(), [](const auto& b) { return b->isVisible(); }));
}

TEST_F(ScriptedTable, TheFirstTouchOnTheWaterAfterEnteringFiresNothing) {
    GameScene* table = open(GameScene::kNormalRoom, {});
    ASSERT_NE(table, nullptr);
    settle();
    tap({300, 250});
    EXPECT_EQ(visibleBullets(table), 0u);
    EXPECT_EQ(table->shotCooldown(), 0.f);
    // The second touch is a shot: its request is the first to reach the server.
    tap({300, 250});
    EXPECT_EQ(visibleBullets(table), 1u);
    ASSERT_TRUE(server->waitForRequests(2));
    EXPECT_EQ(shotsSent(*server), 1u);
}

TEST_F(ScriptedTable, ATeamShotIsCoveredByTheSidesPoolNotThePlayersOwnMoney) {
    MpSetupGameMessageNotify setup;
    setup.setGameType(1);
    setup.setBetMoney(1000);
    setup.setFireMoney(5000);
    setup.setRemainingTime(100);  // a game runs
    // Bobby01 sits beside us: an echo of his shot carries our side's pool.
    MpFireBulletMessageNotify sideEmptied;
    sideEmptied.setUsername("Bobby01");
    sideEmptied.setGunLevel(1);
    sideEmptied.setBulletPosition({400, 300});
    sideEmptied.setFireMoney(0);
    struct Case {
        const char* what;
        std::vector<Bytes> script;
        std::uint32_t ownMoney;
        bool fires;
    } cases[] = {
        {"the side has money, the player none", {wire(setup)}, 0, true},
        {"the player has money, the side none", {wire(setup), wire(sideEmptied)}, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* table = open(GameScene::kRankRoom, c.script);
        ASSERT_NE(table, nullptr);
        settle();
        ASSERT_TRUE(table->isPlaying());
        table->getInfoMyselft()->money = c.ownMoney;
        endEntrySkip();
        tap({300, 250});
        // A chat line after the touch: once it has arrived, a shot would have too.
        table->chatBox()->onChatText("after");
        ASSERT_TRUE(server->waitForRequests(2 + (c.fires ? 1 : 0)));
        EXPECT_EQ(shotsSent(*server), c.fires ? 1u : 0u);
    }
}

}  // namespace
}  // namespace tabletest
