/*
 * Drives what happens around the seats of a table: kicks, swaps, chat, the online gift, card
 * recharges, leaving, repeated logins and the token check on requests. Each test builds its own
 * TableWorld, joins players, sends requests and reads the queued messages, the list of closed
 * connections and the store. Reading with take or takeType removes the messages it returns, so a
 * later check sees what arrived since; clearSent throws away the rest. Time passes through
 * advance, which lets the tests stand just before and just after a limit.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/server/table/TableWorld.h"

namespace tabletest {
namespace {

constexpr TableKey kRankTable{kRankRoom, 2};

// Looks the connection up in the outbox's record of closes, which is how a test tells a connection
// still held from one that was ended.
bool closed(const TableWorld& w, ConnId conn) {
    return std::find(w.outbox.closed.begin(), w.outbox.closed.end(), conn) != w.outbox.closed.end();
}

MpKickPlayerRequest kickOf(const std::string& name) {
    MpKickPlayerRequest r;
    r.setUsername(name);
    return r;
}

// Names the seat wanted and the player believed to sit there; the sender is known from its
// connection.
MpSwapPositionRequest swapTo(const std::string& occupant, std::uint8_t seat) {
    MpSwapPositionRequest r;
    r.setPlayerPosition({occupant, seat});
    return r;
}

std::vector<PlayerPosition_s> seatsIn(const MpMessageResponse& m) {
    return MpSwapPositionNotify(m.getMsg()).getPlayerPositionList();
}

// Follows a kick through its hold: the victim loses the seat at once, but its connection stays
// open for about 15 s before the server closes it.
TEST(Kick, TheHostRemovesAPlayerWhoKeepsTheSocketForTheHold) {
    TableWorld w;
    const Seat host = w.join("hostess", kRankTable);
    const Seat bert = w.join("bertrand", kRankTable);
    const Seat carol = w.join("carolina", kRankTable);
    w.clearSent();
    // Only the host may kick.
    w.sendToken(carol, kickOf("bertrand"));
    EXPECT_TRUE(w.outbox.sent.empty());
    // The name is matched without regard to case, and the messages carry the spelling the player
    // joined with.
    w.sendToken(host, kickOf("BERTRAND"));
    const std::vector<MpMessageResponse> toBert = w.take(bert.conn);
    ASSERT_EQ(toBert.size(), 1u);
    ASSERT_EQ(toBert[0].getMsgType(), 226);
    EXPECT_EQ(MpLeftTableMessageNotify(toBert[0].getMsg()).getUsername(), "bertrand");
    // The non-zero code sets a kick apart from the same message sent for a new login, which
    // carries 0.
    EXPECT_NE(toBert[0].getErrorCode(), 0u);
    for (const Seat& s : {host, carol}) {
        const std::vector<MpMessageResponse> got = w.take(s.conn);
        ASSERT_EQ(got.size(), 1u);
        // The others learn of the removal through 216 rather than the 226 that reports a leave.
        EXPECT_EQ(got[0].getMsgType(), 216);
        EXPECT_EQ(MpKickPlayerNotify(got[0].getMsg()).getUsername(), "bertrand");
        EXPECT_EQ(got[0].getErrorCode(), 0u);
    }
    EXPECT_EQ(w.store.seats().count(bert.account), 0u);
    // The removed player's requests no longer reach the table.
    w.fire(bert);
    w.sendToken(bert, MpGetBalanceMessageRequest());
    // The earlier takes emptied the three queues, so an answer or relay to either request would
    // show up here.
    EXPECT_TRUE(w.outbox.sent.empty());
    // The hold is still on after 14 s and over after 14 + 1.1 = 15.1 s.
    w.advance(14);
    EXPECT_FALSE(closed(w, bert.conn));
    w.advance(1.1);
    EXPECT_TRUE(closed(w, bert.conn));
}

TEST(Kick, TheRemovedPlayersGoodbyeEndsTheHoldAtOnce) {
    TableWorld w;
    const Seat host = w.join("hostess", kRankTable);
    const Seat bert = w.join("bertrand", kRankTable);
    w.sendToken(host, kickOf("bertrand"));
    EXPECT_FALSE(closed(w, bert.conn));
    w.sendToken(bert, MpLeftTableMessageRequest());
    EXPECT_TRUE(closed(w, bert.conn));
    // The one connection left is the host's.
    EXPECT_EQ(w.service->connectionCount(), 1u);
}

TEST(Kick, TheRemovedPlayerMaySitDownElsewhereDuringTheHold) {
    TableWorld w;
    const Seat host = w.join("hostess", kRankTable);
    const Seat bert = w.join("bertrand", kRankTable);
    w.sendToken(host, kickOf("bertrand"));
    const Seat again = w.join("bertrand", {kNormalRoom, 0});
    const std::vector<MpMessageResponse> got = w.take(again.conn);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].getMsgType(), 195);
    EXPECT_EQ(got[0].getErrorCode(), 0u);
    // Sitting down at the other table ends the hold early: the old connection closes without any
    // time passing.
    EXPECT_TRUE(closed(w, bert.conn));
}

// Two different reasons, one outcome: the host gets 216 with code 275 and the victim hears
// nothing. Item 203 is what protects a player; in the other pass a started game does.
TEST(Kick, AProtectedPlayerOrARunningGameRefusesTheKick) {
    for (bool protectedVictim : {true, false}) {
        TableWorld w;
        const Seat host = w.join("hostess", kRankTable);
        const Seat bert = w.join("bertrand", kRankTable);
        if (protectedVictim) {
            w.store.setItems(bert.account, 203, 1);
        } else {
            MpSetupGameMessageRequest setup;
            setup.setBetMoney(1000);
            setup.setGameType(0);
            // Set-up, guest, host: the game starts with the last ready, and a kick sent before it
            // would not meet the refusal tested here.
            w.sendDefaults(host, std::move(setup));
            w.sendDefaults(bert, MpPlayerReadyMessageRequest());
            w.sendDefaults(host, MpPlayerReadyMessageRequest());
        }
        w.clearSent();
        w.sendToken(host, kickOf("bertrand"));
        EXPECT_TRUE(w.take(bert.conn).empty());
        const std::vector<MpMessageResponse> got = w.take(host.conn);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].getMsgType(), 216);
        EXPECT_EQ(got[0].getErrorCode(), 275u);
    }
}

// Seat 3 is free, so the first move needs nobody's consent. The second aims at an occupied seat
// and goes through a question (251) to its occupant, a confirm (253) to the one who asked and a
// notice (254) of the new seats.
TEST(Swap, AFreeSeatMovesAtOnceAndAnOccupiedOneAsksItsOccupant) {
    TableWorld w;
    const Seat host = w.join("hostess", kRankTable);
    const Seat bert = w.join("bertrand", kRankTable);
    w.clearSent();
    w.sendToken(bert, swapTo("", 3));
    std::vector<MpMessageResponse> moved = w.takeType(host.conn, 254);
    ASSERT_EQ(moved.size(), 1u);
    // A move to a free seat lists just the player who moved.
    EXPECT_EQ(seatsIn(moved[0]), (std::vector<PlayerPosition_s>{{"bertrand", 3}}));
    EXPECT_EQ(w.store.seats().at(bert.account).position, 3);
    w.clearSent();

    w.sendToken(host, swapTo("bertrand", 3));
    const std::vector<MpMessageResponse> asked = w.take(bert.conn);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(asked[0].getMsgType(), 251);
    // The question lists both players with the seats they hold now, the one who asks first.
    EXPECT_EQ(MpSwapPositionIndication(asked[0].getMsg()).getPlayerPositionList(),
              (std::vector<PlayerPosition_s>{{"hostess", 0}, {"bertrand", 3}}));
    // An answer from someone who was not asked is not an answer; the list
    // an answer carries is not trusted.
    MpSwapPositionResponse forged;
    forged.setPlayerPositionList({{"hostess", 2}, {"bertrand", 1}});
    // The host sends the answer to its own question. It is dropped, and the question stays open
    // for Bertrand.
    w.sendToken(host, std::move(forged));
    EXPECT_TRUE(w.outbox.sent.empty());
    MpSwapPositionResponse yes;
    // The same wrong seats as before, now from the right player: consent counts, the numbers do
    // not.
    yes.setPlayerPositionList({{"hostess", 2}, {"bertrand", 1}});
    w.sendToken(bert, std::move(yes));
    const std::vector<MpMessageResponse> confirm = w.takeType(host.conn, 253);
    ASSERT_EQ(confirm.size(), 1u);
    EXPECT_EQ(confirm[0].getErrorCode(), 0u);
    moved = w.takeType(bert.conn, 254);
    ASSERT_EQ(moved.size(), 1u);
    // The seats come from the table: 0 and 3 are exchanged, although the answer said 2 and 1.
    EXPECT_EQ(seatsIn(moved[0]), (std::vector<PlayerPosition_s>{{"hostess", 3}, {"bertrand", 0}}));
}

// Whatever stops a swap, the one who asked gets a single 253 with a non-zero code, and no 254
// announces a move. The refusal in a normal room comes at once, without a question being waited
// for.
TEST(Swap, UnansweredOrRefusedSwapsGetANonZeroConfirm) {
    struct Case {
        const char* what;
        bool rank;
        double wait;
        bool answerNo;
    };
    const std::vector<Case> cases = {
        {"no answer in 30 s", true, 30.1, false},
        {"answered no", true, 0, true},
        {"an occupied seat in a normal room", false, 0, false},
    };
    for (const Case& c : cases) {
        TableWorld w;
        const TableKey table = c.rank ? kRankTable : TableKey{kNormalRoom, 0};
        const Seat host = w.join("hostess", table);
        const Seat bert = w.join("bertrand", table);
        w.clearSent();
        w.sendToken(host, swapTo("bertrand", 1));
        // A response with no list set counts as a no.
        if (c.answerNo) w.sendToken(bert, MpSwapPositionResponse());
        // A wait of 0 leaves the clock alone, so those cases have to be confirmed straight away;
        // 30.1 s runs just past the time-out.
        w.advance(c.wait);
        const std::vector<MpMessageResponse> got = w.takeType(host.conn, 253);
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_NE(got[0].getErrorCode(), 0u) << c.what;
        EXPECT_TRUE(w.takeType(host.conn, 254).empty()) << c.what;
    }
    // Just before the time-out the question still stands.
    TableWorld w;
    const Seat host = w.join("hostess", kRankTable);
    w.join("bertrand", kRankTable);
    w.sendToken(host, swapTo("bertrand", 1));
    w.advance(29.5);
    EXPECT_TRUE(w.takeType(host.conn, 253).empty());
}

TEST(Chat, RelaysCarryTheConnectionsNameAndACappedText) {
    TableWorld w;
    const Seat anna = w.join("annabel");
    const Seat bert = w.join("bertrand");
    w.clearSent();
    MpChatMessageRequest chat;
    chat.setChatContent(std::string(300, 'x'));
    // A name that is not the sender's, to show that the server replaces it with the connection's.
    chat.setUsername("bertrand");
    w.sendToken(anna, std::move(chat));
    // The sender gets the relay too, with the same name and the text cut from 300 to 200
    // characters.
    for (const Seat& s : {anna, bert}) {
        const std::vector<MpMessageResponse> got = w.take(s.conn);
        ASSERT_EQ(got.size(), 1u);
        ASSERT_EQ(got[0].getMsgType(), 71);
        const MpChatMessageRequest relay(got[0].getMsg());
        EXPECT_EQ(relay.getUsername(), "annabel");
        EXPECT_EQ(relay.getChatContent().size(), 200u);
    }
    // Id 23 is relayed and 24 is dropped, so both are sent and a single message is expected.
    for (std::uint8_t id : {23, 24}) {
        MpChatEmotionMessageRequest emotion;
        emotion.setEmotionType("emo");
        emotion.setEmotionId(id);
        emotion.setUsername("someone");
        w.sendToken(bert, std::move(emotion));
    }
    const std::vector<MpMessageResponse> got = w.take(anna.conn);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(MpChatEmotionMessageRequest(got[0].getMsg()).getEmotionId(), 23);
    EXPECT_EQ(MpChatEmotionMessageRequest(got[0].getMsg()).getUsername(), "bertrand");
}

// Walks one gift period of 600 s: the first claim reports the full wait, later ones what is left,
// and the one after the end pays 50 and starts the next period.
TEST(Gift, TheClockRunsPerAccountNeverAnswersZeroAndPaysOnce) {
    TableWorld w;
    Seat anna = w.join("annabel");
    // Returns the seconds still to wait and the coins paid. The connection is a parameter because
    // Annabel gets a new one halfway through.
    const auto claim = [&](const Seat& s) {
        w.sendToken(s, MpGiftOnlineMessageRequest());
        const std::vector<MpMessageResponse> got = w.takeType(s.conn, 247);
        EXPECT_EQ(got.size(), 1u);
        // EXPECT does not stop the lambda, and ASSERT cannot be used where a value is returned;
        // at(0) throws if no answer came, where [0] would read out of bounds.
        const MpGiftOnlineMessageResponse reply(got.at(0).getMsg());
        return std::make_pair(reply.getTime(), reply.getGiftMoney());
    };
    EXPECT_EQ(claim(anna), std::make_pair(std::uint16_t{600}, std::uint16_t{0}));
    w.advance(300);
    // Leaving and coming back does not restart the clock.
    w.sendToken(anna, MpLeftTableMessageRequest());
    anna = w.join("annabel");
    // 600 - 300 = 300: the clock belongs to the account and outlives the connection.
    EXPECT_EQ(claim(anna).first, 300);
    w.advance(299.99);
    // At 599.99 s there is 0.01 s left, which is answered as 1 and not as 0, and nothing is paid
    // yet.
    EXPECT_EQ(claim(anna), std::make_pair(std::uint16_t{1}, std::uint16_t{0}));
    EXPECT_EQ(w.store.ledgerSum(anna.account, MoneyReason::OnlineGift), 0);
    w.advance(0.1);
    // 600.09 s have passed, so the gift is paid and the answer already shows the wait for the next
    // one.
    EXPECT_EQ(claim(anna), std::make_pair(std::uint16_t{600}, std::uint16_t{50}));
    EXPECT_EQ(claim(anna).second, 0);
    EXPECT_EQ(w.store.ledgerSum(anna.account, MoneyReason::OnlineGift), 50);
}

// One card is tried three times: for somebody else, which is refused, for the connection's own
// account, which succeeds, and once more after it has been used.
TEST(Card, ACardAtTheTableCreditsTheConnectionsOwnAccount) {
    TableWorld w;
    const Seat anna = w.join("annabel");
    w.store.addCard({"VMS", "serial01", "code00000001", 2000, false});
    // Returns the error code of the answer, where 0 means the card was accepted.
    const auto useCard = [&](const std::string& target, const std::string& serial) {
        MpRechargeByCardMessageRequest card;
        card.setChargeId(1);
        card.setTelco("VMS");
        card.setSerial(serial);
        card.setPassword("code00000001");
        card.setUsername(target);
        w.sendToken(anna, std::move(card));
        const std::vector<MpMessageResponse> got = w.takeType(anna.conn, 160);
        EXPECT_EQ(got.size(), 1u);
        return got.at(0).getErrorCode();
    };
    EXPECT_NE(useCard("bertrand", "serial01"), 0u);
    // The refusal credits nobody here, and the card is not used up: the next call with the same
    // serial succeeds.
    EXPECT_EQ(w.balanceOf(anna.account), 100000);
    EXPECT_EQ(useCard("", "serial01"), 0u);
    EXPECT_EQ(w.balanceOf(anna.account), 102000);
    // A used card is refused, which keeps the balance at 100000 + 2000 below.
    EXPECT_NE(useCard("", "serial01"), 0u);
    w.sendToken(anna, MpGetBalanceMessageRequest());
    const std::vector<MpMessageResponse> balance = w.takeType(anna.conn, 21);
    ASSERT_EQ(balance.size(), 1u);
    EXPECT_EQ(MpGetBalanceMessageResponse(balance[0].getMsg()).getBalance(), 102000u);
}

// A leave request and a connection that just drops have to end alike: seat record gone, one 226 to
// the neighbour, seat open for the next player. The one difference checked is that the server
// itself closes the connection after a request.
TEST(Leave, ALeaveAndABareCloseBothFreeTheSeatAndTellTheOthers) {
    for (bool bare : {false, true}) {
        TableWorld w;
        const Seat anna = w.join("annabel");
        const Seat bert = w.join("bertrand");
        w.clearSent();
        if (bare) {
            w.onClosedFor(anna);
        } else {
            w.sendToken(anna, MpLeftTableMessageRequest());
            EXPECT_TRUE(closed(w, anna.conn));
        }
        const std::vector<MpMessageResponse> got = w.take(bert.conn);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].getMsgType(), 226);
        EXPECT_EQ(MpLeftTableMessageNotify(got[0].getMsg()).getUsername(), "annabel");
        EXPECT_TRUE(w.take(anna.conn).empty());
        EXPECT_EQ(w.store.seats().count(anna.account), 0u);
        // The seat is free again.
        const Seat carol = w.join("carolina");
        // The first entry is Carolina's own; position 0 shows that she was given Annabel's old
        // seat.
        EXPECT_EQ(MpJoinTableMessageResponse(w.take(carol.conn)[0].getMsg()).getPlayerList()[0].position, 0);
        EXPECT_EQ(w.service->connectionCount(), 2u);
    }
}

// Checks the moment between the old connection's end and the new login's arrival. The old client
// is told and cut off, while table and store go on as if the player were still seated.
TEST(Leave, ANewLoginElsewhereTellsTheOldConnectionWithCodeZeroAndClosesIt) {
    TableWorld w;
    const Seat anna = w.join("annabel");
    const Seat bert = w.join("bertrand");
    w.clearSent();
    w.service->kickAccount(anna.account);
    const std::vector<MpMessageResponse> toAnna = w.take(anna.conn);
    ASSERT_EQ(toAnna.size(), 1u);
    EXPECT_EQ(toAnna[0].getMsgType(), 226);
    EXPECT_EQ(MpLeftTableMessageNotify(toAnna[0].getMsg()).getUsername(), "annabel");
    // Code 0 marks the end of a connection replaced by a login; a kick by the host sends the same
    // type with a non-zero code.
    EXPECT_EQ(toAnna[0].getErrorCode(), 0u);
    // The message must carry tag 417 as well, which the typed getters above would not show.
    EXPECT_TRUE(toAnna[0].getMsg() && getParamByTag(toAnna[0].getMsg(), 417));
    EXPECT_TRUE(closed(w, anna.conn));
    EXPECT_EQ(w.service->connectionCount(), 1u);
    // The seat waits for the new login: the others see nobody leave.
    EXPECT_TRUE(w.takeType(bert.conn, 226).empty());
    EXPECT_EQ(w.store.seats().count(anna.account), 1u);
}

// The first entry of a join answer: the joiner's own record.
ClientPlayerInfo_s joinerOf(TableWorld& w, const Seat& seat) {
    // Takes the whole queue of the connection, so a test that needs other messages from the join
    // has to read them elsewhere.
    const std::vector<MpMessageResponse> got = w.take(seat.conn);
    EXPECT_FALSE(got.empty());
    // EXPECT only records a failure and goes on, so the early return keeps got[0] from being read
    // on an empty list.
    if (got.empty()) return {};
    EXPECT_EQ(got[0].getMsgType(), 195);
    EXPECT_EQ(got[0].getErrorCode(), 0u);
    const std::vector<ClientPlayerInfo_s> players = MpJoinTableMessageResponse(got[0].getMsg()).getPlayerList();
    EXPECT_FALSE(players.empty());
    return players.empty() ? ClientPlayerInfo_s{} : players[0];
}

// Bertrand sits at 0 and Annabel at 1, so getting 1 back shows the old seat and not merely the
// first free one. Carolina is the witness: to her neither a join nor a leave has happened.
TEST(Leave, TheNewLoginTakesItsHeldSeatBackAtTheSameTable) {
    TableWorld w;
    w.join("bertrand");
    const Seat anna = w.join("annabel");
    const Seat carol = w.join("carolina");
    w.clearSent();
    w.service->kickAccount(anna.account);
    w.advance(2);
    w.clearSent();
    const Seat again = w.join("annabel");
    const ClientPlayerInfo_s me = joinerOf(w, again);
    EXPECT_EQ(me.name, "annabel");
    EXPECT_EQ(me.position, 1);
    // In this room the seat's money is the account balance, not chips as in a rank game.
    EXPECT_EQ(me.money, w.balanceOf(anna.account));
    EXPECT_TRUE(w.takeType(carol.conn, 225).empty());
    EXPECT_TRUE(w.takeType(carol.conn, 226).empty());
    // The new connection plays the seat; the hold is over.
    w.fire(again);
    EXPECT_EQ(w.takeType(carol.conn, 228).size(), 1u);
    // Time that passes after the return must not release the seat, as it would if the hold were
    // still running.
    w.advance(60);
    EXPECT_TRUE(w.takeType(carol.conn, 226).empty());
    EXPECT_EQ(w.store.seats().count(anna.account), 1u);
}

// Two ways for a hold to end in a leave: it runs out, or the account sits down at another table,
// which releases the old seat at once. Either way the neighbour gets one 226.
TEST(Leave, AHeldSeatIsLeftWhenItsLoginNeverComesOrSitsElsewhere) {
    for (bool elsewhere : {false, true}) {
        TableWorld w;
        const Seat anna = w.join("annabel");
        const Seat bert = w.join("bertrand");
        w.service->kickAccount(anna.account);
        w.clearSent();
        if (elsewhere) {
            const Seat other = w.join("annabel", {kNormalRoom, 3});
            EXPECT_EQ(joinerOf(w, other).position, 0);
        } else {
            // The limit is read from the rules, so the test follows a changed setting: 1 s before
            // it nothing happens, 0.1 s after it the seat is left.
            w.advance(TableWorld::defaultRules().takeoverHoldSeconds - 1);
            EXPECT_TRUE(w.takeType(bert.conn, 226).empty());
            w.advance(1.1);
        }
        const std::vector<MpMessageResponse> left = w.takeType(bert.conn, 226);
        ASSERT_EQ(left.size(), 1u) << (elsewhere ? "elsewhere" : "never");
        EXPECT_EQ(MpLeftTableMessageNotify(left[0].getMsg()).getUsername(), "annabel");
        // A seat at the other table still counts as the account's one entry; without it no record
        // remains.
        EXPECT_EQ(w.store.seats().count(anna.account), elsewhere ? 1u : 0u);
        // The seat is free again.
        const Seat carol = w.join("carolina");
        EXPECT_EQ(joinerOf(w, carol).position, 0);
    }
}

}  // namespace
}  // namespace tabletest

namespace tabletest {
namespace {

// Sends requests over the host's connection with Bertrand's token. They must leave no trace: no
// answer, no close, no seat changed.
TEST(Stamps, RequestsCarryingAnotherAccountsTokenChangeNothing) {
    TableWorld w;
    const Seat host = w.join("hostess", {kRankRoom, 3});
    const Seat bert = w.join("bertrand", {kRankRoom, 3});
    w.clearSent();
    Seat forger = host;
    forger.token = "tok-bertrand";
    MpChatMessageRequest chat;
    chat.setChatContent("hello");
    w.sendToken(forger, std::move(chat));
    w.sendToken(forger, MpGiftOnlineMessageRequest());
    w.sendToken(forger, MpGetBalanceMessageRequest());
    // The sender's connection is the host's, and seat 3 is free, so with the right token this kick
    // and the swap after it would both go through.
    w.sendToken(forger, kickOf("bertrand"));
    w.sendToken(forger, swapTo("", 3));
    w.sendToken(forger, MpLeftTableMessageRequest());
    Seat noToken = host;
    noToken.token.clear();
    w.sendToken(noToken, MpGetBalanceMessageRequest());
    // One check covers the lot, since an answer to any of the requests would be left in the
    // outbox.
    EXPECT_TRUE(w.outbox.sent.empty());
    EXPECT_TRUE(w.outbox.closed.empty());
    EXPECT_EQ(w.store.seats().at(host.account).position, 0);
    EXPECT_EQ(w.store.seats().at(bert.account).position, 1);
}

// The 50 requests arrive without the clock moving, so the limit works on a burst. The range leaves
// room for tuning it, but at least one must be answered.
TEST(Stamps, AFloodOfBalanceRequestsIsAnsweredAtAModestRate) {
    TableWorld w;
    const Seat anna = w.join("annabel");
    w.clearSent();
    for (int i = 0; i < 50; ++i) w.sendToken(anna, MpGetBalanceMessageRequest());
    const std::size_t burst = w.takeType(anna.conn, 21).size();
    EXPECT_GE(burst, 1u);
    EXPECT_LE(burst, 10u);
    // The client's own pace, one every 10 s, is always answered.
    for (int i = 0; i < 5; ++i) {
        // The first pause follows straight on the flood, so ten seconds must be enough to recover
        // from it.
        w.advance(10);
        w.sendToken(anna, MpGetBalanceMessageRequest());
        EXPECT_EQ(w.takeType(anna.conn, 21).size(), 1u);
    }
}

}  // namespace
}  // namespace tabletest
