// The embedded store's file: it keeps its data and schema version across
// reopening, refuses a schema it does not know, and turns a money change
// that would go below zero into a refusal that writes nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>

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

}  // namespace
}  // namespace servertest
