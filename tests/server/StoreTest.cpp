// The store's promises on both of its backends, from one set of cases: it
// keeps its data and schema version across reopening, refuses a schema it
// does not know, turns a money change that would go below zero into a
// refusal that writes nothing (also when several connections race for the
// last coins), and tells a failure of the database from a refusal.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <tuple>

#include "server/DevData.h"
#include "server/GameService.h"
#include "server/store/PgStore.h"
#include "server/store/SqliteStore.h"
#include "server/store/StoreUrl.h"
#include "tests/server/PgCluster.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/TempDir.h"

namespace servertest {
namespace {

// The value chooses the URL scheme in SetUp, the way the version mark is written and which version
// constant is expected. The cases themselves talk to server::Store and are written once for both
// values.
enum class Backend { Sqlite, Postgresql };

// Inside this fixture and its cases the plain name Store means the fixture, so the store under
// test has to be spelled server::Store. One url_ is set per case, and each open() call goes to it.
// That is what lets a case close and reopen its data, or hold several connections to the same data
// at once.
class Store : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // The macro stands between if and else, so it must expand to a single statement that takes
        // the semicolon, or the else would no longer belong to this if.
        if (GetParam() == Backend::Postgresql) REQUIRE_POSTGRES_DATABASE(url_);
        else url_ = "sqlite:" + dir_.file("s.db");
    }

    // The options come by value because passwordIterations is overwritten here whatever the caller
    // set, while other settings such as sessionIdleSeconds go through. This overload checks
    // nothing itself: the caller gets the null store and the error, which the newer-schema case
    // needs. It dereferences the parsed URL, so url_ must already be set by SetUp.
    std::unique_ptr<server::Store> open(server::SqliteOptions options, std::string& error) {
        // Fewer rounds than production: the cases hash passwords often.
        options.passwordIterations = 1000;
        return server::openStore(*server::StoreUrl::parse(url_), options, error);
    }
    // For cases that expect the open to succeed. ASSERT_TRUE can't be used in a function that
    // returns a value, so a failure is recorded and null is still returned. The caller must stop
    // on null with its own ASSERT_TRUE.
    std::unique_ptr<server::Store> open(const server::SqliteOptions& options = {}) {
        std::string error;
        auto store = open(options, error);
        EXPECT_TRUE(store) << error;
        return store;
    }
    // Gives an account whose stored digest is thirty-two letters b, the value a case must pass to
    // checkPassword to succeed. The start balance leaves no ledger row, so a case counts only the
    // rows of its own changes. If the creation fails, the case is marked failed but goes on with
    // whatever id holds.
    server::AccountId newAccount(server::Store& store, const std::string& name, int64_t balance) {
        server::NewAccount a;
        a.name = name;
        a.passwordDigest = std::string(32, 'b');
        a.startBalance = balance;
        server::AccountId id = 0;
        EXPECT_EQ(store.createAccount(a, &id), server::Refusal::None);
        return id;
    }
    // The version mark a newer server would have left in the schema.
    void markSchemaVersion(int version) {
        // The mark is written through a connection of the helper's own, past the store. The schema
        // must exist already, so a case opens a store once before calling this.
        const std::string target = server::StoreUrl::parse(url_)->target;
        if (GetParam() == Backend::Sqlite) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(target.c_str(), &db), SQLITE_OK);
            sqlite3_exec(db, ("PRAGMA user_version = " + std::to_string(version)).c_str(), nullptr, nullptr, nullptr);
            sqlite3_close(db);
            return;
        }
        std::string error;
        auto admin = server::pg::Connection::open(target, error);
        ASSERT_TRUE(admin) << error;
        ASSERT_TRUE(admin->exec("UPDATE schema_version SET version = " + std::to_string(version)).ok());
    }
    // The version is read from the concrete store classes, so the type behind the interface is
    // found by cast. A store of neither type gives -1, which makes the comparison with the
    // expected version fail.
    static int schemaVersion(server::Store& store) {
        if (auto* file = dynamic_cast<server::SqliteStore*>(&store)) return file->schemaVersion();
        if (auto* shared = dynamic_cast<server::PgStore*>(&store)) return shared->schemaVersion();
        return -1;
    }
    int currentSchemaVersion() const {
        return GetParam() == Backend::Sqlite ? server::SqliteStore::kSchemaVersion : server::PgStore::kSchemaVersion;
    }

    // The stores are locals of a case's body and so are closed before this member is destroyed,
    // which matters because the SQLite file lies inside the directory.
    testsupport::TempDir dir_;
    std::string url_;
};

TEST_P(Store, ReopenedStoreKeepsAccountsLedgerAndVersion) {
    server::AccountId id = 0;
    {
        // The block closes the first store before the second opens, so what is read below comes
        // from the database and not from an object still alive.
        auto store = open();
        ASSERT_TRUE(store);
        id = newAccount(*store, "Keeper01", 100);
        ASSERT_TRUE(store->changeBalance(id, 50, server::MoneyReason::Admin, "t").ok());
    }
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(schemaVersion(*store), currentSchemaVersion());
    if (auto* file = dynamic_cast<server::SqliteStore*>(store.get())) {
        EXPECT_TRUE(file->integrityOk());
    }
    // 100 at the start and 50 added make 150. The ledger holds one row, for the change alone.
    EXPECT_EQ(store->accountById(id)->balance, 150);
    EXPECT_EQ(store->accountByName("KEEPER01")->id, id);
    const auto rows = store->ledger(id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].balanceAfter, 150);
    EXPECT_EQ(rows[0].reason, "admin");
    EXPECT_TRUE(store->checkPassword(id, std::string(32, 'b')));
    EXPECT_FALSE(store->checkPassword(id, std::string(32, 'c')));
}

TEST_P(Store, ANameIsTakenWhateverTheCaseOfItsLetters) {
    auto store = open();
    ASSERT_TRUE(store);
    newAccount(*store, "Fisher01", 0);
    server::NewAccount again;
    again.name = "fISHER01";
    // A null id pointer is allowed when the caller has no use for the new id.
    EXPECT_EQ(store->createAccount(again, nullptr), server::Refusal::NameTaken);
    const server::AccountId other = newAccount(*store, "Other001", 0);
    EXPECT_EQ(store->renameAccount(other, "FISHER01", std::string(32, 'd')), server::Refusal::NameTaken);
    // The refused rename must leave the account reachable under its old name.
    EXPECT_EQ(store->accountByName("Other001")->id, other);
}

// A room read back carries every setting it was added with, so adding it
// again changes nothing.
TEST_P(Store, ARoomReadBackAndAddedAgainKeepsEverySetting) {
    auto store = open();
    ASSERT_TRUE(store);
    // Apart from state, which shares the value 1 with gameId, the fields have values of their own,
    // so two columns swapped in a write or a read would show up as a difference.
    server::Room room;
    room.gameId = 1;
    room.level = 2;
    room.roomId = 3;
    room.state = 1;
    room.bet = 700;
    room.minBet = 300;
    room.defaultBet = 500;
    room.ratioLevel = 4;
    room.duration = 200;
    room.totalTables = 12;
    room.background = 9;
    room.fireMoney = 8000;
    room.winFeePercent = 7;
    // Both lists are kept by hand. A setting added to Room must be put into both and given a value
    // above, or its loss would go unnoticed.
    const auto same = [](const server::Room& a, const server::Room& b) {
        return std::tie(a.gameId, a.level, a.roomId, a.state, a.bet, a.minBet, a.defaultBet, a.ratioLevel, a.duration,
                        a.totalTables, a.background, a.fireMoney, a.winFeePercent) ==
               std::tie(b.gameId, b.level, b.roomId, b.state, b.bet, b.minBet, b.defaultBet, b.ratioLevel, b.duration,
                        b.totalTables, b.background, b.fireMoney, b.winFeePercent);
    };
    store->addRoom(room);
    const std::optional<server::Room> read = store->room(1, 2, 3);
    ASSERT_TRUE(read);
    EXPECT_TRUE(same(*read, room));
    const std::vector<server::Room> listed = store->rooms(1, 2);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(same(listed[0], room));
    store->addRoom(*read);
    const std::optional<server::Room> again = store->room(1, 2, 3);
    ASSERT_TRUE(again);
    EXPECT_TRUE(same(*again, room));
    const std::optional<server::table::RoomConfig> config = store->roomConfig({1, 2, 3});
    ASSERT_TRUE(config);
    EXPECT_EQ(config->background, 9);
    EXPECT_EQ(config->fireMoney, 8000u);
    EXPECT_EQ(config->winFeePercent, 7);
}

TEST_P(Store, AStoreOfANewerSchemaIsNotOpened) {
    // The temporary store creates the schema and is closed at the end of this statement, before
    // the version is overwritten.
    ASSERT_TRUE(open());
    markSchemaVersion(99);
    std::string error;
    EXPECT_FALSE(open({}, error));
    // The message must name the version that was found, so that whoever starts the server can see
    // why the store was refused.
    EXPECT_NE(error.find("99"), std::string::npos) << error;
}

TEST_P(Store, MoneyBelowZeroIsRefusedAndWritesNoLedgerRow) {
    auto store = open();
    ASSERT_TRUE(store);
    const server::AccountId id = newAccount(*store, "Spender1", 10);
    // 10 less 11 would be -1. The refusal reports the untouched balance of 10 along with its
    // reason.
    const server::MoneyOutcome spent = store->changeBalance(id, -11, server::MoneyReason::Shot, "");
    EXPECT_EQ(spent.refusal, server::Refusal::NotEnoughMoney);
    EXPECT_EQ(spent.balance, 10);
    EXPECT_TRUE(store->ledger(id).empty());
    EXPECT_EQ(store->changeBalance(id + 1000, 5, server::MoneyReason::Admin, "").refusal, server::Refusal::NotFound);
    EXPECT_FALSE(store->changeMoney(id, -11, server::table::MoneyReason::Shot, ""));
    // changeMoney returns an optional: empty means refused, while a change that lands exactly on
    // zero holds 0. Spending the last 10 coins must therefore succeed, and testing the result for
    // zero instead of for presence would confuse the two.
    EXPECT_EQ(store->changeMoney(id, -10, server::table::MoneyReason::Shot, "s1"), 0u);
    const auto rows = store->ledger(id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].delta, -10);
    EXPECT_EQ(rows[0].reason, "shot");
    EXPECT_EQ(rows[0].ref, "s1");
}

// Four connections spend one coin at a time from one account of 200: the
// store hands out exactly 200, each with its row, and none below zero.
TEST_P(Store, ConnectionsRacingForTheLastCoinsSpendEachCoinOnce) {
    auto first = open();
    ASSERT_TRUE(first);
    const server::AccountId id = newAccount(*first, "Racer001", 200);
    constexpr int kConnections = 4;
    std::vector<std::unique_ptr<server::Store>> stores;
    for (int i = 0; i < kConnections; ++i) {
        // The stores are all opened before a thread starts, so the vector no longer changes while
        // the threads read it. Each thread uses only its own store.
        stores.push_back(open());
        ASSERT_TRUE(stores.back());
    }
    std::atomic<int> spent{0};
    std::vector<std::thread> spenders;
    for (int i = 0; i < kConnections; ++i) {
        // i is captured by value because the loop goes on changing it while the thread runs.
        spenders.emplace_back([&, i] {
            // Four threads of 100 tries make 400 tries for 200 coins, so half must be refused and
            // the connections compete until the balance is gone.
            for (int n = 0; n < 100; ++n) {
                if (stores[i]->changeMoney(id, -1, server::table::MoneyReason::Shot, "")) ++spent;
            }
        });
    }
    for (auto& t : spenders) t.join();
    EXPECT_EQ(spent.load(), 200);
    EXPECT_EQ(first->balance(id), 0u);
    EXPECT_EQ(first->ledger(id).size(), 200u);
}

TEST_P(Store, ATokenUnusedPastTheIdleLimitIsRevoked) {
    server::SqliteOptions options;
    // One second keeps the case short, and the wait below gives up after five.
    options.sessionIdleSeconds = 1;
    auto store = open(options);
    ASSERT_TRUE(store);
    const server::AccountId id = newAccount(*store, "Sleeper1", 0);
    const std::string token = store->openSession(id);
    EXPECT_EQ(store->sessionAccount(token), id);
    EXPECT_TRUE(waitFor([&] { return !store->sessionAccount(token); }, std::chrono::seconds(5)));
    EXPECT_FALSE(store->accountByToken(token));
}

TEST(SqliteStoreFile, AFullStoreRefusesAsAStoreFailureNeverAsATakenName) {
    testsupport::TempDir dir;
    server::SqliteOptions options;
    // This case opens the SQLite store directly, without the fixture's open(), so it sets the low
    // iteration count itself.
    options.passwordIterations = 1000;
    options.maxPageCount = 40;  // a disk that fills after a few accounts
    std::string error;
    auto store = server::SqliteStore::open(dir.file("full.db"), options, error);
    ASSERT_TRUE(store) << error;
    server::Refusal last = server::Refusal::None;
    int made = 0;
    // The store reports the failure on standard output, so the output is captured over the whole
    // loop. No assertion that returns early may stand between this call and GetCapturedStdout, or
    // the capture would stay on.
    testing::internal::CaptureStdout();
    // The loop ends at the first refusal. The bound of 2000 only keeps it finite should the page
    // limit not take effect.
    for (int i = 0; i < 2000 && last == server::Refusal::None; ++i) {
        server::NewAccount a;
        // The names run from Filler1000 upwards without repeating, so a NameTaken here could only
        // be a failure reported wrongly.
        a.name = "Filler" + std::to_string(1000 + i);
        a.email = std::string(60, 'e');
        a.passwordDigest = std::string(32, 'a');
        last = store->createAccount(a, nullptr);
        made += last == server::Refusal::None ? 1 : 0;
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(last, server::Refusal::StoreFailed);
    EXPECT_GT(made, 0);
    EXPECT_NE(printed.find("an account was not created"), std::string::npos) << printed;
    // What was made before is all there.
    EXPECT_TRUE(store->accountByName("Filler1000"));
}

TEST_P(Store, ANewLoginReplacesTheOldTokenWhichIsToldApartFromAnUnknownOne) {
    auto store = open();
    ASSERT_TRUE(store);
    server::NewAccount a;
    a.name = "Twice001";
    server::AccountId id = 0;
    ASSERT_EQ(store->createAccount(a, &id), server::Refusal::None);
    const std::string first = store->openSession(id);
    // While a token is the current one it doesn't count as replaced. Only the second openSession
    // changes the answer for it.
    EXPECT_FALSE(store->tokenReplaced(first));
    const std::string second = store->openSession(id);
    EXPECT_FALSE(store->accountByToken(first));
    EXPECT_TRUE(store->tokenReplaced(first));
    EXPECT_EQ(store->accountByToken(second)->id, id);
    EXPECT_FALSE(store->tokenReplaced(second));
    // Neither the first token nor this one leads to an account. tokenReplaced is what separates a
    // login displaced by a newer one from a token the store never gave out.
    EXPECT_FALSE(store->tokenReplaced("never-issued"));
}

// googletest accepts only letters, digits and underscores in these names, and they must differ
// from each other.
std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgresql";
}

// Failed gift-code tries count for the account, its device and its
// address alike, the largest count is the one that limits, an empty device
// shares nothing, and the counts outlive the store's process.
TEST_P(Store, GiftCodeFailuresCountByAccountDeviceAndAddressAndOutliveReopening) {
    // The caller passes the day as a number, so the case can step to the next day without waiting
    // for a clock.
    const int64_t day = 20000;
    server::AccountId first = 0, second = 0;
    {
        auto store = open();
        ASSERT_TRUE(store);
        first = newAccount(*store, "Tryer01", 0);
        second = newAccount(*store, "Tryer02", 0);
        for (int i = 0; i < 3; ++i) store->addGiftCodeFailure({first, "phone-1", "10.0.0.1"}, day);
        store->addGiftCodeFailure({second, "", "10.0.0.2"}, day);
    }
    auto store = open();
    ASSERT_TRUE(store);
    struct Case {
        server::TryOrigin origin;
        int64_t day;
        int failures;
    };
    // The expected number is the largest of the counts, not their sum. In the second row the
    // account has 1 failure, phone-1 has 3 and the address none, which gives 3 and not 4.
    const Case cases[] = {
        {{first, "phone-9", "10.0.0.9"}, day, 3},      // the account
        {{second, "phone-1", "10.0.0.9"}, day, 3},     // the device, from another account
        {{second, "phone-9", "10.0.0.1"}, day, 3},     // the address, from another account
        {{second, "", "10.0.0.9"}, day, 1},            // no device: the account's own try only
        {{999, "", "10.0.0.9"}, day, 0},
        {{first, "phone-1", "10.0.0.1"}, day + 1, 0},  // a new day
    };
    for (const Case& c : cases)
        EXPECT_EQ(store->giftCodeFailures(c.origin, c.day), c.failures)
            << c.origin.account << " " << c.origin.device << " " << c.origin.address << " " << c.day;
}

// The payout watch's hold: a row of its own reason that moves no money.
TEST_P(Store, APayoutHoldIsALedgerRowThatChangesNoMoney) {
    auto store = open();
    ASSERT_TRUE(store);
    const server::AccountId id = newAccount(*store, "Held1", 700);
    const auto after = store->changeMoney(id, 0, server::table::MoneyReason::PayoutHold, "table 0/0/0/0 paid 900");
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, 700u);
    const std::vector<server::LedgerRow> rows = store->ledger(id);
    // The row is looked up by its reason, so the case doesn't depend on where it stands in the
    // ledger.
    const auto held = std::find_if(rows.begin(), rows.end(), [](const server::LedgerRow& r) { return r.reason == "payout_hold"; });
    ASSERT_NE(held, rows.end());
    EXPECT_EQ(held->delta, 0);
    EXPECT_EQ(held->balanceAfter, 700);
    EXPECT_EQ(held->ref, "table 0/0/0/0 paid 900");
}

// A load run of 4,000 guests seats four to a table, each with the start balance.
TEST_P(Store, TheDevelopmentDataSeatsFourThousandGuestsAtTablesTheyCanPayFor) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(server::seedDevData(*store));
    const server::ServiceConfig guests;
    int seats = 0;
    for (int level = 0; level < 4; ++level)
        for (const server::Room& room : store->rooms(0, level))
            if (room.bet <= guests.startBalance) seats += 4 * room.totalTables;
    EXPECT_GE(seats, 4000);
}

// Each TEST_P case runs once per backend, and the backend's name ends the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, Store, ::testing::Values(Backend::Sqlite, Backend::Postgresql), backendName);

// The database's server ends the store's session (as a restart does): the
// change in flight fails as a failure, not as a refusal, writes nothing,
// and the next call connects again.
TEST(PgStoreConnection, ALostConnectionFailsTheChangeAsAFailureAndTheNextCallConnectsAgain) {
    std::string url;
    REQUIRE_POSTGRES_DATABASE(url);
    server::PgOptions options;
    options.passwordIterations = 1000;
    std::string error;
    auto store = server::PgStore::open(url, options, error);
    ASSERT_TRUE(store) << error;
    server::NewAccount a;
    a.name = "Dropped1";
    a.startBalance = 100;
    server::AccountId id = 0;
    ASSERT_EQ(store->createAccount(a, &id), server::Refusal::None);
    auto admin = server::pg::Connection::open(url, error);
    ASSERT_TRUE(admin) << error;
    // The query leaves out the session that runs it and waits up to 5,000 milliseconds for each
    // ended session to be gone, so the next store call meets a connection that is already closed.
    const server::pg::Result ended = admin->exec(
        "SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
        "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    ASSERT_TRUE(ended.ok()) << admin->lastError();
    // One row means one other session on this database, the store's own.
    ASSERT_EQ(ended.rows(), 1);
    // Invalid, not NotEnoughMoney: the account has 100 coins, so a refusal for lack of money would
    // hide the lost connection.
    EXPECT_EQ(store->changeBalance(id, -5, server::MoneyReason::Buy, "").refusal, server::Refusal::Invalid);
    // 95 and not 90 shows that the failed change took nothing. The single ledger row below
    // confirms the same.
    EXPECT_EQ(store->changeMoney(id, -5, server::table::MoneyReason::Shot, ""), 95u);
    EXPECT_EQ(store->accountById(id)->balance, 95);
    EXPECT_EQ(store->ledger(id).size(), 1u);
}

}  // namespace
}  // namespace servertest
