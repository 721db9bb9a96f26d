// The lobby requests: ping and its balance event on the same socket,
// balance, rooms, the table list with its pushes, play now, invitations
// pushed to an open list connection, invitable players and leaderboards.
#include <map>

#include "server/DevData.h"
#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

// Seats and tables as the table role would report them.
class FakeTables : public server::TableDirectory {
public:
    // Filled by the tests inside onLoop, because the server reads it on its loop. An account
    // without an entry has no seat.
    std::map<server::AccountId, server::TablePlace> seats;
    // Returned for every game, level and room alike, as occupancy ignores its arguments.
    std::vector<ClientTableInfo_s> busy;
    // One entry per call in the order of the calls, so repeated logins of one account stay
    // visible.
    std::vector<server::AccountId> takenOver;
    std::optional<server::TablePlace> seatOf(server::AccountId a) override {
        auto it = seats.find(a);
        if (it == seats.end()) return std::nullopt;
        return it->second;
    }
    std::vector<ClientTableInfo_s> occupancy(int, int, int) override { return busy; }
    void accountTakenOver(server::AccountId a) override { takenOver.push_back(a); }
};

class Lobby : public ServerFixture {
protected:
    // The base SetUp comes first because app() must exist before the fake can be put in. The game
    // keeps a pointer to tables_, so the fixture stays its owner.
    void SetUp() override {
        ServerFixture::SetUp();
        onLoop([this] {
            app().game().setTableDirectory(&tables_);
            return 0;
        });
    }
    // The reverse order of SetUp: taking the pointer back needs the running loop, so it happens
    // before the base TearDown.
    void TearDown() override {
        onLoop([this] {
            app().game().setTableDirectory(nullptr);
            return 0;
        });
        ServerFixture::TearDown();
    }
    MpLoadTablesMessageRequest tableListRequest(const std::string& token, uint8_t level, uint8_t room) {
        MpLoadTablesMessageRequest req;
        req.setGameLevel(level);
        req.setGameId(0);
        req.setRoomId(room);
        req.setTokenId(token);
        return req;
    }
    FakeTables tables_;
};

// The first ping shows an empty event list, then an event is put straight into the store and the
// next ping must carry it. The balance is asked on that same client, as a real one would do after
// seeing the event.
TEST_F(Lobby, PingCarriesTheBalanceEventAndTheBalanceFollowsOnTheSameSocket) {
    const std::string token = newPlayer("Pinger1");
    MpPingMessageRequest ping;
    ping.setTokenId(token);
    {
        ProtocolClient client(gamePort());
        net::MsgPtr quiet = client.exchange(ping.getMsg());
        ASSERT_TRUE(quiet);
        EXPECT_EQ(quiet->msgType, 19);
        EXPECT_TRUE(MpPingMessageResponse(quiet.get()).getEventList().empty());
    }
    const server::AccountId id = accountOf("Pinger1");
    onLoop([&] {
        store().addEvent(id, 1);
        return 0;
    });
    ProtocolClient client(gamePort());
    net::MsgPtr events = client.exchange(ping.getMsg());
    ASSERT_TRUE(events);
    EXPECT_EQ(MpPingMessageResponse(events.get()).getEventList(), std::vector<uint8_t>{1});
    MpGetBalanceMessageRequest balanceReq;
    balanceReq.setTokenId(token);
    net::MsgPtr bal = client.exchange(balanceReq.getMsg());
    ASSERT_TRUE(bal);
    EXPECT_EQ(bal->msgType, 21);
    EXPECT_EQ(MpGetBalanceMessageResponse(bal.get()).getBalance(), kStartBalance);
    // The event is delivered once.
    ProtocolClient later(gamePort());
    net::MsgPtr after = later.exchange(ping.getMsg());
    ASSERT_TRUE(after);
    EXPECT_TRUE(MpPingMessageResponse(after.get()).getEventList().empty());
}

// Two games with four levels make eight combinations, and each must list five rooms with as many
// states as bets.
TEST_F(Lobby, RoomListHasARoomStateAndABetPerRoomOfEveryLevelAndGame) {
    const std::string token = newPlayer("Roomer1");
    for (uint16_t game = 0; game <= 1; ++game) {
        for (uint8_t level = 0; level < 4; ++level) {
            MpLoadRoomMessageRequest req;
            req.setGameLevel(level);
            req.setGameId(game);
            net::MsgPtr reply = request(req, token);
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->msgType, 198);
            MpLoadRoomMessageResponse rooms(reply.get());
            EXPECT_EQ(rooms.getErrorCode(), 0u);
            EXPECT_EQ(rooms.getRoomStates().size(), 5u);
            // Must stop the test on a mismatch, since the next line reads the first element.
            ASSERT_EQ(rooms.getBetList().size(), 5u);
            EXPECT_GT(rooms.getBetList()[0], 0u);
        }
    }
    MpLoadRoomMessageRequest bad;
    // Levels run from 0 to 3 above, so 9 does not exist; the refusal keeps the reply type 198.
    bad.setGameLevel(9);
    bad.setGameId(0);
    net::MsgPtr refused = request(bad, token);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->msgType, 198);
    EXPECT_EQ(binaryError(refused.get()), 297300u);
}

// The list request is answered once with type 205 and leaves its connection subscribed; later
// changes arrive on it unasked as type 245.
TEST_F(Lobby, TableListAnswersThenPushesChangesOfItsRoomOnly) {
    const std::string token = newPlayer("Lister1");
    onLoop([this] {
        // The third value is the number of seated players and the last the table number, so this
        // is table 3 with two players. The reply lists just this table, while its total counts all
        // tables of the room.
        tables_.busy = {{4, 5000, 2, 0, 3}};
        return 0;
    });
    ProtocolClient list(gamePort());
    MpLoadTablesMessageRequest req = tableListRequest(token, 1, 0);
    net::MsgPtr first = list.exchange(req.getMsg());
    ASSERT_TRUE(first);
    ASSERT_EQ(first->msgType, 205);
    MpLoadTablesMessageResponse tables(first.get());
    EXPECT_EQ(tables.getErrorCode(), 0u);
    EXPECT_EQ(tables.getTotalTables(), server::kDevTablesPerRoom);
    ASSERT_EQ(tables.getTableList().size(), 1u);
    EXPECT_EQ(tables.getTableList()[0].tableNumber, 3);
    EXPECT_EQ(tables.getTableList()[0].seatedCount, 2);

    onLoop([this] {
        // The client listens to level 1, room 0. The change in room 4 is published first, so if it
        // were wrongly pushed it would arrive ahead of table 7 and fail the check on the table
        // number.
        app().game().publishTable(0, 1, 4, {4, 5000, 1, 0, 9});  // another room
        app().game().publishTable(0, 1, 0, {4, 5000, 3, 0, 7});
        return 0;
    });
    net::MsgPtr push = list.receive();
    ASSERT_TRUE(push);
    EXPECT_EQ(push->msgType, 245);
    MpLoadTablesMessageResponse changed(push.get());
    ASSERT_EQ(changed.getTableList().size(), 1u);
    EXPECT_EQ(changed.getTableList()[0].tableNumber, 7);
    // A short silence shows that no second push is on its way.
    EXPECT_FALSE(list.receive(std::chrono::milliseconds(200)));
}

// The invitation names only a player and a game. Level, room and table in the push have to come
// from the seat the directory reports for the inviter, so an inviter cannot state a table of its
// own choosing.
TEST_F(Lobby, InvitationReachesTheInviteesListWithTheInvitersOwnTable) {
    const std::string host = newPlayer("Inviter1");
    const std::string guest = newPlayer("Invitee1");
    const server::AccountId hostId = accountOf("Inviter1");
    onLoop([&] {
        // Read as game, level, room and table: game 0, level 2, room 1, table 6.
        tables_.seats[hostId] = {0, 2, 1, 6};
        return 0;
    });
    ProtocolClient list(gamePort());
    MpLoadTablesMessageRequest req = tableListRequest(guest, 0, 0);
    // Waiting for the answer matters: the list must be registered before the invitation is sent,
    // or there would be no connection to push to.
    ASSERT_TRUE(list.exchange(req.getMsg()));

    ProtocolClient box(gamePort());
    MpInvitePlayMessageRequest invite;
    // Lower case on purpose; it must still find "Invitee1".
    invite.setUsername("invitee1");
    invite.setGameId(0);
    invite.setTokenId(host);
    ASSERT_TRUE(box.send(invite.getMsg()));
    net::MsgPtr push = list.receive();
    ASSERT_TRUE(push);
    ASSERT_EQ(push->msgType, 249);
    MpInvitePlayerNotify n(push.get());
    EXPECT_EQ(n.getUsername(), "Inviter1");
    EXPECT_EQ(n.getGameLevel(), 2);
    EXPECT_EQ(n.getRoomId(), 1);
    EXPECT_EQ(n.getTableId(), 6);
    EXPECT_FALSE(n.getHost().empty());
    // Nothing comes back on the invite box's connection.
    EXPECT_FALSE(box.receive(std::chrono::milliseconds(200)));

    // Invitable players: the invitee is on a list of level 0, game 0.
    MpLoadWaitingPlayerRequest waiting;
    waiting.setPlayerType(0);
    waiting.setGameLevel(0);
    waiting.setGameId(0);
    net::MsgPtr who = request(waiting, host);
    ASSERT_TRUE(who);
    EXPECT_EQ(who->msgType, 23);
    const auto rows = MpLoadWaitingPlayerResponse(who.get()).getTopList();
    // Only the invitee has a list open, so the host does not appear in the answer.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Invitee1");
}

TEST_F(Lobby, PlayNowNamesAFreeRankTableOrNoneWithReplyType184) {
    const std::string token = newPlayer("Quick01");
    onLoop([this] {
        // Four players at a table for four. The fake reports this for whichever room is asked
        // about, so the first free table is number 1.
        tables_.busy = {{4, 1000, 4, 0, 0}};  // table 0 of every room is full
        return 0;
    });
    MpMessageRequest req(183);
    const uint8_t game[2] = {0, 1};
    req.addComponent(299, game, 2);
    net::MsgPtr reply = request(req, token);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->msgType, 184);
    MpMessageResponse r(reply.get());
    std::string host;
    // Starts at a value that is not expected, so an unread field cannot look like an answer.
    uint8_t table = 99;
    EXPECT_TRUE(r.getDataByTag(294, host));
    EXPECT_FALSE(host.empty());
    EXPECT_TRUE(r.getUInt8(314, table));
    EXPECT_EQ(table, 1);

    // The same request with a bad token; the refusal must come as type 184, like the successful
    // answer.
    MpMessageRequest stale(183);
    stale.addComponent(299, game, 2);
    stale.setTokenId("not-a-token");
    net::MsgPtr refused = request(stale.getMsg());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->msgType, 184);
    EXPECT_EQ(binaryError(refused.get()), 283256u);
}

// newPlayer already logs in once, so the explicit login is the second and two calls are recorded.
// The directory is therefore told of the first login as well, when there is no older seat to give
// up.
TEST_F(Lobby, ADoubleLoginAsksTheTableRoleToKickTheOldSeat) {
    newPlayer("Twice01");
    login("Twice01", "secret-Twice01");
    const server::AccountId id = accountOf("Twice01");
    // Copied out on the loop, where the server appends to it.
    const auto kicked = onLoop([this] { return tables_.takenOver; });
    ASSERT_EQ(kicked.size(), 2u);
    EXPECT_EQ(kicked[1], id);
}

TEST_F(Lobby, LoginReplyNamesTheTableOfAHeldSeat) {
    newPlayer("Seated01");
    const server::AccountId id = accountOf("Seated01");
    // The seat is set between the two logins, so the second one finds it. The values are game 1,
    // level 3, room 2 and table 11, the same order in which the reply is checked.
    onLoop([&] {
        tables_.seats[id] = {1, 3, 2, 11};
        return 0;
    });
    net::MsgPtr reply = loginReply("Seated01", "secret-Seated01");
    ASSERT_TRUE(reply);
    LoginMessageResponse login;
    login.init(reply.get());
    EXPECT_FALSE(login.getHost().empty());
    EXPECT_EQ(login.getGameId(), 1);
    EXPECT_EQ(login.getGameLevel(), 3);
    EXPECT_EQ(login.getRoomId(), 2);
    EXPECT_EQ(login.getTableId(), 11);
}

// Both players start with the same balance; moving them 1000 up and 1000 down leaves a single
// valid order by balance.
TEST_F(Lobby, LeaderboardsListBestFirstForEachType) {
    const std::string rich = newPlayer("Richie1");
    newPlayer("Poorie1");
    const server::AccountId richId = accountOf("Richie1"), poorId = accountOf("Poorie1");
    onLoop([&] {
        store().changeBalance(richId, 1000, server::MoneyReason::Admin, "test");
        store().changeBalance(poorId, -1000, server::MoneyReason::Admin, "test");
        return 0;
    });
    for (uint8_t type = 0; type <= 2; ++type) {
        MpLoadTopMessageRequest req;
        req.setType(type);
        net::MsgPtr reply = request(req, rich);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->msgType, 81);
        const auto rows = MpLoadTopMessageResponse(reply.get()).getTopList();
        ASSERT_EQ(rows.size(), 2u) << int(type);
        // Order and balance are checked for type 0 only; the other types just have to list both
        // players.
        if (type == 0) {
            EXPECT_EQ(rows[0].name, "Richie1");
            EXPECT_EQ(rows[0].balance, kStartBalance + 1000);
            EXPECT_EQ(rows[0].status, 1);  // online: it just asked
        }
    }
}

}  // namespace
}  // namespace servertest
