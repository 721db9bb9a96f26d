// The embedded store: one SQLite file in the server's data folder, in WAL
// mode. A transaction that returned is in the file before the reply that
// reports it leaves, so killing the server loses nothing it acknowledged.
// By default the WAL is synced at checkpoints only (synchronous=NORMAL): a
// power cut may then undo the last transactions, never corrupt the file;
// with fullSync every commit waits for the disk (a shot then costs a sync,
// which a busy table server cannot afford on most disks). The schema carries its
// version in PRAGMA user_version; opening an older file runs the missing
// migrations in order, each in a transaction. ":memory:" gives a private
// in-memory store (tests, fuzzing).
//
// Threads: one thread uses a store at a time. The server opens several on
// the same file: the event loop's, the money thread's and the checkpointer's.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "server/store/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

struct SqliteOptions {
    int passwordIterations = 100000;  // PBKDF2 rounds for new password hashes
    int cardAttemptsPerDay = 5;       // failed card attempts before refusal
    bool fullSync = false;            // sync every commit (see above)
    // A token unused this long is revoked (0: never). A day: the table
    // connection does not use it, so a long table session must not end it.
    int64_t sessionIdleSeconds = 24 * 3600;
    // A commit that leaves the WAL this many pages long checkpoints it (0:
    // never; some other thread calls checkpoint()). A checkpoint syncs the
    // disk, and the commit that runs into one waits for it; the WAL starts
    // over only after a checkpoint that no writer ran alongside.
    int checkpointPages = 1000;
    // The largest the file may grow, in pages (0: as large as the disk
    // allows). Past it a write fails as on a full disk.
    int64_t maxPageCount = 0;
};

class SqliteStore final : public Store {
public:
    // Opens (and creates or migrates) the file; false with `error` set when it cannot.
    static std::unique_ptr<SqliteStore> open(const std::string& path, const SqliteOptions& options,
                                             std::string& error);
    // A private in-memory copy of the store's whole content (a fuzz input's
    // fresh world without building it again); null when it cannot be made.
    static std::unique_ptr<SqliteStore> inMemoryCopyOf(SqliteStore& source);
    ~SqliteStore() override;

    static constexpr int kSchemaVersion = 5;
    int schemaVersion();
    // PRAGMA integrity_check says "ok".
    bool integrityOk();
    // Copies what the WAL holds into the file, beside other connections'
    // readers and writers. With restart, it waits for the writer of the
    // moment and holds new ones off until it is done, so that the next write
    // starts the WAL over. The WAL's length in pages; -1 when it did not run.
    int checkpoint(bool restart = false);

    Refusal createAccount(const NewAccount& account, AccountId* created) override;
    std::optional<Account> accountById(AccountId id) override;
    std::optional<Account> accountByName(const std::string& name) override;
    std::optional<Account> guestByDevice(const std::string& deviceId) override;
    bool checkPassword(AccountId id, const std::string& passwordDigest) override;
    Refusal renameAccount(AccountId id, const std::string& name, const std::string& passwordDigest) override;

    std::string openSession(AccountId id) override;
    std::optional<AccountId> sessionAccount(const std::string& token) override;
    void addEvent(AccountId id, uint8_t event) override;
    std::vector<uint8_t> takeEvents(AccountId id) override;

    MoneyOutcome changeBalance(AccountId id, int64_t delta, MoneyReason reason, const std::string& ref) override;
    std::vector<LedgerRow> ledger(AccountId id) override;
    std::vector<AccountId> accountIds() override;

    MoneyOutcome buyItem(AccountId id, const InventoryItem& item, int64_t durationSeconds, int64_t price,
                         int64_t now) override;
    MoneyOutcome sellItem(AccountId id, int itemId, int type, int count, int64_t price, int64_t now) override;
    bool equipItem(AccountId id, int itemId, int type, int64_t now) override;
    std::vector<InventoryItem> inventory(AccountId id, int type, int64_t now) override;

    Refusal requestFriend(AccountId from, AccountId to) override;
    Refusal answerFriend(AccountId answerer, AccountId asker, bool accept) override;
    std::vector<FriendEntry> friends(AccountId id) override;
    bool areFriends(AccountId a, AccountId b) override;

    MoneyOutcome redeemGiftCode(AccountId id, const std::string& code) override;
    int giftCodeFailures(const TryOrigin& origin, int64_t day) override;
    void addGiftCodeFailure(const TryOrigin& origin, int64_t day) override;
    MoneyOutcome luckyDraw(AccountId id, const std::string& deviceId, int64_t day, int prize, int value) override;
    MoneyOutcome useCard(AccountId payer, AccountId target, const std::string& telco, const std::string& serial,
                         const std::string& code, int64_t day) override;
    void logPurchaseReport(const std::string& username, const std::string& deviceId, const std::string& product,
                           const std::string& itemCode) override;
    int purchaseReportCount() override;

    std::vector<Room> rooms(int gameId, int level) override;
    std::optional<Room> room(int gameId, int level, int roomId) override;
    PurchaseOptions purchaseOptions(int chargeId) override;
    std::vector<Account> leaders(int type, int limit) override;

    void addRoom(const Room& room) override;
    void addPurchaseOption(int chargeId, const SmsOption* sms, const InAppOption* inApp) override;
    void addGiftCode(const GiftCode& code) override;
    void addCard(const Card& card) override;
    bool inTransaction(const std::function<void()>& body) override;
    std::string config(const std::string& key, const std::string& fallback) override;
    void setConfig(const std::string& key, const std::string& value) override;

    std::optional<table::SeatRecord> seatOf(AccountId id) override;
    std::vector<std::pair<AccountId, table::SeatRecord>> seatsInRoom(const table::RoomKey& room) override;
    void clearAllSeats() override;
    void giveTableItem(AccountId id, uint32_t itemId, uint32_t count) override;

    // The table role's part.
    std::optional<table::Account> accountByToken(const std::string& token) override;
    bool tokenReplaced(const std::string& token) override;
    std::optional<table::PlayerProfile> profile(AccountId account) override;
    std::optional<uint32_t> balance(AccountId account) override;
    std::optional<uint32_t> changeMoney(AccountId account, int64_t delta, table::MoneyReason reason,
                                        const std::string& ref) override;
    uint32_t itemCount(AccountId account, uint32_t itemId) override;
    bool takeItem(AccountId account, uint32_t itemId) override;
    std::optional<table::RoomConfig> roomConfig(const table::RoomKey& room) override;
    void recordSeat(AccountId account, const table::SeatRecord& seat) override;
    void clearSeat(AccountId account) override;
    table::CardOutcome redeemCard(AccountId account, const table::CardRequest& card) override;

    class Statement;
    class Transaction;

private:
    SqliteStore(sqlite3* db, const SqliteOptions& options);
    bool migrate(std::string& error);
    bool exec(const char* sql);
    // Prints why the store could not write and gives the refusal for it.
    Refusal storeFailed(const char* what);
    Statement prepare(const char* sql);
    // The ledger row and the balance in the caller's transaction.
    // False, with nothing written, when the balance would leave 0..most.
    bool applyMoney(AccountId id, int64_t delta, MoneyReason reason, const std::string& ref, int64_t& balance,
                    int64_t most = INT64_MAX);
    std::optional<Account> accountWhere(const char* where, const std::string& key, int64_t number);

    sqlite3* db_;
    SqliteOptions options_;
    struct CachedStatement {
        sqlite3_stmt* stmt;
        bool inUse;
    };
    std::unordered_map<std::string, CachedStatement> cache_;
};

}  // namespace server
