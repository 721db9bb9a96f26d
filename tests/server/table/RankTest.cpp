/*
 * Plays bet games at a rank-room table from set-up to pay-out and checks what the players are sent
 * and what lands on their accounts. Requests go in through TableWorld on a seat's connection, its
 * clock is moved by hand with advance, and the tests read the messages queued for a connection and
 * the balances in the store. A game needs a fixed order: the host's set-up, a ready from the other
 * players, then the host's own ready, which starts it. During play shots draw on chips; coins move
 * when the game is settled or a player leaves early.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/server/table/TableWorld.h"

namespace tabletest {
namespace {

constexpr TableKey kRankTable{kRankRoom, 1};

// Seats the players in the order of the name list, so seats[0] is the hostess, who is also the
// host. The list has four names; a larger count would read past its end. The join messages are
// cleared so that a test starts with an empty outbox.
struct RankTable {
    TableWorld w;
    std::vector<Seat> seats;
    explicit RankTable(int players) {
        const char* names[] = {"hostess", "bertrand", "carolina", "danielle"};
        for (int i = 0; i < players; ++i) seats.push_back(w.join(names[i], kRankTable));
        w.clearSent();
    }
    // Type 0 is a game of single players and type 1 a team game; the server turns down type 2.
    void setup(const Seat& s, std::uint32_t bet, std::uint8_t type) {
        MpSetupGameMessageRequest r;
        r.setBetMoney(bet);
        r.setGameType(type);
        w.sendDefaults(s, std::move(r));
    }
    void ready(const Seat& s) { w.sendDefaults(s, MpPlayerReadyMessageRequest()); }
    // Takes the ready notices out of the connection's queue, so a second call reports just those
    // that came since, in order of arrival.
    std::vector<std::string> readyNames(ConnId conn) {
        std::vector<std::string> out;
        for (const auto& m : w.takeType(conn, 227)) out.push_back(MpPlayerReadyMessageNotify(m.getMsg()).getUsername());
        return out;
    }
    // Set-up, everyone ready, the host's start.
    void start(std::uint32_t bet, std::uint8_t type) {
        setup(seats[0], bet, type);
        // The guests go first: a ready from the host is ignored while a guest is still missing, so
        // beginning with seats[0] would leave the game unstarted.
        for (std::size_t i = 1; i < seats.size(); ++i) ready(seats[i]);
        ready(seats[0]);
    }
};

// A player of a running two-seat game logs in again: the game goes on
// without a leave or its penalty, and the new login plays on with the chips
// its seat had.
TEST(Rank, ARunningGameKeepsTheSeatOfAPlayerWhoLogsInAgain) {
    RankTable t(2);
    TableWorld& w = t.w;
    const Seat& host = t.seats[0];
    const Seat& bert = t.seats[1];
    t.start(1000, 0);
    w.fire(bert, 5);
    // Ends the old connection as a second login of the account does, but the seat is held for the
    // newcomer.
    w.service->kickAccount(bert.account);
    w.advance(3);
    w.clearSent();
    const Seat again = w.join("bertrand", kRankTable);
    const std::vector<MpMessageResponse> got = w.take(again.conn);
    ASSERT_GE(got.size(), 2u);
    ASSERT_EQ(got[0].getMsgType(), 195);
    const std::vector<ClientPlayerInfo_s> players = MpJoinTableMessageResponse(got[0].getMsg()).getPlayerList();
    ASSERT_EQ(players.size(), 2u);
    // The joiner's own record comes first in the list, ahead of the host's, although its seat is
    // 1.
    EXPECT_EQ(players[0].name, "bertrand");
    EXPECT_EQ(players[0].position, 1);
    EXPECT_EQ(players[0].money, kFireMoney - kRatio * 5);
    // Less than the full duration is left, so the login joined the running clock and did not
    // restart it.
    EXPECT_LT(MpSetupGameMessageNotify(got[1].getMsg()).getRemainingTime(), kDuration);
    EXPECT_TRUE(w.takeType(host.conn, 226).empty());
    EXPECT_TRUE(w.takeType(host.conn, 237).empty());
    // A leave during the game would have cost the bet and shown 99000 here.
    EXPECT_EQ(w.balanceOf(bert.account), 100000);
    w.fire(again, 1);
    const std::vector<MpMessageResponse> relay = w.takeType(host.conn, 228);
    ASSERT_EQ(relay.size(), 1u);
    // Five units before the login and one after it make kRatio * 6; a seat refilled on return
    // would show kRatio * 1.
    EXPECT_EQ(MpFireBulletMessageNotify(relay[0].getMsg()).getFireMoney(), kFireMoney - kRatio * 6);
}

TEST(Rank, SetUpReadyStartPlayAndResultsEndToEnd) {
    RankTable t(3);
    TableWorld& w = t.w;
    const Seat& host = t.seats[0];
    const Seat& bert = t.seats[1];
    const Seat& carol = t.seats[2];
    t.setup(host, 1000, 0);
    // The set-up is announced to the whole table, the host included, with the full duration
    // because play has not begun.
    for (const Seat& s : t.seats) {
        const std::vector<MpMessageResponse> got = w.takeType(s.conn, 241);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(MpSetupGameMessageNotify(got[0].getMsg()).getBetMoney(), 1000u);
        EXPECT_EQ(MpSetupGameMessageNotify(got[0].getMsg()).getRemainingTime(), kDuration);
    }
    t.ready(bert);
    EXPECT_EQ(t.readyNames(carol.conn), (std::vector<std::string>{"bertrand"}));
    // Clears any notice of Bertrand's own ready, so the list read on his connection further down
    // holds just the two later ones.
    w.clearSent();
    // Not everyone is ready: the host's start does nothing.
    t.ready(host);
    EXPECT_TRUE(t.readyNames(carol.conn).empty());
    t.ready(carol);
    t.ready(host);
    EXPECT_EQ(t.readyNames(bert.conn), (std::vector<std::string>{"carolina", "hostess"}));
    // Fish flow at once, and shots are paid in chips, not coins.
    EXPECT_FALSE(w.takeType(bert.conn, 231).empty());
    w.fire(bert, 5);
    std::vector<MpMessageResponse> relay = w.takeType(host.conn, 228);
    ASSERT_EQ(relay.size(), 1u);
    EXPECT_EQ(MpFireBulletMessageNotify(relay[0].getMsg()).getFireMoney(), kFireMoney - kRatio * 5);
    // Neither the shot nor the bet has touched the account: the bet is settled when the game ends.
    EXPECT_EQ(w.balanceOf(bert.account), 100000);
    // One unit from the hostess against Bertrand's five leaves her with more chips, which decides
    // second and third place below.
    w.fire(host, 1);
    // During the game the balance request answers with the chips.
    w.sendToken(bert, MpGetBalanceMessageRequest());
    const std::vector<MpMessageResponse> chips = w.takeType(bert.conn, 21);
    ASSERT_EQ(chips.size(), 1u);
    EXPECT_EQ(MpGetBalanceMessageResponse(chips[0].getMsg()).getBalance(), kFireMoney - kRatio * 5);
    // Carolina catches something: she ends first.
    w.fire(carol, 1);
    w.report(carol, {w.fishSeenBy(carol.conn).back()});
    ASSERT_EQ(w.takeType(host.conn, 235).size(), 1u);
    // Carolina's shot is relayed to the host like Bertrand's; left in the queue, it would break
    // the check that a watcher's shot is not relayed.
    w.clearSent();

    // Someone arriving now watches: not in the list, told a game runs.
    const Seat late = w.join("latecomer", kRankTable);
    std::vector<MpMessageResponse> toLate = w.take(late.conn);
    ASSERT_GE(toLate.size(), 2u);
    EXPECT_EQ(MpJoinTableMessageResponse(toLate[0].getMsg()).getPlayerList().size(), 3u);
    EXPECT_LT(MpSetupGameMessageNotify(toLate[1].getMsg()).getRemainingTime(), kDuration);
    EXPECT_TRUE(w.takeType(host.conn, 225).empty());
    w.fire(late);
    EXPECT_TRUE(w.takeType(host.conn, 228).empty());

    // One second short of the full time nothing may end; 1.1 s more carries the clock past it.
    w.advance(kDuration - 1);
    EXPECT_TRUE(w.takeType(host.conn, 237).empty());
    w.advance(1.1);
    const std::vector<MpMessageResponse> end = w.takeType(host.conn, 237);
    ASSERT_EQ(end.size(), 1u);
    const std::vector<GamePlayerResult_s> results = MpEndGameMessageNotify(end[0].getMsg()).getGameResult();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].name, "carolina");
    // Two losers pay the bet; the winner gets both, less the 10 % fee.
    EXPECT_EQ(results[0].money, 1800);
    EXPECT_EQ(results[1].money, -1000);
    EXPECT_EQ(results[2].money, -1000);
    EXPECT_EQ(results[1].name, "hostess");  // more chips than Bertrand, who fired
    // The account gains the net prize, 100000 + 1800; her own bet is not part of the sum.
    EXPECT_EQ(w.balanceOf(carol.account), 101800);
    EXPECT_EQ(w.balanceOf(bert.account), 99000);
    EXPECT_EQ(w.store.ledgerSum(bert.account, MoneyReason::RankResult), -1000);
    // The watcher gets its seat: a 225 naming it first, to everyone and itself.
    for (const Seat& s : {host, bert, late}) {
        const std::vector<MpMessageResponse> joined = w.takeType(s.conn, 225);
        ASSERT_EQ(joined.size(), 1u) << s.name;
        EXPECT_EQ(MpJoinTableMessageNotify(joined[0].getMsg()).getPlayerList()[0].name, "latecomer");
    }
    // The results window: no new set-up yet.
    t.setup(host, 2000, 0);
    EXPECT_TRUE(w.takeType(bert.conn, 241).empty());
    // The window outlasts the moment after the end, when the set-up above is refused, and is over
    // after 10.5 s more.
    w.advance(10.5);
    t.setup(host, 2000, 0);
    EXPECT_EQ(w.takeType(bert.conn, 241).size(), 1u);
}

// Runs each case at a fresh table and expects the host to be sent neither a set-up notice (241)
// nor a ready notice (227). Cases that need accepted steps first clear the outbox after them, so
// that just the refused step is measured.
TEST(Rank, SetUpAndStartRefusals) {
    struct Case {
        const char* what;
        int players;
        std::function<void(RankTable&)> act;
    };
    const std::vector<Case> cases = {
        {"set-up by a non-host", 2, [](RankTable& t) { t.setup(t.seats[1], 1000, 0); }},
        {"bet under the minimum", 2, [](RankTable& t) { t.setup(t.seats[0], kMinBet - 1, 0); }},
        {"bet over the host's balance", 2, [](RankTable& t) { t.setup(t.seats[0], 100001, 0); }},
        {"unknown game type", 2, [](RankTable& t) { t.setup(t.seats[0], 1000, 2); }},
        {"host alone starts", 1, [](RankTable& t) { t.ready(t.seats[0]); }},
        {"team game with three seated", 3,
         [](RankTable& t) {
             t.setup(t.seats[0], 1000, 1);
             t.ready(t.seats[1]);
             t.ready(t.seats[2]);
             // Drops the notices of the accepted set-up and readies; what is left to observe is
             // the host's start.
             t.w.clearSent();
             t.ready(t.seats[0]);
         }},
        {"ready without the bet in coins", 2,
         [](RankTable& t) {
             t.setup(t.seats[0], 1000, 0);
             t.w.clearSent();
             // 100000 - 99500 leaves 500 coins, under the bet of 1000. The set-up was accepted
             // before, so the balance has to be checked again at the ready.
             t.w.store.changeMoney(t.seats[1].account, -99500, MoneyReason::Card, "test");
             t.ready(t.seats[1]);
         }},
    };
    for (const Case& c : cases) {
        RankTable t(c.players);
        c.act(t);
        EXPECT_TRUE(t.w.takeType(t.seats[0].conn, 241).empty()) << c.what;
        EXPECT_TRUE(t.w.takeType(t.seats[0].conn, 227).empty()) << c.what;
    }
}

TEST(Rank, TeamSidesShareOnePoolAndTheWinningSideIsPaid) {
    RankTable t(4);
    TableWorld& w = t.w;
    t.start(1000, 1);
    // The host's ready is announced when the start is accepted, so finding it last shows that the
    // game runs.
    ASSERT_EQ(t.readyNames(t.seats[3].conn).back(), "hostess");
    // Seats 0 and 1 are one side: their shots draw on the same chips.
    w.fire(t.seats[0], 2);
    w.fire(t.seats[1], 3);
    const std::vector<MpMessageResponse> relays = w.takeType(t.seats[2].conn, 228);
    ASSERT_EQ(relays.size(), 2u);
    // Two units from seat 0 and three from seat 1 give kRatio * 5; separate chips would show
    // kRatio * 3 on the second relay.
    EXPECT_EQ(MpFireBulletMessageNotify(relays[1].getMsg()).getFireMoney(), kFireMoney - kRatio * 5);
    w.report(t.seats[1], {w.fishSeenBy(t.seats[1].conn).back()});
    const std::vector<MpMessageResponse> caught = w.takeType(t.seats[2].conn, 235);
    ASSERT_EQ(caught.size(), 1u);
    const MpDeadFishMessageNotify notice(caught[0].getMsg());
    EXPECT_GT(notice.getFireMoney(), kFireMoney - kRatio * 5);
    // The catch is paid into the shared pool: the chips after it are the chips before it plus the
    // fish money.
    EXPECT_EQ(notice.getFishMoney() + kFireMoney - kRatio * 5, notice.getFireMoney());
    // The other side fires nothing and stays at kFireMoney, so comparing with that figure tells
    // which side wins.
    const bool leftWins = notice.getFireMoney() > kFireMoney;
    ASSERT_NE(notice.getFireMoney(), kFireMoney) << "a draw pays nothing; this catch should decide the game";
    w.advance(kDuration + 1);
    const std::vector<MpMessageResponse> end = w.takeType(t.seats[3].conn, 237);
    ASSERT_EQ(end.size(), 1u);
    const std::vector<GamePlayerResult_s> results = MpEndGameMessageNotify(end[0].getMsg()).getGameResult();
    ASSERT_EQ(results.size(), 4u);
    // Two losers pay 2000, the 10 % fee takes 200, and the two winners split 1800, which is 900
    // for each.
    const std::int64_t left = leftWins ? 900 : -1000;
    const std::int64_t right = leftWins ? -1000 : 900;
    EXPECT_EQ(w.balanceOf(t.seats[0].account), 100000 + left);
    EXPECT_EQ(w.balanceOf(t.seats[1].account), 100000 + left);
    EXPECT_EQ(w.balanceOf(t.seats[2].account), 100000 + right);
    EXPECT_EQ(w.balanceOf(t.seats[3].account), 100000 + right);
    EXPECT_EQ(results[0].money, 900);
}

TEST(Rank, LeavingARunningGameCostsTheBetAndTheHostPassesOn) {
    RankTable t(3);
    TableWorld& w = t.w;
    t.start(1000, 0);
    w.clearSent();
    w.sendToken(t.seats[0], MpLeftTableMessageRequest());
    // The bet is charged at the moment of leaving, without waiting for the end of the game.
    EXPECT_EQ(w.balanceOf(t.seats[0].account), 99000);
    const std::vector<MpMessageResponse> left = w.takeType(t.seats[1].conn, 226);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(MpLeftTableMessageNotify(left[0].getMsg()).getUsername(), "hostess");
    EXPECT_EQ(MpLeftTableMessageNotify(left[0].getMsg()).getHostName(), "bertrand");
    // With one player left the game cannot go on: it ends now.
    w.onClosedFor(t.seats[2]);
    EXPECT_EQ(w.balanceOf(t.seats[2].account), 99000);
    const std::vector<MpMessageResponse> end = w.takeType(t.seats[1].conn, 237);
    ASSERT_EQ(end.size(), 1u);
    const std::vector<GamePlayerResult_s> results = MpEndGameMessageNotify(end[0].getMsg()).getGameResult();
    // Those who left are not in the results, and their bets do not go to the one who stayed: she
    // wins 0 and keeps 100000.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].money, 0);
    EXPECT_EQ(w.balanceOf(t.seats[1].account), 100000);
}

}  // namespace
}  // namespace tabletest
