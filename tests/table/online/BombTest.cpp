// A bomb used by our client at a full normal table of the reference
// server: every client answers its 230 with a report of the same fish, and
// the server still pays the bomb's user once.
#include <gtest/gtest.h>

#include "net/messages/MpMessages.h"
#include "tests/table/online/OnlineFixture.h"

namespace tabletest {
namespace {

using table::GameScene;

// A live fish well inside the screen.
const Fish* reachableFish(const GameScene* table) {
    return fishWithin(table, {60, 60, 680, 360});
}

TEST_F(OnlineTable, ABombReportedByEveryClientIsPaidOnceToItsUser) {
    bombsAtJoin = 1;
    GameScene* table = openOnline("Annie02");
    ASSERT_NE(table, nullptr);
    std::vector<Peer> peers;
    for (const char* name : {"Bobby02", "Cindy02", "Derek02"}) peers.push_back(peer(name));
    ASSERT_TRUE(pumpUntil([&] { return table->tableInfo().players.size() == 4 && reachableFish(table); }, 15.0));
    // Each peer has a shot of its own in flight, which an echo must not claim.
    for (Peer& p : peers) p.fire(1, {790, 470}, joined);
    pump(0.2);

    const Fish* target = reachableFish(table);
    ASSERT_NE(target, nullptr);
    table->chooseItem(0);
    tap(target->getPosition());

    // The other clients report the bomb's fish as ours does.
    std::vector<std::uint8_t> ids;
    for (Peer& p : peers) {
        const net::MsgPtr use = p.receiveType(MpUseItemMessageNotify::kMsgType);
        ASSERT_TRUE(use) << p.name;
        ids = MpUseItemMessageNotify(use.get()).getFishList();
        MpDeadFishMessageRequest echo;
        echo.setFishList(ids);
        echo.addTableDefaults(0, 0, static_cast<std::uint8_t>(joined.tableId), 0, p.token);
        p.client->send(echo.getMsg());
    }
    EXPECT_FALSE(ids.empty());
    pump(1.5);

    // One payment, to the bomb's user, whoever reported.
    int paidToUser = 0;
    std::uint32_t moneyAfter = 0;
    while (net::MsgPtr dead = peers[0].receiveType(MpDeadFishMessageNotify::kMsgType, std::chrono::milliseconds(300))) {
        const MpDeadFishMessageNotify paid(dead.get());
        EXPECT_EQ(paid.getUsername(), "Annie02");
        ++paidToUser;
        moneyAfter = paid.getFireMoney();
    }
    EXPECT_EQ(paidToUser, 1);
    EXPECT_EQ(static_cast<std::int64_t>(moneyAfter), server.balanceOf("Annie02"));
    EXPECT_GT(server.balanceOf("Annie02"), servertest::kStartBalance);
    ASSERT_EQ(table->tableInfo().players.size(), 4u);
    for (const auto& p : table->tableInfo().players)
        EXPECT_EQ(static_cast<std::int64_t>(p.money), server.balanceOf(p.name)) << p.name;
}

}  // namespace
}  // namespace tabletest
