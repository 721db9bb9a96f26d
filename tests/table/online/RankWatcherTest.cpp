// A player who comes to a rank table while its game runs: no seat and no
// shots until the game's end, the waiting notice meanwhile, then the
// player's own entry and a seat for the next game.
#include <gtest/gtest.h>

#include "kit/VornScene.h"
#include "net/messages/MpMessages.h"
#include "table/TableText.h"
#include "tests/table/online/OnlineFixture.h"

namespace tabletest {
namespace {

using table::GameScene;

TEST_F(OnlineTable, ASpectatorOfARunningRankGameWaitsAndIsSeatedAfterItsEnd) {
    server.shortenRankGames(4);
    Peer host = peer("Hosty81", GameScene::kRankRoom);
    Peer other = peer("Other81", GameScene::kRankRoom);
    roomStruct stamps;
    stamps.gameId = GameScene::kRankRoom;
    stamps.tableId = 1;
    MpSetupGameMessageRequest setup;
    setup.setBetMoney(1000);
    setup.setGameType(0);
    setup.addTableDefaults(1, 0, 1, 0, host.token);
    host.client->send(setup.getMsg());
    ASSERT_TRUE(other.receiveType(241));  // after the join
    ASSERT_TRUE(other.receiveType(241));  // the set-up
    other.ready(stamps);
    ASSERT_TRUE(host.receiveType(227));
    host.ready(stamps);
    ASSERT_TRUE(other.receiveType(227));

    GameScene* table = openOnline("Watch81", GameScene::kRankRoom);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return table->getChildByTag(VornScene::kLastingNoticeTag) != nullptr; }));
    EXPECT_EQ(table->getInfoMyselft(), nullptr);
    EXPECT_FALSE(table->isPlaying());
    // The game's clock runs down for the watcher too.
    const float told = table->clockSeconds();
    ASSERT_GT(told, 1.f);
    ASSERT_LT(told, static_cast<float>(joined.gameTime));
    stepSeconds(1.0);
    EXPECT_NEAR(table->clockSeconds(), told - 1.f, 0.05f);
    EXPECT_EQ(table->clockLabel()->getString(), table::clockText(table->clockSeconds()));

    ASSERT_TRUE(pumpUntil([&] { return table->getInfoMyselft() != nullptr; }, 10.0));
    EXPECT_EQ(table->getChildByTag(VornScene::kLastingNoticeTag), nullptr);
    EXPECT_LT(table->getInfoMyselft()->position, 4);
    EXPECT_FALSE(table->isPlaying());
}

}  // namespace
}  // namespace tabletest
