// The table's boxes against the reference server: the top-up at a normal
// table (its offers from the game server, a scratch card over the table
// connection) and the invitation box at a rank table.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "kit/Loading.h"
#include "kit/Texts.h"
#include "net/TcpClient.h"
#include "net/Traffic.h"
#include "net/messages/MpMessages.h"
#include "overlays/BoxInvite.h"
#include "overlays/BoxTopUp.h"
#include "overlays/BoxTopUpCard.h"
#include "overlays/ObjFriend.h"
#include "server/DevData.h"
#include "shell/GameInfo.h"
#include "shell/RuntimeHooks.h"
#include "tests/support/ScriptedServer.h"
#include "tests/table/online/OnlineFixture.h"
#include "tests/table/online/ScriptedTable.h"

namespace tabletest {
namespace {

using table::GameScene;

// Fixture for the box tests: it points the game server endpoint at the test server and records the
// type of every message sent, so a test can prove that something was not sent as well as that it
// was.
class BoxesTable : public OnlineTable {
protected:
    void SetUp() override {
        OnlineTable::SetUp();
        useGamePort(server.gamePortForTests());
        // No offers known yet: the top-up asks the game server first.
        GameInfo::mUserInfo.setPurchaseOptions({}, {}, false);
        // Received traffic is ignored. The lock is needed because sends may be reported from
        // another thread while the test is counting.
        net::setTrafficObserver([this](net::TrafficDirection direction, const std::string&, long type) {
            if (direction != net::TrafficDirection::Sent) return;
            std::lock_guard<std::mutex> hold(sentLock_);
            sent_.push_back(type);
        });
    }
    // The observer captures this fixture, so it is removed first, before the base class tears down
    // and the members it writes to are destroyed.
    void TearDown() override {
        net::setTrafficObserver({});
        OnlineTable::TearDown();
    }
    static void useGamePort(int port) {
        shell::ServerEndpoints at;
        at.host = "127.0.0.1";
        at.gamePort = port;
        at.clientKey = servertest::kClientKey;
        shell::setServerEndpoints(at);
    }
    // The record is not cleared during a test, so counts add up: the card test expects 0, then 1,
    // then 2.
    int sentCount(long type) {
        std::lock_guard<std::mutex> hold(sentLock_);
        return static_cast<int>(std::count(sent_.begin(), sent_.end(), type));
    }
    // Both conditions are needed: a hidden box that holds the right text does not count as a
    // notice.
    bool noticeSays(const GameScene* table, const std::string& key) {
        return table->noticeBox()->isVisible() && table->noticeBox()->messageLabel->getString() == kit::tr(key);
    }
    void submitCard(BoxTopUpCard* box, const std::string& serial, const std::string& code) {
        box->getSerialBox()->setText(serial);
        box->getCardBox()->setText(code);
        tapNode(box->getSubmitButton());
    }

private:
    std::mutex sentLock_;
    std::vector<long> sent_;  // guarded by sentLock_
};

TEST_F(BoxesTable, ACardFromTheTopUpBoxIsCreditedOverTheTableAndAShortOneIsNotSent) {
    GameScene* table = openOnline("Annie81");
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->topUpBox(), nullptr);
    // Money ran out: the blinking button opens the top-up.
    table->topUpButton()->setVisible(true);
    tapNode(table->topUpButton());
    EXPECT_TRUE(table->loading()->isVisible());
    ASSERT_TRUE(pumpUntil([&] { return table->topUpBox()->isVisible(); }));
    EXPECT_FALSE(table->loading()->isVisible());
    // A filled first option shows that the box opened after the offers had come, not before.
    EXPECT_NE(table->topUpBox()->getOptionText(0), "");

    tapNode(table->topUpBox()->getCardButton());
    BoxTopUpCard* cardBox = table->topUpCardBox();
    ASSERT_TRUE(cardBox->isVisible());
    EXPECT_FALSE(table->topUpBox()->isVisible());

    // Each refused row shortens one half of a good card and keeps the other whole: five characters
    // of the serial with the full code, then the full serial with eleven characters of the code.
    // The notice key therefore tells which field was rejected.
    const server::Card card = server::devCard(0, 0);
    struct Case {
        std::string serial;
        std::string code;
        const char* refusal;
    } refused[] = {{card.serial.substr(0, 5), card.code, "err_recharge_serial"},
                   {card.serial, card.code.substr(0, 11), "err_recharge_number"}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.refusal);
        submitCard(cardBox, c.serial, c.code);
        // The refusal is checked with no pumping, so it must come from the table's own check and
        // not from a server answer. The card box stays open for another try.
        EXPECT_TRUE(noticeSays(table, c.refusal));
        EXPECT_TRUE(cardBox->isVisible());
        // The notice is hidden so that the next row cannot pass on the one left from this row.
        table->noticeBox()->setVisible(false);
    }
    // This gives a card sent by mistake time to show up before the count of zero and the unchanged
    // balance are checked.
    pump(0.3);
    EXPECT_EQ(sentCount(MpRechargeByCardMessageRequest::kMsgType), 0);
    EXPECT_EQ(server.balanceOf("Annie81"), servertest::kStartBalance);

    submitCard(cardBox, card.serial, card.code);
    // A well-formed card closes the box at once, while the answer is still on its way.
    EXPECT_FALSE(cardBox->isVisible());
    ASSERT_TRUE(pumpUntil([&] { return noticeSays(table, "success_recharge_card"); }));
    EXPECT_EQ(sentCount(MpRechargeByCardMessageRequest::kMsgType), 1);
    EXPECT_EQ(server.balanceOf("Annie81"), servertest::kStartBalance + server::kDevCardAmount);
    // The server's books and the money on the table must agree after the credit.
    EXPECT_EQ(static_cast<std::int64_t>(table->money()), server.balanceOf("Annie81"));

    // Used once: a second time the server says why.
    table->noticeBox()->setVisible(false);
    table->showTopUpByCard();
    submitCard(cardBox, card.serial, card.code);
    ASSERT_TRUE(pumpUntil([&] { return noticeSays(table, "260284"); }));
    // The balance still holds a single card amount, so the repeat reached the server but added
    // nothing.
    EXPECT_EQ(server.balanceOf("Annie81"), servertest::kStartBalance + server::kDevCardAmount);

    // With the table's connection gone the card is not sent, and the table says so.
    connection->close();
    table->showTopUpByCard();
    // A different card is used, so the notice cannot be explained by the first one being spent.
    // The count below stays at 2: the credited card and its repeat.
    submitCard(cardBox, server::devCard(0, 1).serial, server::devCard(0, 1).code);
    EXPECT_TRUE(table->connectionLostShown());
    EXPECT_TRUE(noticeSays(table, "content_lostconnect"));
    EXPECT_EQ(sentCount(MpRechargeByCardMessageRequest::kMsgType), 2);
}

TEST_F(BoxesTable, OffersThatCannotBeFetchedEndTheWaitWithANotice) {
    // This replaces the endpoint from SetUp before the table opens. The table still joins over its
    // own connection, and only the request for offers fails.
    useGamePort(testsupport::ScriptedServer::unusedPort());
    GameScene* table = openOnline("Annie82");
    ASSERT_NE(table, nullptr);
    table->showBoxTopUp();
    EXPECT_TRUE(table->loading()->isVisible());
    ASSERT_TRUE(pumpUntil([&] { return noticeSays(table, "no_connection"); }));
    EXPECT_FALSE(table->loading()->isVisible());
    EXPECT_FALSE(table->topUpBox()->isVisible());
}

// The box must list a player who watches the room but not one who already sits at the table, and
// the invitation must arrive on the watcher's own connection.
TEST_F(BoxesTable, TheInviteBoxOffersWhoWatchesTheRoomAndSendsTheInvitation) {
    Peer seated = peer("Bobby91", GameScene::kRankRoom);
    GameScene* table = openOnline("Annie91", GameScene::kRankRoom);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return table->tableInfo().players.size() == 2; }));
    // Two players watch the room's table list; one of them sits at our table.
    std::vector<std::unique_ptr<servertest::ProtocolClient>> lists;
    for (const char* name : {"Cindy91", "Bobby91"}) {
        // Bobby91 reuses the token of the seated peer, so the server sees one player both seated
        // and watching. Comparing with a std::string compares the text and not the pointers.
        const std::string token = name == std::string("Bobby91") ? seated.token : server.player(name);
        MpLoadTablesMessageRequest list;
        list.setGameLevel(0);
        list.setGameId(1);
        list.setRoomId(0);
        list.setTokenId(token);
        lists.push_back(std::make_unique<servertest::ProtocolClient>(server.gamePortForTests()));
        // Waiting for each answer makes sure the server has handled both list requests before the
        // box asks who can be invited.
        const net::MsgPtr tables = lists.back()->exchange(list.getMsg());
        ASSERT_TRUE(tables && tables->msgType == 205) << name;
    }

    tapNode(table->inviteButton());
    BoxInvite* box = table->inviteBox();
    ASSERT_TRUE(box->isVisible());
    ASSERT_TRUE(pumpUntil([&] { return !box->getLoading()->isVisible(); }));
    // Two watchers less the seated Bobby91 leaves one row, Cindy91.
    ASSERT_EQ(box->numberOfCellsInTableView(*box->getTableView()), 1u);
    ObjFriend* row = box->rowAt(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getName(), "Cindy91");

    tapNode(row->getInviteButton());
    const net::MsgPtr invitation = lists[0]->receive();
    ASSERT_TRUE(invitation);
    ASSERT_EQ(invitation->msgType, MpInvitePlayerNotify::kMsgType);
    const MpInvitePlayerNotify invite(invitation.get());
    EXPECT_EQ(invite.getUsername(), "Annie91");
    EXPECT_EQ(invite.getGameId(), 1);
    EXPECT_EQ(invite.getTableId(), joined.tableId);
}

TEST_F(ScriptedTable, OffersPushedOnTheTableConnectionAreKeptAndShown) {
    // Starting from empty lists means the one entry found in each at the end can only have come
    // from the pushed message.
    GameInfo::mUserInfo.setPurchaseOptions({}, {}, false);
    MpGetInfoSMSMessageResponse offers;
    offers.setRechargeList({{"FISH10", "8100", 10000, 12000, 0}});
    offers.setInAppRechargeList({{"coins1", 100000, 99, 0}});
    GameScene* table = open(GameScene::kNormalRoom, {wire(offers)});
    ASSERT_NE(table, nullptr);
    settle();
    // The test never asks for the top-up; the box is open because the offers arrived.
    ASSERT_TRUE(table->topUpBox()->isVisible());
    EXPECT_NE(table->topUpBox()->getOptionText(0).find("FISH10"), std::string::npos);
    const shell::SessionData session = GameInfo::mUserInfo.read();
    EXPECT_EQ(session.smsOptions.size(), 1u);
    EXPECT_EQ(session.iapOptions.size(), 1u);
    EXPECT_NE(session.purchaseEnabled, 0);
}

}  // namespace
}  // namespace tabletest
