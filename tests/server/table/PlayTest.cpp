/*
 * Plays shots, catches and items at a table and checks two sides of each: the messages every seat
 * receives and the rows the store's ledger gains. Pair gives the tests a table with two seated
 * players, items in hand and no old messages. A shot is charged and relayed as a 228; a later
 * report of fish needs such a shot behind it and is answered with a 235. Time moves only through
 * advance, so rate limits and lifetimes are exact. The last test also holds back the store's
 * answers to separate the commit of money from the messages that follow it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "tests/server/table/TableWorld.h"

namespace tabletest {
namespace {

// Two players at a normal table, both past their first batch.
struct Pair {
    // The order of these members matters: the world must exist before anyone joins, and Annabel
    // must sit down before Bertrand for sharedFish to hold.
    TableWorld w;
    Seat anna = w.join("annabel");
    Seat bert = w.join("bertrand");
    Pair() {
        // Two bombs and one stun: the bomb test expects one left after use, and the stun test
        // expects a second use to fail.
        w.store.setItems(anna.account, 200, 2);
        w.store.setItems(anna.account, 201, 1);
        // Removes the join traffic so tests can count messages from zero. The lists of fish seen
        // are kept, as sharedFish reads them afterwards.
        w.clearSent();
    }
    // A fish both were sent.
    std::uint8_t sharedFish() {
        // Bertrand joined second, so whatever he was sent went to Annabel too. Her own list may
        // hold fish from before he sat down.
        const std::vector<std::uint8_t>& seen = w.fishSeenBy(bert.conn);
        EXPECT_FALSE(seen.empty());
        return seen.empty() ? 0 : seen.back();
    }
};

TEST(Fire, AnAcceptedShotCostsRatioTimesLevelAndReachesEverySeat) {
    Pair p;
    p.w.fire(p.anna, 3, {300, 200});
    // The price is the ratio times the gun level, here three times kRatio, taken from the starting
    // 100000.
    const std::int64_t after = 100000 - kRatio * 3;
    for (ConnId conn : {p.anna.conn, p.bert.conn}) {
        const std::vector<MpMessageResponse> got = p.w.takeType(conn, 228);
        ASSERT_EQ(got.size(), 1u);
        const MpFireBulletMessageNotify relay(got[0].getMsg());
        EXPECT_EQ(relay.getUsername(), "annabel");
        EXPECT_EQ(relay.getGunLevel(), 3);
        EXPECT_EQ(relay.getBulletPosition(), (MpPoint_s{300, 200}));
        // The relay carries the shooter's balance after the charge, also to the other seat.
        EXPECT_EQ(relay.getFireMoney(), after);
    }
    EXPECT_EQ(p.w.balanceOf(p.anna.account), after);
    ASSERT_EQ(p.w.store.ledger().size(), 1u);
    EXPECT_EQ(p.w.store.ledger()[0].reason, MoneyReason::Shot);
}

// Each case spoils one thing in an otherwise good shot. An edit may change the world, the request,
// or the seat whose table and token are stamped on the request when it is sent.
TEST(Fire, EveryFailedCheckRefusesTheShotWithoutA228) {
    using Edit = std::function<void(TableWorld&, Seat&, MpFireBulletMessageRequest&)>;
    struct Case {
        const char* what;
        Edit edit;
    };
    // Captures by value, because the returned edit runs long after this call has ended.
    const auto point = [](std::uint16_t x, std::uint16_t y) {
        return [x, y](TableWorld&, Seat&, MpFireBulletMessageRequest& r) {
            r.setBulletPosition({x, y});
            r.setGunLevel(1);
        };
    };
    const auto level = [](std::uint8_t l) {
        return [l](TableWorld&, Seat&, MpFireBulletMessageRequest& r) {
            r.setBulletPosition({10, 10});
            r.setGunLevel(l);
        };
    };
    const Edit normal = level(1);
    // The numeric cases sit one step outside the limits: levels run from 1 to 7, x to 800 and y to
    // 480.
    const std::vector<Case> cases = {
        {"gun level 0", level(0)},
        {"gun level 8", level(8)},
        {"x beyond the screen", point(801, 10)},
        {"y beyond the screen", point(10, 481)},
        {"no point", [](TableWorld&, Seat&, MpFireBulletMessageRequest& r) { r.setGunLevel(1); }},
        {"no level", [](TableWorld&, Seat&, MpFireBulletMessageRequest& r) { r.setBulletPosition({1, 1}); }},
        {"stamped for another table",
         [&](TableWorld& w, Seat& s, MpFireBulletMessageRequest& r) {
             normal(w, s, r);
             s.table.tableId = 2;
         }},
        {"stamped for another room",
         [&](TableWorld& w, Seat& s, MpFireBulletMessageRequest& r) {
             normal(w, s, r);
             s.table.room.roomId = 1;
         }},
        {"another account's token",
         [&](TableWorld& w, Seat& s, MpFireBulletMessageRequest& r) {
             normal(w, s, r);
             // A valid token of the other seated player: it must match the account on this
             // connection, not merely exist.
             s.token = "tok-bertrand";
         }},
        {"not enough money",
         [&](TableWorld& w, Seat& s, MpFireBulletMessageRequest& r) {
             r.setBulletPosition({10, 10});
             r.setGunLevel(7);
             // Takes away all but kRatio * 7 - 1, one less than a level 7 shot costs.
             w.store.changeMoney(s.account, -(w.balanceOf(s.account) - (kRatio * 7 - 1)), MoneyReason::Card, "test");
         }},
    };
    for (const Case& c : cases) {
        Pair p;
        // A copy, so an edit cannot alter the seat whose connection is read below.
        Seat shooter = p.anna;
        MpFireBulletMessageRequest request;
        c.edit(p.w, shooter, request);
        // Counted after the edit, since the case without money adds a ledger row of its own.
        const std::size_t ledger = p.w.store.ledger().size();
        p.w.sendDefaults(shooter, std::move(request));
        EXPECT_TRUE(p.w.takeType(p.anna.conn, 228).empty()) << c.what;
        EXPECT_TRUE(p.w.takeType(p.bert.conn, 228).empty()) << c.what;
        EXPECT_EQ(p.w.store.ledger().size(), ledger) << c.what;
    }
    // And the shot as it should be goes through.
    Pair p;
    // An unspoiled shot must pass, or every case above could fail for a shared reason.
    p.w.fire(p.anna);
    EXPECT_EQ(p.w.takeType(p.bert.conn, 228).size(), 1u);
}

TEST(Fire, AFloodIsHeldToTheClientsRate) {
    Pair p;
    // No time passes between these shots, so only the allowance for a burst lets any through.
    for (int i = 0; i < 50; ++i) p.w.fire(p.anna);
    const std::size_t atOnce = p.w.takeType(p.bert.conn, 228).size();
    EXPECT_GE(atOnce, 1u);
    EXPECT_LE(atOnce, 5u);
    // A steady 10 shots a second all go through.
    for (int i = 0; i < 20; ++i) {
        p.w.advance(0.1);
        p.w.fire(p.anna);
    }
    // The bound leaves room for one shot lost right after the flood.
    EXPECT_GE(p.w.takeType(p.bert.conn, 228).size(), 19u);
}

TEST(Catch, AReportMatchedToAShotPaysTheFishOnceToTheReporter) {
    Pair p;
    const std::uint8_t fish = p.sharedFish();
    p.w.fire(p.bert);
    p.w.advance(0.5);
    // The same id twice in one report must be paid once, so the notice below lists it a single
    // time.
    p.w.report(p.bert, {fish, fish});
    for (ConnId conn : {p.anna.conn, p.bert.conn}) {
        const std::vector<MpMessageResponse> got = p.w.takeType(conn, 235);
        ASSERT_EQ(got.size(), 1u);
        const MpDeadFishMessageNotify notice(got[0].getMsg());
        EXPECT_EQ(notice.getUsername(), "bertrand");
        EXPECT_EQ(notice.getFishList(), (std::vector<std::uint8_t>{fish}));
        EXPECT_GT(notice.getFishMoney(), 0u);
        EXPECT_EQ(notice.getFireMoney(), p.w.balanceOf(p.bert.account));
    }
    // Annabel saw it too and reports it: it is gone.
    p.w.fire(p.anna);
    // She has a fresh shot of her own, so the refusal comes from the dead fish and not from a lack
    // of shots.
    p.w.report(p.anna, {fish});
    EXPECT_TRUE(p.w.takeType(p.anna.conn, 235).empty());
    EXPECT_EQ(p.w.store.ledgerSum(p.anna.account, MoneyReason::Catch), 0);
    EXPECT_GT(p.w.store.ledgerSum(p.bert.account, MoneyReason::Catch), 0);
}

// Each case may replace the ids to report or the reporter himself; the report is then sent the
// same way for all of them.
TEST(Catch, ClaimsThatFailAChecksPayNothing) {
    struct Case {
        const char* what;
        std::function<void(Pair&, std::vector<std::uint8_t>&)> arrange;
    };
    const std::vector<Case> cases = {
        {"no shot before it", [](Pair&, std::vector<std::uint8_t>&) {}},
        {"the shot too long ago",
         [](Pair& p, std::vector<std::uint8_t>&) {
             p.w.fire(p.bert);
             // Ten seconds is past the age at which a shot still backs a report; half a second, as
             // in the test above, is not.
             p.w.advance(10);
         }},
        {"a fish never sent",
         [](Pair& p, std::vector<std::uint8_t>& ids) {
             p.w.fire(p.bert);
             const auto& seen = p.w.fishSeenBy(p.bert.conn);
             // Ids are single bytes, so trying all 256 finds one that Bertrand was not sent.
             for (int id = 0; id < 256; ++id) {
                 if (std::find(seen.begin(), seen.end(), id) == seen.end()) {
                     ids = {static_cast<std::uint8_t>(id)};
                     return;
                 }
             }
         }},
        {"a fish that swam away",
         [](Pair& p, std::vector<std::uint8_t>&) {
             p.w.advance(45);
             p.w.clearSent();
             // The shot comes after the wait, so it is fresh and only the fish is too old.
             p.w.fire(p.bert);
         }},
        {"a fish spawned before the reporter joined",
         [](Pair& p, std::vector<std::uint8_t>& ids) {
             const Seat late = p.w.join("carolina");
             p.w.fire(late);
             // The newcomer takes over as reporter. The fish is from Annabel's first batch, which
             // was sent before the newcomer sat down.
             p.bert = late;
             ids = {p.w.fishSeenBy(p.anna.conn).front()};
         }},
        {"another table's stamps",
         [](Pair& p, std::vector<std::uint8_t>&) {
             p.w.fire(p.bert);
             // Changed after the shot, so the shot counts for the right table and only the report
             // carries the wrong one.
             p.bert.table.tableId = 3;
         }},
    };
    for (const Case& c : cases) {
        Pair p;
        // By default a fish that would pay, so a case that leaves it alone fails for its own
        // reason.
        std::vector<std::uint8_t> ids = {p.sharedFish()};
        c.arrange(p, ids);
        p.w.report(p.bert, ids);
        EXPECT_TRUE(p.w.takeType(p.anna.conn, 235).empty()) << c.what;
        EXPECT_EQ(p.w.store.ledgerSum(p.bert.account, MoneyReason::Catch), 0) << c.what;
    }
}

TEST(Catch, OneShotPaysOneReportAndAReportHoldsACappedNumberOfIds) {
    Pair p;
    const std::vector<std::uint8_t>& seen = p.w.fishSeenBy(p.anna.conn);
    std::vector<std::uint8_t> all(seen.begin(), seen.end());
    ASSERT_GT(all.size(), 6u);
    p.w.fire(p.anna);
    p.w.report(p.anna, {all[0]});
    // The single shot was used up by the first report, so this one gets no notice although its
    // fish is alive.
    p.w.report(p.anna, {all[1]});
    std::vector<MpMessageResponse> got = p.w.takeType(p.anna.conn, 235);
    ASSERT_EQ(got.size(), 1u);
    p.w.fire(p.anna);
    // Skips the fish already paid. The one refused above is still alive and may be caught now.
    p.w.report(p.anna, std::vector<std::uint8_t>(all.begin() + 1, all.end()));
    got = p.w.takeType(p.anna.conn, 235);
    ASSERT_EQ(got.size(), 1u);
    // A report that is too long is cut to the cap, not refused as a whole.
    EXPECT_EQ(MpDeadFishMessageNotify(got[0].getMsg()).getFishList().size(), TableRules().maxCatchIds);
}

TEST(Items, ABombIsPaidOnceToItsUserAndItsEchoesPayNothing) {
    Pair p;
    const std::vector<std::uint8_t>& seen = p.w.fishSeenBy(p.bert.conn);
    // The last three ids Bertrand was sent, which Annabel was sent as well.
    const std::vector<std::uint8_t> ids(seen.end() - 3, seen.end());
    MpUseItemMessageRequest bomb;
    bomb.setItemId(200);
    bomb.setFishList(ids);
    bomb.setItemPosition({400, 240});
    p.w.sendDefaults(p.anna, std::move(bomb));
    EXPECT_EQ(p.w.store.itemCount(p.anna.account, 200), 1u);
    // Kept to show later that the echoes add nothing to it.
    const std::int64_t paid = p.w.store.ledgerSum(p.anna.account, MoneyReason::Catch);
    EXPECT_GT(paid, 0);
    for (ConnId conn : {p.anna.conn, p.bert.conn}) {
        const std::vector<MpMessageResponse> got = p.w.take(conn);
        // Exactly two messages, the use of the item before the catch it causes. The bomb pays
        // without any shot.
        ASSERT_EQ(got.size(), 2u);
        ASSERT_EQ(got[0].getMsgType(), 230);
        EXPECT_EQ(MpUseItemMessageNotify(got[0].getMsg()).getUsername(), "annabel");
        EXPECT_EQ(MpUseItemMessageNotify(got[0].getMsg()).getFishList(), ids);
        ASSERT_EQ(got[1].getMsgType(), 235);
        EXPECT_EQ(MpDeadFishMessageNotify(got[1].getMsg()).getUsername(), "annabel");
    }
    // Every client answers the 230 with a report of the same ids; those
    // with a shot in flight must not be paid for them.
    p.w.fire(p.bert);
    p.w.fire(p.anna);
    p.w.report(p.bert, ids);
    p.w.report(p.anna, ids);
    EXPECT_TRUE(p.w.takeType(p.bert.conn, 235).empty());
    EXPECT_EQ(p.w.store.ledgerSum(p.anna.account, MoneyReason::Catch), paid);
    EXPECT_EQ(p.w.store.ledgerSum(p.bert.account, MoneyReason::Catch), 0);
    // The echo left Bertrand's shot for his own catch.
    p.w.report(p.bert, {p.w.fishSeenBy(p.bert.conn).front()});
    // No new shot was fired, so this notice shows that the echo did not use up the earlier one.
    // The front of his list lies outside the bombed three as long as he was sent more than three
    // fish.
    EXPECT_EQ(p.w.takeType(p.bert.conn, 235).size(), 1u);
}

TEST(Items, AnItemNeedsOneInHandAndAStunKillsNothing) {
    Pair p;
    const std::uint8_t fish = p.sharedFish();
    // Builds a new request for each use, because sending moves from it.
    const auto stun = [fish] {
        MpUseItemMessageRequest r;
        r.setItemId(201);
        r.setFishList({fish});
        r.setItemPosition({100, 100});
        return r;
    };
    p.w.sendDefaults(p.anna, stun());
    std::vector<MpMessageResponse> got = p.w.take(p.bert.conn);
    // A lone 230 with no 235 after it means the stunned fish was not caught.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].getMsgType(), 230);
    // None left; Bertrand has none; item 202 does not exist online.
    p.w.sendDefaults(p.anna, stun());
    MpUseItemMessageRequest bomb;
    bomb.setItemId(200);
    bomb.setFishList({fish});
    bomb.setItemPosition({100, 100});
    p.w.sendDefaults(p.bert, std::move(bomb));
    // With five in hand the refusal cannot come from an empty stock; the count must still be five
    // at the end.
    p.w.store.setItems(p.anna.account, 202, 5);
    MpUseItemMessageRequest trap;
    trap.setItemId(202);
    trap.setItemPosition({100, 100});
    p.w.sendDefaults(p.anna, std::move(trap));
    EXPECT_TRUE(p.w.take(p.bert.conn).empty());
    EXPECT_EQ(p.w.store.itemCount(p.anna.account, 202), 5u);
}

// Plays random shots and reports, then compares three accounts of the same game: the balances, the
// ledger and the messages one client received.
TEST(Money, EveryBalanceIsItsStartPlusItsLedgerAndMatchesWhatTheClientsSaw) {
    Pair p;
    const Seat carol = p.w.join("carolina");
    p.w.clearSent();
    const std::vector<Seat> seats = {p.anna, p.bert, carol};
    std::map<std::string, std::size_t> relays;
    std::map<std::string, std::uint32_t> lastScore;
    // A fixed seed repeats the same game on each run, so a failure can be reproduced.
    std::mt19937 random(42);
    for (int step = 0; step < 600; ++step) {
        const Seat& s = seats[random() % seats.size()];
        // Levels 1 to 7 and x from 0 to 800 are all valid, so a shot is refused only for its rate
        // or for lack of money. A refused shot appears in neither the relays nor the ledger.
        p.w.fire(s, static_cast<std::uint8_t>(1 + random() % 7), {static_cast<std::uint16_t>(random() % 801), 100});
        const std::vector<std::uint8_t>& seen = p.w.fishSeenBy(s.conn);
        // The two ids may be the same or name a fish already gone; such claims must not upset the
        // sums.
        if (!seen.empty() && random() % 3 == 0) p.w.report(s, {seen[random() % seen.size()], seen.back()});
        p.w.advance(0.05);
        // What one client saw: every 228 and 235.
        for (const MpMessageResponse& m : p.w.take(carol.conn)) {
            if (m.getMsgType() == 228) ++relays[MpFireBulletMessageNotify(m.getMsg()).getUsername()];
            if (m.getMsgType() == 235) {
                const MpDeadFishMessageNotify n(m.getMsg());
                // Overwrites instead of adding, because the fish money in a notice is the player's
                // running total.
                lastScore[n.getUsername()] = n.getFishMoney();
            }
        }
        p.w.clearSent();
    }
    std::size_t catches = 0;
    for (const Seat& s : seats) {
        EXPECT_EQ(p.w.balanceOf(s.account), p.w.store.startBalance(s.account) + p.w.store.ledgerSum(s.account))
            << s.name;
        std::size_t shots = 0;
        for (const auto& row : p.w.store.ledger()) {
            if (row.account == s.account && row.reason == MoneyReason::Shot) ++shots;
        }
        // A name without relays reads as 0 from the map, which still has to match the number of
        // shot rows.
        EXPECT_EQ(shots, relays[s.name]) << s.name;
        EXPECT_EQ(p.w.store.ledgerSum(s.account, MoneyReason::Catch), lastScore[s.name]) << s.name;
        catches += lastScore[s.name] > 0;
    }
    // Guards against a game without catches, in which the sums above would agree at zero.
    EXPECT_GT(catches, 0u);
}

// A store that commits on a thread of its own answers later: the relay and
// the catch notice wait for the answer, and an answer whose seat has gone
// meanwhile changes nothing but the money that was committed.
TEST(Money, RelaysAndNoticesWaitForTheCommitAndAnAnswerForASeatThatLeftIsDropped) {
    Pair p;
    const std::uint8_t fish = p.sharedFish();
    // From here on the store still commits at once but keeps its answers until they are released.
    p.w.store.holdAnswers(true);
    p.w.fire(p.bert);
    EXPECT_TRUE(p.w.takeType(p.anna.conn, 228).empty());
    // The charge is already in the ledger while the relay is still waiting.
    EXPECT_EQ(p.w.store.ledgerSum(p.bert.account, MoneyReason::Shot), -kRatio);
    p.w.store.releaseAnswers();
    EXPECT_EQ(p.w.takeType(p.anna.conn, 228).size(), 1u);

    // The catch is committed at once, its notice waits.
    p.w.report(p.bert, {fish});
    p.w.fire(p.anna);
    EXPECT_TRUE(p.w.takeType(p.anna.conn, 235).empty());
    const std::int64_t paid = p.w.store.ledgerSum(p.bert.account, MoneyReason::Catch);
    EXPECT_GT(paid, 0);
    // Annabel leaves before her shot's answer and Bertrand's catch notice arrive.
    p.w.onClosedFor(p.anna);
    // Drops whatever her leaving caused, so the checks below see only what the released answers
    // send.
    p.w.clearSent();
    p.w.store.releaseAnswers();
    EXPECT_TRUE(p.w.takeType(p.anna.conn, 228).empty());
    // Her shot is not relayed to the remaining seat either, though it stays charged in the ledger.
    EXPECT_TRUE(p.w.takeType(p.bert.conn, 228).empty());
    const std::vector<MpMessageResponse> notices = p.w.takeType(p.bert.conn, 235);
    // Bertrand is still seated, so his notice arrives although another player left in the
    // meantime.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(MpDeadFishMessageNotify(notices[0].getMsg()).getFireMoney(), p.w.balanceOf(p.bert.account));
    EXPECT_EQ(p.w.store.ledgerSum(p.anna.account, MoneyReason::Shot), -kRatio);
    EXPECT_EQ(p.w.store.ledgerSum(p.anna.account, MoneyReason::Catch), 0);
    EXPECT_EQ(p.w.store.ledgerSum(p.bert.account, MoneyReason::Catch), paid);
    for (const Seat& s : {p.anna, p.bert}) {
        EXPECT_EQ(p.w.balanceOf(s.account), p.w.store.startBalance(s.account) + p.w.store.ledgerSum(s.account));
    }

    // An answer that outlives the service itself is dropped too.
    p.w.fire(p.bert);
    // The service goes while an answer to it is still held, so the release must not reach into the
    // destroyed object. The store outlives it, and its ledger shows both of Bertrand's shots:
    // -kRatio twice.
    p.w.service.reset();
    p.w.store.releaseAnswers();
    EXPECT_EQ(p.w.store.ledgerSum(p.bert.account, MoneyReason::Shot), -2 * kRatio);
}

}  // namespace
}  // namespace tabletest
