/*
 * Runs request workers against scripted replies and checks what each reply leaves in the global
 * caches, records and session. run() starts a worker, waits until it has ended and takes its
 * outcome. Taking is also the step that lands the result in the globals, so they are looked at
 * only afterwards. Those globals belong to the whole process, which is why the fixture clears the
 * ones its tests fill with rows or records. The tests of the worker table and of seated players
 * need no server.
 */
#include "shell/WorkerCaches.h"

#include <gtest/gtest.h>

#include "net/StringLists.h"
#include "shell/RequestWorkers.h"
#include "shell/WorkerKind.h"
#include "tests/shell/RuntimeFixture.h"

using shell::takeOutcome;
using shell::WorkerArgs;
using shell::WorkerId;
using testsupport::be16;
using testsupport::be32;
using testsupport::byte1;
using testsupport::derMessage;

namespace {

std::string topRows(const std::vector<TopInfo_s>& rows) {
    return net::writeRecordList(rows);
}

TopInfo_s top(const char* name, std::uint32_t balance) {
    TopInfo_s t;
    t.name = name;
    t.balance = balance;
    t.level = 3;
    return t;
}

class WorkerCaches : public testsupport::RuntimeFixture {
protected:
    void TearDown() override {
        // Rows left here would be counted by the next test. The loaded flag is reset along with
        // the weapons, so it does not claim an inventory that has just been emptied.
        mCacheTop.clear();
        for (auto& c : mCacheTopByType) c.clear();
        mCacheInventoryWeapon.clear();
        isLoadedWeapon = false;
        mCacheFriend.clear();
        mPlayerInfoFriend.reset();
        mInviteInfo.reset();
        RuntimeFixture::TearDown();
    }
    // The slot pointer is used without a check, so the id must be of a worker that has a slot. The
    // wait uses EXPECT because ASSERT cannot be used in a function that returns a value.
    std::string run(WorkerId id, const WorkerArgs& args = {}) {
        shell::startWorker(id, args);
        EXPECT_TRUE(workersDone());
        return takeOutcome(*shell::slotOf(id));
    }
};

}  // namespace

TEST(WorkerTable, RowsAreInTheOrderOfTheirKinds) {
    // Goes through every id below Count. A row out of its place would make workerKind() hand out
    // another worker's request and handling.
    for (int i = 0; i < static_cast<int>(WorkerId::Count); ++i) {
        EXPECT_EQ(static_cast<int>(shell::workerKind(static_cast<WorkerId>(i)).id), i);
    }
}

TEST_F(WorkerCaches, LeaderboardRowsLandInTheShownCacheAndTheCacheOfTheirType) {
    server.on(80, {derMessage(81, {{417, be32(0)}, {279, topRows({top("ann", 9), top("bo", 8)})}})});
    WorkerArgs a;
    // Type 2 selects m_cacheTop_Fish, so the rows must appear there and in mCacheTop while the
    // caches of the other two types stay empty.
    a.itemType = 2;
    ASSERT_EQ(run(WorkerId::LoadTop, a), "success_loadtop");
    ASSERT_EQ(mCacheTop.size(), 2u);
    EXPECT_EQ(mCacheTop[1].name, "bo");
    EXPECT_EQ(m_cacheTop_Fish.size(), 2u);
    EXPECT_TRUE(m_cacheTop_Balance.empty());
    EXPECT_TRUE(m_cacheTop_Level.empty());
}

// The wheel turns to the value of the last draw; a draw that is not available
// keeps the value of the one before.
TEST_F(WorkerCaches, LuckyDrawValueIsTheWheelsOnlyOnASuccessfulDraw) {
    // The value is global, so it starts from a known number that neither reply contains.
    mPercentageLucky = 0;
    server.on(178, {derMessage(179, {{417, be32(0)}, {323, byte1(0)}, {344, be16(236)}})});
    ASSERT_EQ(run(WorkerId::CheckLucky), "checklucky_ok");
    EXPECT_EQ(mPercentageLucky, 236);
    // Scripting 178 again replaces the first reply. This one has 1 in 323 and the value 5, which
    // must be ignored, so 236 stays.
    server.on(178, {derMessage(179, {{417, be32(0)}, {323, byte1(1)}, {344, be16(5)}})});
    ASSERT_EQ(run(WorkerId::CheckLucky), "checklucky_fall");
    EXPECT_EQ(mPercentageLucky, 236);
}

TEST_F(WorkerCaches, FailedDetailsFetchDiscardsTheRecordAndASuccessReplacesIt) {
    // Stands for a record from an earlier fetch. When the server closes without a reply, it must
    // go, so that old details are not shown as the new ones.
    mPlayerInfoFriend = std::make_unique<ClientPlayerInfoEX_s>();
    server.on(8, {}, testsupport::ScriptedServer::After::Close);
    EXPECT_EQ(run(WorkerId::GetInfoFriend), "no_connection");
    EXPECT_EQ(mPlayerInfoFriend, nullptr);
    server.on(8, {derMessage(9, {{257, "bob"}, {267, be32(10)}})});
    EXPECT_EQ(run(WorkerId::GetInfoFriend), "text_getinfo_success");
    ASSERT_NE(mPlayerInfoFriend, nullptr);
    EXPECT_EQ(mPlayerInfoFriend->money, 10u);
}

// The screens' poll takes through the same door: taking lands the record,
// abandoning drops the outcome of a request still running.
TEST_F(WorkerCaches, ScreenPollTakesLikeTakeOutcomeAndAbandonsTheSlot) {
    const kit::OutcomeSource source = shell::outcomeSourceOf(shell::mErrorCode_FriendScene);
    server.on(8, {derMessage(9, {{257, "bob"}, {267, be32(10)}})});
    shell::startWorker(WorkerId::GetInfoFriend, WorkerArgs{});
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(source.take(), "text_getinfo_success");
    ASSERT_NE(mPlayerInfoFriend, nullptr);
    EXPECT_EQ(mPlayerInfoFriend->money, 10u);
    // Holds back the server's reply so that abandon() surely falls while the request is still
    // running.
    server.hold();
    shell::startWorker(WorkerId::GetInfoFriend, WorkerArgs{});
    // The count includes the request made before, so two means that the second one has arrived.
    ASSERT_TRUE(server.waitForRequests(2));
    source.abandon();
    server.release();
    ASSERT_TRUE(workersDone());
    // An empty text means there is nothing to take: the reply came after the slot was abandoned,
    // so its outcome was dropped.
    EXPECT_EQ(source.take(), "");
}

// The answer is the kind's whole inventory: a second answer replaces the
// first, and an entry with fewer than four values is skipped.
TEST_F(WorkerCaches, OwnedGoodsReplaceTheCacheOfTheirKind) {
    // This message is never sent. It is built only to get the encoded bytes of a list of lists,
    // which then go into the scripted reply as parameter 273.
    MsgHeader* built = makeMessage(17);
    addParam(built, 273, std::vector<std::vector<std::string>>{{"7", "1", "0", "30"}, {"8", "1", "0"}});
    net::MsgPtr holder(built);
    const net::ParamBytes items = net::paramBytes(getParamByTag(built, 273));
    // The bytes are copied out here, while holder still keeps the message they belong to.
    const std::string list(reinterpret_cast<const char*>(items.data), items.size);
    server.on(16, {derMessage(17, {{417, "0"}, {273, list}})});
    WorkerArgs a;
    a.itemType = 1;
    ASSERT_EQ(run(WorkerId::LoadInventory, a), "success_loadinventory");
    // The same reply is loaded a second time. If entries were added to the cache and did not
    // replace it, the size below would be 2 and not 1.
    ASSERT_EQ(run(WorkerId::LoadInventory, a), "success_loadinventory");
    EXPECT_TRUE(isLoadedWeapon);
    ASSERT_EQ(mCacheInventoryWeapon.size(), 1u);
    EXPECT_EQ(mCacheInventoryWeapon[0], (std::vector<std::string>{"7", "1", "0", "30"}));
    EXPECT_TRUE(mCacheInventoryAvatar.empty());
}

// The screen reads six positions of every friend; a server that sends fewer
// texts for a friend must not make it read past an entry, and more are cut.
TEST_F(WorkerCaches, FriendEntriesKeepSixTextsAndShorterOnesAreSkipped) {
    // One entry of each kind: two texts, eight texts, none, and exactly six. The first and third
    // are skipped, the second loses "extra" and "more", and the last stays whole, so two remain in
    // the order they were sent.
    const std::vector<std::vector<std::string>> sent = {
        {"3", "ann"}, {"4", "bo", "900", "7", "1", "1", "extra", "more"}, {}, {"5", "cy", "1", "2", "0", "0"}};
    server.on(64, {derMessage(65, {{417, "0"}, {278, net::encodeListOfLists(sent, net::kNoListLimit)}})});
    ASSERT_EQ(run(WorkerId::LoadFriend), "success_loadfriend");
    ASSERT_EQ(mCacheFriend.size(), 2u);
    EXPECT_EQ(mCacheFriend[0], (std::vector<std::string>{"4", "bo", "900", "7", "1", "1"}));
    EXPECT_EQ(mCacheFriend[1], (std::vector<std::string>{"5", "cy", "1", "2", "0", "0"}));
}

TEST_F(WorkerCaches, PlayNowTableBecomesTheInvitationRecordAndTheRoomsServer) {
    // Level, table and room are 1, 2 and 3, so the check for table 2 would fail if the record took
    // one of the others.
    server.on(
        183,
        {derMessage(184, {{294, "10.0.0.2"}, {295, be16(9000)}, {300, byte1(1)}, {314, byte1(2)}, {301, byte1(3)}})});
    ASSERT_EQ(run(WorkerId::PlayNow), "text_success_playnow");
    ASSERT_NE(mInviteInfo, nullptr);
    EXPECT_EQ(mInviteInfo->tableId, 2);
    EXPECT_EQ(mIP, "10.0.0.2");
    EXPECT_EQ(mPort, 9000);
}

TEST_F(WorkerCaches, PurchaseInfoFillsTheSessionAndOnlyEnableOneTurnsPurchasesOn) {
    RechargeInfo_s sms;
    sms.name = "KW";
    sms.serviceNumber = "8088";
    sms.value0 = 10000;
    RechargeVISAInfo_s iap;
    iap.name = "coins_1";
    // The second round runs on the session the first one filled. The sizes must again be 1 and 2,
    // so the options are replaced and not added to, and purchaseEnabled must go back from 1 to 0.
    for (std::uint8_t enable : {1, 2}) {
        server.on(12, {derMessage(13, {{417, be32(0)},
                                       {330, net::writeRecordList(std::vector<RechargeInfo_s>{sms})},
                                       {362, net::writeRecordList(std::vector<RechargeVISAInfo_s>{iap, iap})},
                                       {333, byte1(enable)}})});
        ASSERT_EQ(run(WorkerId::GetInfoSMS), "success_getinfosms");
        const auto s = GameInfo::mUserInfo.read();
        ASSERT_EQ(s.smsOptions.size(), 1u);
        EXPECT_EQ(s.smsOptions[0].serviceNumber, "8088");
        EXPECT_EQ(s.iapOptions.size(), 2u);
        EXPECT_EQ(s.purchaseEnabled, enable == 1 ? 1 : 0);
    }
}

TEST(SeatedPlayer, JoinRecordsTakeTheirSeatsReadyFlagAndTheFirstGunWhenNone) {
    ClientPlayerInfo_s atTwo;
    atTwo.name = "ann";
    atTwo.position = 2;
    atTwo.money = 500;
    // No gun is chosen, so the seated player must get gun 101; the other player's 104 has to be
    // kept.
    atTwo.gunId = 0;
    ClientPlayerInfo_s atZero;
    atZero.name = "bo";
    atZero.position = 0;
    atZero.gunId = 104;
    atZero.isHost = 1;
    // The entry marks seat 0 as ready. The player at seat 2 has no entry and so counts as not
    // ready.
    const std::vector<ReadyPlayer_s> ready = {{0, 1}};
    const auto first = shell::seatedPlayerOf(atTwo, 70, ready);
    const auto second = shell::seatedPlayerOf(atZero, 0, ready);
    EXPECT_FALSE(first.ready);
    EXPECT_TRUE(second.ready);
    EXPECT_EQ(first.gunId, 101);
    EXPECT_EQ(second.gunId, 104);
    EXPECT_EQ(first.money, 500u);
    // The money at the join also becomes the starting money, while the score comes from the
    // separate second argument, here 70.
    EXPECT_EQ(first.startMoney, 500u);
    EXPECT_EQ(first.score, 70u);
    EXPECT_EQ(second.isHost, 1);
    EXPECT_EQ(first.infoNumber3, 987634u);
    EXPECT_EQ(first.achievement2, 1);
}
