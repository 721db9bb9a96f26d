// The embedded store's file: it keeps its data and schema version across
// reopening, refuses a schema it does not know, and turns a money change
// that would go below zero into a refusal that writes nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <tuple>

#include "server/store/SqliteStore.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/TempDir.h"

namespace servertest {
namespace {

std::unique_ptr<server::SqliteStore> openStore(const std::string& path) {
    server::SqliteOptions options;
    options.passwordIterations = 1000;
    std::string error;
    auto store = server::SqliteStore::open(path, options, error);
    EXPECT_TRUE(store) << error;
    return store;
}

TEST(SqliteStoreFile, ReopenedStoreKeepsAccountsLedgerAndVersion) {
    testsupport::TempDir dir;
    server::AccountId id = 0;
    {
        auto store = openStore(dir.file("s.db"));
        ASSERT_TRUE(store);
        server::NewAccount a;
        a.name = "Keeper01";
        a.passwordDigest = std::string(32, 'b');
        a.startBalance = 100;
        ASSERT_EQ(store->createAccount(a, &id), server::Refusal::None);
        ASSERT_TRUE(store->changeBalance(id, 50, server::MoneyReason::Admin, "t").ok());
    }
    auto store = openStore(dir.file("s.db"));
    ASSERT_TRUE(store);
    EXPECT_EQ(store->schemaVersion(), server::SqliteStore::kSchemaVersion);
    EXPECT_TRUE(store->integrityOk());
    EXPECT_EQ(store->accountById(id)->balance, 150);
    EXPECT_EQ(store->ledger(id).size(), 1u);
    EXPECT_TRUE(store->checkPassword(id, std::string(32, 'b')));
    EXPECT_FALSE(store->checkPassword(id, std::string(32, 'c')));
}

// A room read back carries every setting it was added with, so adding it
// again changes nothing.
TEST(SqliteStoreFile, ARoomReadBackAndAddedAgainKeepsEverySetting) {
    testsupport::TempDir dir;
    auto store = openStore(dir.file("s.db"));
    ASSERT_TRUE(store);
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

TEST(SqliteStoreFile, AFileOfANewerSchemaIsNotOpened) {
    testsupport::TempDir dir;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("new.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::string error;
    EXPECT_FALSE(server::SqliteStore::open(dir.file("new.db"), server::SqliteOptions{}, error));
    EXPECT_NE(error.find("99"), std::string::npos);
}

TEST(SqliteStoreFile, MoneyBelowZeroIsRefusedAndWritesNoLedgerRow) {
    auto store = openStore(":memory:");
    ASSERT_TRUE(store);
    server::NewAccount a;
    a.name = "Spender1";
    a.startBalance = 10;
    server::AccountId id = 0;
    ASSERT_EQ(store->createAccount(a, &id), server::Refusal::None);
    const server::MoneyOutcome spent = store->changeBalance(id, -11, server::MoneyReason::Shot, "");
    EXPECT_EQ(spent.refusal, server::Refusal::NotEnoughMoney);
    EXPECT_EQ(spent.balance, 10);
    EXPECT_TRUE(store->ledger(id).empty());
    EXPECT_FALSE(store->changeMoney(id, -11, server::table::MoneyReason::Shot, ""));
    EXPECT_EQ(store->changeMoney(id, -10, server::table::MoneyReason::Shot, ""), 0u);
    EXPECT_EQ(store->ledger(id).size(), 1u);
}

TEST(SqliteStoreFile, ATokenUnusedPastTheIdleLimitIsRevoked) {
    server::SqliteOptions options;
    options.sessionIdleSeconds = 1;
    std::string error;
    auto store = server::SqliteStore::open(":memory:", options, error);
    ASSERT_TRUE(store) << error;
    server::NewAccount a;
    a.name = "Sleeper1";
    server::AccountId id = 0;
    ASSERT_EQ(store->createAccount(a, &id), server::Refusal::None);
    const std::string token = store->openSession(id);
    EXPECT_EQ(store->sessionAccount(token), id);
    EXPECT_TRUE(waitFor([&] { return !store->sessionAccount(token); }, std::chrono::seconds(5)));
    EXPECT_FALSE(store->accountByToken(token));
}

TEST(SqliteStoreFile, AFullStoreRefusesAsAStoreFailureNeverAsATakenName) {
    testsupport::TempDir dir;
    server::SqliteOptions options;
    options.passwordIterations = 1000;
    options.maxPageCount = 40;  // a disk that fills after a few accounts
    std::string error;
    auto store = server::SqliteStore::open(dir.file("full.db"), options, error);
    ASSERT_TRUE(store) << error;
    server::Refusal last = server::Refusal::None;
    int made = 0;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 2000 && last == server::Refusal::None; ++i) {
        server::NewAccount a;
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

TEST(SqliteStoreFile, ANewLoginReplacesTheOldTokenWhichIsToldApartFromAnUnknownOne) {
    auto store = openStore(":memory:");
    ASSERT_TRUE(store);
    server::NewAccount a;
    a.name = "Twice001";
    server::AccountId id = 0;
    ASSERT_EQ(store->createAccount(a, &id), server::Refusal::None);
    const std::string first = store->openSession(id);
    EXPECT_FALSE(store->tokenReplaced(first));
    const std::string second = store->openSession(id);
    EXPECT_FALSE(store->accountByToken(first));
    EXPECT_TRUE(store->tokenReplaced(first));
    EXPECT_EQ(store->accountByToken(second)->id, id);
    EXPECT_FALSE(store->tokenReplaced(second));
    EXPECT_FALSE(store->tokenReplaced("never-issued"));
}

}  // namespace
}  // namespace servertest
