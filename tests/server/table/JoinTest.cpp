/*
 * Drives joins through TableWorld and reads what the service sends to each connection, in order. A
 * successful join is answered with a 195 before anything else, followed by fish in a normal room
 * or by the 241 setup in a rank room. A refused join yields a single 195 with an error code and
 * leaves the connection without a seat. The tests drain a connection's messages with take(), so
 * each later check sees only what came after it.
 */
#include <gtest/gtest.h>

#include "tests/server/table/TableWorld.h"

namespace tabletest {
namespace {

// Keeps the order of the list, which the tests compare because the joiner has to come first.
std::vector<std::string> names(const std::vector<ClientPlayerInfo_s>& players) {
    std::vector<std::string> out;
    for (const auto& p : players) out.push_back(p.name);
    return out;
}

TEST(Join, AnswersWith195FirstThenFishAndTellsTheOthersJoinerFirst) {
    TableWorld w;
    const Seat anna = w.join("annabel");
    std::vector<MpMessageResponse> toAnna = w.take(anna.conn);
    // Stops the test here if the reply or the batch is absent, as both are indexed below.
    ASSERT_GE(toAnna.size(), 2u);
    ASSERT_EQ(toAnna[0].getMsgType(), 195);
    const MpJoinTableMessageResponse reply(toAnna[0].getMsg());
    EXPECT_EQ(reply.getErrorCode(), 0u);
    ASSERT_EQ(reply.getPlayerList().size(), 1u);
    EXPECT_EQ(reply.getPlayerList()[0].name, "annabel");
    EXPECT_EQ(reply.getPlayerList()[0].money, 100000u);
    EXPECT_EQ(reply.getPlayerList()[0].gunId, 101);
    EXPECT_EQ(reply.getPlayerList()[0].isHost, 0);
    // The room's short price list is completed for every fish type.
    const std::vector<std::uint16_t> prices = reply.getFishPriceList();
    ASSERT_GE(prices.size(), 21u);
    EXPECT_EQ(prices[2], 5);
    EXPECT_EQ(prices[20], 280);
    EXPECT_EQ(reply.getRatioLevel(), kRatio);
    EXPECT_EQ(reply.getMinimumBet(), kMinBet);
    EXPECT_EQ(reply.getGameDuration(), kDuration);
    EXPECT_EQ(reply.getItemList().size(), 2u);
    // The first batch follows at once: it ends the client's loading wait.
    EXPECT_EQ(toAnna[1].getMsgType(), 231);
    EXPECT_FALSE(MpListFishesNotify(toAnna[1].getMsg()).getFishList().empty());
    // The seat is also recorded in the store, under the account, with the first position being 0.
    EXPECT_EQ(w.store.seats().at(anna.account).position, 0);

    const Seat bert = w.join("bertrand");
    const std::vector<MpMessageResponse> toBert = w.take(bert.conn);
    ASSERT_FALSE(toBert.empty());
    ASSERT_EQ(toBert[0].getMsgType(), 195);
    EXPECT_EQ(names(MpJoinTableMessageResponse(toBert[0].getMsg()).getPlayerList()),
              (std::vector<std::string>{"bertrand", "annabel"}));
    // Position is the seat number and not the place in the list: bertrand is listed first but sits
    // at 1.
    EXPECT_EQ(MpJoinTableMessageResponse(toBert[0].getMsg()).getPlayerList()[0].position, 1);
    const std::vector<MpMessageResponse> joined = w.takeType(anna.conn, 225);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(names(MpJoinTableMessageNotify(joined[0].getMsg()).getPlayerList())[0], "bertrand");
}

TEST(Join, RefusalsAreA195WithTheirCodeAndNothingElse) {
    struct Case {
        const char* what;
        std::uint32_t code;
    };
    // One code can stand for several causes: 314 covers a bad table, room or game id as well as a
    // full table, and 306257 covers both a seated account and a replaced token.
    const std::vector<Case> cases = {
        {"unknown token", 306256},   {"account already at a table", 306257}, {"not enough money", 306267},
        {"no such table", 314},      {"no such room", 314},                   {"table full", 314},
        {"game id not a room kind", 314}, {"token a newer login replaced", 306257},
    };
    // A fresh world for each case keeps the seats and tokens of one from deciding the next.
    for (const Case& c : cases) {
        TableWorld w;
        // One coin short of kNormalBet, the nearest balance that is still refused.
        w.account("poorguy", kNormalBet - 1);
        MpJoinTableMessageRequest request;
        const std::string what = c.what;
        request.setRoomId(what == "no such room" ? 9 : 0);
        request.setGameId(what == "game id not a room kind" ? 2 : 0);
        request.setTableId(what == "no such table" ? 4 : 0);
        request.setGameLevel(0);
        w.account("carolina");
        std::string token = "tok-carolina";
        if (what == "unknown token") token = "tok-nobody";
        // The account sits at table 1 while the request asks for table 0, so the refusal comes
        // from the account and not from the table.
        if (what == "account already at a table") w.join("carolina", {kNormalRoom, 1});
        if (what == "not enough money") token = "tok-poorguy";
        // The request still carries the old token, which must be told apart from one that was
        // never known: 306257 and not 306256.
        if (what == "token a newer login replaced") w.store.setToken(w.accounts["carolina"], "tok-carolina-2");
        request.setTokenId(token);
        if (what == "table full") {
            // Four players fill the table that the request names.
            for (const char* n : {"player1", "player2", "player3", "player4"}) w.join(n);
        }
        const ConnId conn = 99;
        w.send(conn, request);
        const std::vector<MpMessageResponse> got = w.take(conn);
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_EQ(got[0].getMsgType(), 195) << c.what;
        EXPECT_EQ(got[0].getErrorCode(), c.code) << c.what;
        // The refused connection plays no part: its requests change nothing.
        MpGetBalanceMessageRequest balance;
        // Uses carolina's token even where the join was tried with another one, so naming an
        // account does not stand in for a seat.
        balance.setTokenId("tok-carolina");
        w.send(conn, balance);
        EXPECT_TRUE(w.take(conn).empty()) << c.what;
    }
}

TEST(Join, RankRoomSends241AfterThe195AndMakesTheFirstSeatHost) {
    TableWorld w;
    const Seat host = w.join("hostess", {kRankRoom, 0});
    const std::vector<MpMessageResponse> got = w.take(host.conn);
    // No fish while no game runs.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].getMsgType(), 195);
    EXPECT_EQ(MpJoinTableMessageResponse(got[0].getMsg()).getPlayerList()[0].isHost, 1);
    // In a rank room the listed money is the game's kFireMoney, not the account's balance.
    EXPECT_EQ(MpJoinTableMessageResponse(got[0].getMsg()).getPlayerList()[0].money, kFireMoney);
    ASSERT_EQ(got[1].getMsgType(), 241);
    const MpSetupGameMessageNotify setup(got[1].getMsg());
    EXPECT_EQ(setup.getRemainingTime(), kDuration);
    EXPECT_EQ(setup.getFireMoney(), kFireMoney);
    EXPECT_EQ(setup.getBetMoney(), kMinBet);
    const Seat guest = w.join("guesty", {kRankRoom, 0});
    // Only the first to sit is host; index 0 relies on the 195 being the first message to the
    // guest.
    EXPECT_EQ(MpJoinTableMessageResponse(w.take(guest.conn)[0].getMsg()).getPlayerList()[0].isHost, 0);
}

TEST(Join, RequestsBeforeTheJoinAndTypesNoClientSendsChangeNothing) {
    TableWorld w;
    // The account and its token exist before the early request, so only the join is lacking.
    const AccountId id = w.account("danielle");
    MpGetBalanceMessageRequest early;
    early.setTokenId("tok-danielle");
    w.send(5, early);
    EXPECT_TRUE(w.take(5).empty());
    const Seat dani = w.join("danielle");
    // Clears the join's own messages, so that the empty outbox below speaks for the three requests
    // alone.
    w.clearSent();
    MpSendLuckyMessageRequest lucky;
    lucky.setBalance(5000);
    MpGameResultMessageRequest result;
    result.setGameResult(1);
    MpNoticeMessageRequest notice;
    notice.setContent("free coins");
    w.sendToken(dani, std::move(lucky));
    w.sendDefaults(dani, std::move(result));
    w.sendToken(dani, std::move(notice));
    EXPECT_TRUE(w.outbox.sent.empty());
    // An empty ledger together with the unchanged balance shows that none of the three moved
    // money, although one names a balance of 5000.
    EXPECT_TRUE(w.store.ledger().empty());
    EXPECT_EQ(w.balanceOf(id), 100000);
}

}  // namespace
}  // namespace tabletest
