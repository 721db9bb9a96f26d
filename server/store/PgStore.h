// The shared store: a PostgreSQL database that many server processes may
// use at once, with the same tables, meaning and promises as the embedded
// SqliteStore. Every call that returned has committed: a money change is one
// statement or one transaction that moves the balance (never below zero,
// which the account table also refuses) and appends its ledger row. The
// schema carries its version in the schema_version table; opening an older
// database runs the missing migrations in order, each in a transaction that
// also holds an advisory lock, so that processes starting together migrate
// once. Passwords and tokens are kept hashed (Secrets), as in SqliteStore.
//
// Failures: a statement the server could not run (connection lost, server
// restarting) reads as Refusal::Invalid or an empty answer, as a failed
// commit does in SqliteStore; the next call connects again.
//
// Threads: one thread uses a store object at a time; each holds its own
// connection, and the server opens one per thread that needs the store.
#pragma once

#include <memory>
#include <string>

#include "server/store/Store.h"
#include "server/store/pg/PgConnection.h"

namespace server {

struct PgOptions {
    int passwordIterations = 100000;  // PBKDF2 rounds for new password hashes
    int cardAttemptsPerDay = 5;       // failed card attempts before refusal
    int64_t sessionIdleSeconds = 24 * 3600;  // a token unused this long is revoked (0: never)
};

class PgStore final : public Store {
public:
    // Connects with a libpq URI or connection string and creates or migrates
    // the schema; null with `error` set when it cannot.
    static std::unique_ptr<PgStore> open(const std::string& conninfo, const PgOptions& options, std::string& error);
    ~PgStore() override;

    static constexpr int kSchemaVersion = 3;
    int schemaVersion();

    Refusal createAccount(const NewAccount& account, AccountId* created) override;
    std::optional<Account> accountById(AccountId id) override;
    std::optional<Account> accountByName(const std::string& name) override;
    std::optional<Account> guestByDevice(const std::string& deviceId) override;
    bool checkPassword(AccountId id, const std::string& passwordDigest) override;
    Refusal renameAccount(AccountId id, const std::string& name, const std::string& passwordDigest) override;

    std::string openSession(AccountId id) override;
    std::optional<AccountId> sessionAccount(const std::string& token) override;
    bool tokenReplaced(const std::string& token) override;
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

private:
    // How a money change in the caller's transaction went.
    enum class Moved { Done, Refused, Failed };

    PgStore(std::unique_ptr<pg::Connection> conn, const PgOptions& options);
    bool migrate(std::string& error);
    pg::Result run(const char* sql, const pg::Params& params = pg::Params());
    // The balance and its ledger row in one statement; Refused, with nothing
    // written, when the account is unknown or the balance would leave 0..most.
    Moved applyMoney(AccountId id, int64_t delta, MoneyReason reason, const std::string& ref, int64_t& balance,
                     int64_t most = INT64_MAX);
    // The outcome of a refused or failed change: the refusal, the balance as it is.
    MoneyOutcome notMoved(Moved moved, AccountId id, Refusal refusal);
    std::optional<Account> accountWhere(const char* where, const pg::Params& key);

    std::unique_ptr<pg::Connection> conn_;
    PgOptions options_;
};

}  // namespace server
