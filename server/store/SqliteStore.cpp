/*
 * Keeps the server's accounts, sessions, money, items, friendships, codes, cards, rooms and seats
 * in one SQLite database, reached through a single connection. A method gets a Statement from
 * prepare(), binds its parameters in order and steps it; the methods that change money also open a
 * Transaction, which rolls back on an early return. Each change to a stored balance goes through
 * applyMoney, which pairs it with a ledger row inside the caller's transaction. The connection and
 * the statement cache are shared by all methods without a lock, so one thread at a time may use a
 * store. open() configures and migrates the database before handing the store out.
 */
#include "server/store/SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "server/Catalogue.h"
#include "server/store/Secrets.h"
#include "server/store/TableTerms.h"

namespace server {

// The text goes into the ledger's reason column and stays there, so changing a string here leaves
// older rows under the former one. A value outside the enumeration falls through the switch and is
// recorded as "admin".
const char* moneyReasonName(MoneyReason reason) {
    switch (reason) {
        case MoneyReason::Shot: return "shot";
        case MoneyReason::Catch: return "catch";
        case MoneyReason::Buy: return "buy";
        case MoneyReason::Sell: return "sell";
        case MoneyReason::GiftCode: return "gift_code";
        case MoneyReason::LuckyDraw: return "lucky";
        case MoneyReason::OnlineGift: return "online_gift";
        case MoneyReason::Card: return "card";
        case MoneyReason::RankResult: return "rank_result";
        case MoneyReason::Admin: return "admin";
        case MoneyReason::PayoutHold: return "payout_hold";
    }
    return "admin";
}

// One prepared statement. A statement from the store's cache is reset and
// handed back when it goes out of scope; any other is finalised.
class SqliteStore::Statement {
public:
    // A failed prepare leaves stmt_ null. The bind, row and run calls tolerate that: binds do
    // nothing, row() and run() return false, and failed() returns true, so a caller may chain
    // calls and check only the end.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            std::printf("store: cannot prepare: %s\n", sqlite3_errmsg(db));
            stmt_ = nullptr;
        }
    }
    // Borrows a statement the cache owns and marks its entry busy. The entry must keep its address
    // while this object lives, because the destructor writes through inUse_.
    Statement(sqlite3* db, sqlite3_stmt* cached, bool* inUse) : db_(db), stmt_(cached), inUse_(inUse) { *inUse_ = true; }
    ~Statement() {
        // The reset ends any read still in progress, and clearing the bindings keeps one caller's
        // values from reaching the next user of the same text. The flag is lowered last, once the
        // statement can be handed out again.
        if (inUse_) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
            *inUse_ = false;
        } else {
            sqlite3_finalize(stmt_);
        }
    }
    Statement(const Statement&) = delete;
    // The source gives up both pointers, so its destructor only finalises null, which SQLite
    // ignores. Without this the cached statement would be reset, and marked free, while the new
    // owner still uses it.
    Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_), inUse_(other.inUse_) {
        other.stmt_ = nullptr;
        other.inUse_ = nullptr;
    }

    // Each call fills the next parameter, counted from 1. With numbered parameters such as ?1 the
    // order of calls follows the numbers, and a number used twice in the SQL is still bound once.
    // All binds must come before the first row(), as SQLite refuses them on a statement that is
    // being stepped.
    Statement& bind(int64_t value) {
        if (stmt_) sqlite3_bind_int64(stmt_, ++index_, value);
        return *this;
    }
    Statement& bind(const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so callers may bind temporaries.
        // The explicit length keeps any zero byte inside the string.
        if (stmt_) sqlite3_bind_text(stmt_, ++index_, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True while a row is there; false at the end and on failure.
    bool row() {
        if (!stmt_) return false;
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        // False from row() alone does not tell the end of the rows from an error. The code is kept
        // here so that failed() and refusedByConstraint() can tell them apart afterwards.
        if (rc != SQLITE_DONE) {
            failed_ = true;
            result_ = rc;
        }
        return false;
    }
    bool failed() const { return failed_ || !stmt_; }
    // A constraint (a name taken) rather than a store that cannot write.
    bool refusedByConstraint() const { return (result_ & 0xff) == SQLITE_CONSTRAINT; }
    // Runs to the end; true when it succeeded.
    bool run() {
        while (row()) {
        }
        return stmt_ && !failed_;
    }
    int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const {
        // A NULL column reads as an empty string. The byte count is asked for after the text,
        // since it then gives the length of that same UTF-8 form.
        const unsigned char* p = sqlite3_column_text(stmt_, column);
        return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, column)) : std::string();
    }
    // SQLite counts the rows of the connection's latest completed INSERT, UPDATE or DELETE, not
    // those of this statement in particular. Read it straight after run(), before another write
    // replaces the number.
    int changes() const { return sqlite3_changes(db_); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool* inUse_ = nullptr;
    int index_ = 0;
    bool failed_ = false;
    int result_ = SQLITE_OK;
};

// BEGIN IMMEDIATE ... COMMIT; rolled back unless commit() was called.
class SqliteStore::Transaction {
public:
    // The three statements come from the store's cache like every other.
    explicit Transaction(SqliteStore& store) : store_(store) { ok_ = store.prepare("BEGIN IMMEDIATE").run(); }
    // False when the write lock could not be had within the busy handler's wait, or when the
    // connection is already in a transaction, since SQLite does not nest BEGIN.
    bool begun() const { return ok_; }
    // Declare the Transaction before the statements of its scope: locals are destroyed in reverse
    // order, so those statements are already reset when ROLLBACK runs. This is what lets a method
    // simply return on a refusal and leave nothing of its earlier writes.
    ~Transaction() {
        if (ok_ && !done_) store_.prepare("ROLLBACK").run();
    }
    bool commit() {
        if (!ok_) return false;
        done_ = true;
        return store_.prepare("COMMIT").run();
    }

private:
    SqliteStore& store_;
    bool ok_ = false;
    bool done_ = false;
};

namespace {

// How long a replaced token is told apart from a bad one.
constexpr int64_t kReplacedTokenSeconds = 24 * 3600;

// Migration n takes the schema from version n to n + 1.
const char* const kMigrations[] = {
    R"sql(
CREATE TABLE account (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  pw_hash TEXT NOT NULL DEFAULT '',
  is_guest INTEGER NOT NULL DEFAULT 0,
  device_id TEXT NOT NULL DEFAULT '',
  cpid TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  birthday INTEGER NOT NULL DEFAULT 0,
  gender INTEGER NOT NULL DEFAULT 0,
  level INTEGER NOT NULL DEFAULT 1,
  exp INTEGER NOT NULL DEFAULT 0,
  avatar_id INTEGER NOT NULL DEFAULT 1,
  balance INTEGER NOT NULL CHECK (balance >= 0),
  start_balance INTEGER NOT NULL,
  fish_score INTEGER NOT NULL DEFAULT 0,
  stat1 INTEGER NOT NULL DEFAULT 0, stat2 INTEGER NOT NULL DEFAULT 0, stat3 INTEGER NOT NULL DEFAULT 0,
  ach0 INTEGER NOT NULL DEFAULT 0, ach1 INTEGER NOT NULL DEFAULT 0, ach2 INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
CREATE UNIQUE INDEX account_guest_device ON account(device_id) WHERE is_guest = 1;
CREATE TABLE session (
  token_hash TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL UNIQUE REFERENCES account(id),
  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
CREATE TABLE account_event (account_id INTEGER NOT NULL, event INTEGER NOT NULL);
CREATE TABLE ledger (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES account(id),
  delta INTEGER NOT NULL,
  balance_after INTEGER NOT NULL,
  reason TEXT NOT NULL,
  ref TEXT NOT NULL DEFAULT '',
  at INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
CREATE INDEX ledger_account ON ledger(account_id);
CREATE TABLE inventory (
  account_id INTEGER NOT NULL REFERENCES account(id),
  item_id INTEGER NOT NULL,
  type INTEGER NOT NULL,
  count INTEGER NOT NULL,
  in_use INTEGER NOT NULL DEFAULT 0,
  expires_at INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (account_id, item_id, type)
);
CREATE TABLE friendship (
  from_id INTEGER NOT NULL, to_id INTEGER NOT NULL,
  accepted INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (from_id, to_id)
);
CREATE TABLE gift_code (code TEXT PRIMARY KEY, amount INTEGER NOT NULL, max_uses INTEGER NOT NULL, uses INTEGER NOT NULL DEFAULT 0);
CREATE TABLE gift_code_use (code TEXT NOT NULL, account_id INTEGER NOT NULL, PRIMARY KEY (code, account_id));
CREATE TABLE lucky_draw (account_id INTEGER NOT NULL, device_id TEXT NOT NULL, day INTEGER NOT NULL,
  value INTEGER NOT NULL, prize INTEGER NOT NULL, PRIMARY KEY (account_id, day));
CREATE INDEX lucky_draw_device ON lucky_draw(device_id, day);
CREATE TABLE card (serial TEXT PRIMARY KEY, telco TEXT NOT NULL, code_hash TEXT NOT NULL, amount INTEGER NOT NULL,
  used_by INTEGER, used_at INTEGER);
CREATE TABLE card_attempt (account_id INTEGER NOT NULL, day INTEGER NOT NULL);
CREATE TABLE iap_report (id INTEGER PRIMARY KEY, username TEXT, device_id TEXT, product TEXT, item_code TEXT,
  at INTEGER NOT NULL DEFAULT (strftime('%s','now')), verified INTEGER NOT NULL DEFAULT 0);
CREATE TABLE room (game_id INTEGER, level INTEGER, room_id INTEGER, state INTEGER NOT NULL, bet INTEGER NOT NULL,
  min_bet INTEGER NOT NULL, default_bet INTEGER NOT NULL, ratio_level INTEGER NOT NULL, duration INTEGER NOT NULL,
  total_tables INTEGER NOT NULL, PRIMARY KEY (game_id, level, room_id));
CREATE TABLE purchase_option (id INTEGER PRIMARY KEY, charge_id INTEGER NOT NULL, kind TEXT NOT NULL,
  name TEXT NOT NULL, second_text TEXT NOT NULL, value0 INTEGER, value1 INTEGER, value2 INTEGER);
CREATE TABLE config (key TEXT PRIMARY KEY, value TEXT NOT NULL);
)sql",
    // The table role: the seat registry and the rank rooms' settings.
    R"sql(
CREATE TABLE seat (account_id INTEGER PRIMARY KEY REFERENCES account(id), game_id INTEGER NOT NULL,
  level INTEGER NOT NULL, room_id INTEGER NOT NULL, table_id INTEGER NOT NULL, position INTEGER NOT NULL,
  at INTEGER NOT NULL DEFAULT (strftime('%s','now')));
CREATE INDEX seat_room ON seat(game_id, level, room_id);
ALTER TABLE room ADD COLUMN background INTEGER NOT NULL DEFAULT 1;
ALTER TABLE room ADD COLUMN fire_money INTEGER NOT NULL DEFAULT 0;
ALTER TABLE room ADD COLUMN win_fee_percent INTEGER NOT NULL DEFAULT 0;
)sql",
    // Sessions end after a time without use.
    R"sql(
ALTER TABLE session ADD COLUMN last_used INTEGER NOT NULL DEFAULT 0;
UPDATE session SET last_used = strftime('%s','now');
)sql",
    // Tokens a newer login replaced, for a day: their holder is told of the
    // double login (306257), not of a bad token.
    R"sql(
CREATE TABLE replaced_session (
  token_hash TEXT PRIMARY KEY,
  replaced_at INTEGER NOT NULL
);
)sql",
    // Failed gift-code tries, by account, device and address, per day.
    R"sql(
CREATE TABLE gift_code_try (account_id INTEGER NOT NULL, device TEXT NOT NULL, address TEXT NOT NULL,
  day INTEGER NOT NULL);
CREATE INDEX gift_code_try_day ON gift_code_try(day);
)sql",
};

constexpr int kMigrationCount = static_cast<int>(sizeof(kMigrations) / sizeof(kMigrations[0]));
static_assert(kMigrationCount == SqliteStore::kSchemaVersion, "one migration per schema version");

// Follows the word "SELECT " and already holds the FROM clause, so callers append only WHERE or
// ORDER BY. The order of the columns is a contract with readAccount, which reads them by number;
// the password hash is deliberately not among them.
const char* const kAccountColumns =
    "id, name, is_guest, device_id, email, birthday, gender, level, exp, avatar_id, balance, start_balance, "
    "fish_score, stat1, stat2, stat3, ach0, ach1, ach2 FROM account ";

// Column numbers follow kAccountColumns: a column added in the middle there shifts every later
// index here. The three stats are columns 13 to 15 and the three achievements 16 to 18.
Account readAccount(const SqliteStore::Statement& s) {
    Account a;
    a.id = s.integer(0);
    a.name = s.text(1);
    a.guest = s.integer(2) != 0;
    a.deviceId = s.text(3);
    a.email = s.text(4);
    a.birthday = static_cast<int>(s.integer(5));
    a.gender = static_cast<int>(s.integer(6));
    a.level = static_cast<int>(s.integer(7));
    a.experience = s.integer(8);
    a.avatarId = static_cast<int>(s.integer(9));
    a.balance = s.integer(10);
    a.startBalance = s.integer(11);
    a.fishScore = s.integer(12);
    for (int i = 0; i < 3; ++i) a.stats[i] = s.integer(13 + i);
    for (int i = 0; i < 3; ++i) a.achievements[i] = static_cast<int>(s.integer(16 + i));
    return a;
}

// Another connection of the server holds the write lock for one short
// transaction: wait for it in small steps, up to two seconds (SQLite's own
// timeout sleeps a whole millisecond at the first try).
int waitForWriter(void*, int tries) {
    // 20000 tries of 100 microseconds make the two seconds; the real wait can be longer, as a
    // sleep may overrun. Returning 0 makes SQLite give up, and the waiting statement then fails as
    // busy.
    if (tries >= 20000) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    return 1;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, const SqliteOptions& options,
                                               std::string& error) {
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own lock around the connection, so callers must keep to one
    // thread at a time for each store.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails. It carries the error text and
        // still has to be closed, and the text must be copied into error before that.
        error = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns the handle, so each later failure return closes it through the
    // destructor.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, options));
    sqlite3_busy_handler(db, waitForWriter, nullptr);
    if (!store->exec("PRAGMA journal_mode=WAL") || !store->exec(options.fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL") ||
        !store->exec("PRAGMA foreign_keys=ON")) {
        error = sqlite3_errmsg(db);
        return nullptr;
    }
    // Zero or less turns automatic checkpoints off. The WAL then grows until checkpoint() is
    // called.
    sqlite3_wal_autocheckpoint(db, std::max(0, options.checkpointPages));
    if (!store->migrate(error)) return nullptr;
    // Applied after migrate(), so that the limit cannot stop the schema from being created. Writes
    // that would need more pages than this fail afterwards.
    if (options.maxPageCount > 0) {
        const std::string limit = "PRAGMA max_page_count = " + std::to_string(options.maxPageCount);
        Statement s = store->prepare(limit.c_str());
        s.run();
    }
    return store;
}

// Copies the whole database into a private in-memory one and returns null when that fails. The
// copy is a snapshot: later writes on either side are not seen by the other. It needs no
// migrate(), because the tables and user_version come over with the pages.
std::unique_ptr<SqliteStore> SqliteStore::inMemoryCopyOf(SqliteStore& source) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_backup* backup = sqlite3_backup_init(db, "main", source.db_, "main");
    // A page count of -1 copies everything in one step, so only SQLITE_DONE means a complete copy.
    const bool copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    sqlite3_backup_finish(backup);
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, source.options_));
    if (!copied || !store->exec("PRAGMA foreign_keys=ON")) return nullptr;
    return store;
}

SqliteStore::SqliteStore(sqlite3* db, const SqliteOptions& options) : db_(db), options_(options) {}

SqliteStore::~SqliteStore() {
    // sqlite3_close refuses to close a connection that still has unfinalised statements, so the
    // cache goes first. For the same reason no Statement may outlive its store.
    for (auto& [sql, entry] : cache_) sqlite3_finalize(entry.stmt);
    sqlite3_close(db_);
}

// Runs every statement in the text, which the migrations depend on; a prepared statement covers
// only the first one. It takes no parameters and returns no rows.
bool SqliteStore::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Returns a statement ready for binding, never an error: SQL that does not compile gives a
// Statement whose run() is false. The cache is keyed by the full text, so values belong in
// parameters; text with values pasted in would add one entry for each value.
SqliteStore::Statement SqliteStore::prepare(const char* sql) {
    // Statements are prepared once and kept: a shot's transaction is a few
    // tiny statements, and preparing them would cost more than running them.
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        sqlite3_stmt* stmt = nullptr;
        // The failure is not cached. The Statement constructor prepares the same text again,
        // prints the reason and leaves the object empty.
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) return Statement(db_, sql);
        it = cache_.emplace(sql, CachedStatement{stmt, false}).first;
    }
    // A statement already running (a nested use of the same text) gets a fresh one.
    if (it->second.inUse) return Statement(db_, sql);
    // The Statement marks the entry busy until it is destroyed. A chained temporary frees it at
    // the end of its full expression, a named one at the end of its scope.
    return Statement(db_, it->second.stmt, &it->second.inUse);
}

// Moves WAL content into the database file and returns the number of frames in the WAL, or -1 on
// failure. Passive mode copies what it can without waiting; restart mode also waits, through the
// busy handler, for other connections, so that the next writer starts the WAL from its beginning.
int SqliteStore::checkpoint(bool restart) {
    int pages = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, restart ? SQLITE_CHECKPOINT_RESTART : SQLITE_CHECKPOINT_PASSIVE,
                                             &pages, nullptr);
    return rc == SQLITE_OK ? pages : -1;
}

// SQLite keeps user_version in the database header, and it is 0 in a new file. The -1 for a failed
// read is refused by migrate(), so an unreadable database is not taken for a new one.
int SqliteStore::schemaVersion() {
    Statement s = prepare("PRAGMA user_version");
    return s.row() ? static_cast<int>(s.integer(0)) : -1;
}

// The check returns the single row "ok" for a sound database and otherwise one row for each
// problem, so the first row decides. It reads the whole database, so its time grows with the size.
bool SqliteStore::integrityOk() {
    Statement s = prepare("PRAGMA integrity_check");
    return s.row() && s.text(0) == "ok";
}

// Brings the schema to kSchemaVersion one step at a time. A file at version 2 runs kMigrations[2],
// [3] and [4] and ends at 5. A version above the known one is refused, since a newer server may
// have changed the tables in ways this code does not expect.
bool SqliteStore::migrate(std::string& error) {
    const int version = schemaVersion();
    if (version < 0 || version > kSchemaVersion) {
        error = "schema version " + std::to_string(version) + " is not one this server knows";
        return false;
    }
    for (int v = version; v < kSchemaVersion; ++v) {
        Transaction tx(*this);
        const std::string bump = "PRAGMA user_version = " + std::to_string(v + 1);
        if (!exec(kMigrations[v]) || !exec(bump.c_str()) || !tx.commit()) {
            error = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

// ---- Accounts ----------------------------------------------------------------

Refusal SqliteStore::createAccount(const NewAccount& account, AccountId* created) {
    Transaction tx(*this);
    Statement s = prepare(
        "INSERT INTO account (name, pw_hash, is_guest, device_id, cpid, email, balance, start_balance) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // Without a password digest the stored hash is empty, and verifyPassword returns false for a
    // form it does not know, so no password opens such an account.
    const std::string hash =
        account.passwordDigest.empty() ? std::string() : hashPassword(account.passwordDigest, options_.passwordIterations);
    // The starting balance goes in twice: balance changes with each money change, while
    // start_balance keeps the opening amount. No ledger row is written for it, so a balance is
    // start_balance plus the sum of the ledger's deltas.
    s.bind(account.name).bind(hash).bind(account.guest ? 1 : 0).bind(account.deviceId).bind(account.cpid)
        .bind(account.email).bind(account.startBalance).bind(account.startBalance);
    // The constraint can be the name, compared without regard to ASCII case, or the partial index
    // that allows one guest for each device. Other errors go to storeFailed, which runs before
    // tx's destructor, so the message printed is that of the INSERT.
    if (!s.run()) return s.refusedByConstraint() ? Refusal::NameTaken : storeFailed("an account was not created");
    if (created) *created = sqlite3_last_insert_rowid(db_);
    return tx.commit() ? Refusal::None : storeFailed("an account was not created");
}

// Prints the connection's latest error, so call it before any other statement runs and replaces
// that text. The returned refusal lets the caller tell a store that cannot write from a request
// that was turned down.
Refusal SqliteStore::storeFailed(const char* what) {
    std::printf("store: %s: %s\n", what, sqlite3_errmsg(db_));
    return Refusal::StoreFailed;
}

// Binds either the text key or the number to the one parameter in `where`. An empty key selects
// the number, so lookups by text must turn away empty text first, as accountByName and
// guestByDevice do. `where` becomes part of the SQL and the cache key and must be a fixed string.
std::optional<Account> SqliteStore::accountWhere(const char* where, const std::string& key, int64_t number) {
    const std::string sql = std::string("SELECT ") + kAccountColumns + where;
    Statement s = prepare(sql.c_str());
    if (key.empty()) s.bind(number);
    else s.bind(key);
    if (!s.row()) return std::nullopt;
    return readAccount(s);
}

std::optional<Account> SqliteStore::accountById(AccountId id) { return accountWhere("WHERE id = ?", "", id); }

std::optional<Account> SqliteStore::accountByName(const std::string& name) {
    if (name.empty()) return std::nullopt;
    return accountWhere("WHERE name = ? COLLATE NOCASE", name, 0);
}

std::optional<Account> SqliteStore::guestByDevice(const std::string& deviceId) {
    if (deviceId.empty()) return std::nullopt;
    return accountWhere("WHERE is_guest = 1 AND device_id = ?", deviceId, 0);
}

// An unknown account and a wrong password both give false.
bool SqliteStore::checkPassword(AccountId id, const std::string& passwordDigest) {
    Statement s = prepare("SELECT pw_hash FROM account WHERE id = ?");
    s.bind(id);
    return s.row() && verifyPassword(passwordDigest, s.text(0));
}

// Sets the name and the password together and ends guest status. With is_guest at 0 the row leaves
// the partial index on device_id, so the same device can have a new guest account afterwards.
Refusal SqliteStore::renameAccount(AccountId id, const std::string& name, const std::string& passwordDigest) {
    Transaction tx(*this);
    Statement s = prepare("UPDATE account SET name = ?, pw_hash = ?, is_guest = 0 WHERE id = ?");
    s.bind(name).bind(hashPassword(passwordDigest, options_.passwordIterations)).bind(id);
    if (!s.run()) return Refusal::NameTaken;
    // An UPDATE that matches no row still succeeds, so the row count is what shows an unknown id.
    if (s.changes() != 1) return Refusal::NotFound;
    return tx.commit() ? Refusal::None : Refusal::Invalid;
}

// ---- Sessions ------------------------------------------------------------------

std::string SqliteStore::openSession(AccountId id) {
    // The caller gets the only plain copy of the token; the table receives its SHA-256. An empty
    // string is returned when the session could not be stored.
    const std::string token = newToken();
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    Transaction tx(*this);
    prepare("DELETE FROM replaced_session WHERE replaced_at < ?").bind(now - kReplacedTokenSeconds).run();
    // Must come before the INSERT into session: account_id is unique there, so OR REPLACE deletes
    // the account's previous row, and with it the hash that tokenReplaced needs. This is also what
    // keeps an account to one session.
    prepare("INSERT OR REPLACE INTO replaced_session (token_hash, replaced_at) "
            "SELECT token_hash, ? FROM session WHERE account_id = ?")
        .bind(now).bind(id).run();
    Statement s = prepare("INSERT OR REPLACE INTO session (token_hash, account_id, last_used) VALUES (?, ?, ?)");
    s.bind(sha256Hex(token)).bind(id).bind(now);
    return s.run() && tx.commit() ? token : std::string();
}

// Meant for a token that sessionAccount turned down, to tell a login elsewhere from a bad token.
// Age is not looked at here; old rows go when openSession purges them.
bool SqliteStore::tokenReplaced(const std::string& token) {
    if (token.empty() || token.size() > 128) return false;
    Statement s = prepare("SELECT 1 FROM replaced_session WHERE token_hash = ?");
    s.bind(sha256Hex(token));
    return s.row();
}

// Finds the account behind a token and keeps the session alive. Lengths above 128 are turned away
// before hashing; newToken makes 32 characters. A session that ends here through idleness is not
// put into replaced_session, so tokenReplaced does not report it.
std::optional<AccountId> SqliteStore::sessionAccount(const std::string& token) {
    if (token.empty() || token.size() > 128) return std::nullopt;
    const std::string hash = sha256Hex(token);
    Statement s = prepare("SELECT account_id, last_used FROM session WHERE token_hash = ?");
    s.bind(hash);
    if (!s.row()) return std::nullopt;
    const AccountId account = s.integer(0);
    const int64_t idle = static_cast<int64_t>(std::time(nullptr)) - s.integer(1);
    // With a limit of 86400, an idle time of exactly 86400 seconds still passes and 86401 deletes
    // the session. A limit of 0 or less turns the check off.
    if (options_.sessionIdleSeconds > 0 && idle > options_.sessionIdleSeconds) {
        prepare("DELETE FROM session WHERE token_hash = ?").bind(hash).run();
        return std::nullopt;
    }
    // Written at most once a minute, so that a request costs no write.
    if (idle >= 60) {
        prepare("UPDATE session SET last_used = ? WHERE token_hash = ?")
            .bind(static_cast<int64_t>(std::time(nullptr))).bind(hash).run();
    }
    return account;
}

// An event already waiting for the account is not added again, so takeEvents returns each value
// once however often it was raised. Both parameters are numbered, so two binds fill all four
// places.
void SqliteStore::addEvent(AccountId id, uint8_t event) {
    Statement s = prepare(
        "INSERT INTO account_event (account_id, event) SELECT ?1, ?2 WHERE NOT EXISTS "
        "(SELECT 1 FROM account_event WHERE account_id = ?1 AND event = ?2)");
    s.bind(id).bind(event).run();
}

std::vector<uint8_t> SqliteStore::takeEvents(AccountId id) {
    std::vector<uint8_t> events;
    // The read and the delete share one transaction. An event that another connection adds between
    // the two would otherwise be deleted without having been returned.
    Transaction tx(*this);
    Statement s = prepare("SELECT event FROM account_event WHERE account_id = ? ORDER BY rowid");
    s.bind(id);
    while (s.row()) events.push_back(static_cast<uint8_t>(s.integer(0)));
    prepare("DELETE FROM account_event WHERE account_id = ?").bind(id).run();
    tx.commit();
    return events;
}

// ---- Money -----------------------------------------------------------------------

bool SqliteStore::applyMoney(AccountId id, int64_t delta, MoneyReason reason, const std::string& ref,
                             int64_t& balance, int64_t most) {
    // Needs the caller's open transaction: its write lock keeps the balance read here valid until
    // the UPDATE, and the caller's rollback removes the UPDATE should the ledger row fail. On
    // false the caller must therefore return without committing.
    Statement read = prepare("SELECT balance FROM account WHERE id = ?");
    read.bind(id);
    if (!read.row()) return false;
    balance = read.integer(0);
    // With a balance of 100, a delta of -150 would give -50 and is refused, and `balance` stays at
    // 100 for the caller to report. A delta of 50 gives 150, which is also the ledger's
    // balance_after. `most` lets a caller set an upper bound, as changeMoney does.
    if (balance + delta < 0 || balance + delta > most) return false;
    if (!prepare("UPDATE account SET balance = balance + ? WHERE id = ?").bind(delta).bind(id).run()) return false;
    balance += delta;
    return prepare("INSERT INTO ledger (account_id, delta, balance_after, reason, ref) VALUES (?, ?, ?, ?, ?)")
        .bind(id).bind(delta).bind(balance).bind(std::string(moneyReasonName(reason))).bind(ref).run();
}

MoneyOutcome SqliteStore::changeBalance(AccountId id, int64_t delta, MoneyReason reason, const std::string& ref) {
    MoneyOutcome out;
    Transaction tx(*this);
    if (!applyMoney(id, delta, reason, ref, out.balance)) {
        // applyMoney's false does not say why, so the account is looked up to tell an unknown id
        // from a refused change. The second lookup gives the caller the balance as it stands.
        out.refusal = accountById(id) ? Refusal::NotEnoughMoney : Refusal::NotFound;
        if (auto a = accountById(id)) out.balance = a->balance;
        return out;
    }
    out.amount = delta;
    if (!tx.commit()) out.refusal = Refusal::Invalid;
    return out;
}

std::vector<LedgerRow> SqliteStore::ledger(AccountId id) {
    std::vector<LedgerRow> rows;
    Statement s = prepare("SELECT id, account_id, delta, balance_after, reason, ref FROM ledger WHERE account_id = ? ORDER BY id");
    s.bind(id);
    while (s.row()) rows.push_back({s.integer(0), s.integer(1), s.integer(2), s.integer(3), s.text(4), s.text(5)});
    return rows;
}

std::vector<AccountId> SqliteStore::accountIds() {
    std::vector<AccountId> ids;
    Statement s = prepare("SELECT id FROM account ORDER BY id");
    while (s.row()) ids.push_back(s.integer(0));
    return ids;
}

// ---- Items -----------------------------------------------------------------------

MoneyOutcome SqliteStore::buyItem(AccountId id, const InventoryItem& item, int64_t durationSeconds, int64_t price,
                                  int64_t now) {
    MoneyOutcome out;
    Transaction tx(*this);
    // The ledger's ref for an item is type, colon, id, so type 1 with item 103 gives "1:103".
    // sellItem writes the same form, so purchases and sales of an item can be matched.
    const std::string ref = std::to_string(item.type) + ":" + std::to_string(item.itemId);
    // Charged before the item is added; if the INSERT below fails, the early return rolls the
    // charge back. `price` is the whole amount and is not multiplied by item.count.
    if (!applyMoney(id, -price, MoneyReason::Buy, ref, out.balance)) {
        out.refusal = Refusal::NotEnoughMoney;
        if (auto a = accountById(id)) out.balance = a->balance;
        return out;
    }
    // An unlimited item stays unlimited; a rental extends from the later of now and its end.
    Statement s = prepare(
        "INSERT INTO inventory (account_id, item_id, type, count, expires_at) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT (account_id, item_id, type) DO UPDATE SET count = count + ?4, expires_at = CASE "
        "WHEN expires_at = 0 OR ?5 = 0 THEN 0 "
        "WHEN expires_at < ?6 THEN ?5 ELSE expires_at + ?7 END");
    // Zero stands for an item without an end. With now 1000 and a duration of 500, `expires` is
    // 1500: a row that ended at 900 becomes 1500, one ending at 1200 becomes 1700, and one at 0
    // stays 0.
    const int64_t expires = durationSeconds > 0 ? now + durationSeconds : 0;
    s.bind(id).bind(item.itemId).bind(item.type).bind(item.count).bind(expires).bind(now).bind(durationSeconds);
    if (!s.run()) {
        out.refusal = Refusal::Invalid;
        return out;
    }
    // Type 0 is put on at once, and its id is also kept in account.avatar_id, so both places must
    // change together, here and in equipItem. The comparison in SET gives 1 for the bought item
    // and 0 for the others, so one statement moves the mark.
    if (item.type == 0) {
        prepare("UPDATE inventory SET in_use = (item_id = ?2) WHERE account_id = ?1 AND type = 0").bind(id).bind(item.itemId).run();
        prepare("UPDATE account SET avatar_id = ? WHERE id = ?").bind(item.itemId).bind(id).run();
    }
    out.amount = -price;
    if (!tx.commit()) out.refusal = Refusal::Invalid;
    return out;
}

// Takes the items and pays for them in one transaction. As in buyItem, `price` is the whole amount
// credited, whatever `count` is.
MoneyOutcome SqliteStore::sellItem(AccountId id, int itemId, int type, int count, int64_t price, int64_t now) {
    MoneyOutcome out;
    Transaction tx(*this);
    Statement have = prepare(
        "SELECT count FROM inventory WHERE account_id = ? AND item_id = ? AND type = ? AND (expires_at = 0 OR expires_at > ?)");
    have.bind(id).bind(itemId).bind(type).bind(now);
    // row() must come first, because a column can be read only when a row is there. A count below
    // 1 is refused, since subtracting a negative number would add items.
    if (!have.row() || count < 1 || have.integer(0) < count) {
        out.refusal = Refusal::NotFound;
        return out;
    }
    const int64_t left = have.integer(0) - count;
    // Selling 2 of 5 leaves 3 in the row. Selling all 5 deletes it, and the in-use mark and the
    // end time go with it.
    if (left == 0) {
        prepare("DELETE FROM inventory WHERE account_id = ? AND item_id = ? AND type = ?").bind(id).bind(itemId).bind(type).run();
    } else {
        prepare("UPDATE inventory SET count = ? WHERE account_id = ? AND item_id = ? AND type = ?")
            .bind(left).bind(id).bind(itemId).bind(type).run();
    }
    // Comes after the inventory change, which the early return undoes, so items are not lost
    // without the payment.
    if (!applyMoney(id, price, MoneyReason::Sell, std::to_string(type) + ":" + std::to_string(itemId), out.balance)) {
        out.refusal = Refusal::Invalid;
        return out;
    }
    out.amount = price;
    if (!tx.commit()) out.refusal = Refusal::Invalid;
    return out;
}

// Marks one owned, unexpired item of a type as in use and clears the mark on the others of that
// type in the same UPDATE. Ownership is checked first because that UPDATE would otherwise just
// take the mark off everything.
bool SqliteStore::equipItem(AccountId id, int itemId, int type, int64_t now) {
    Transaction tx(*this);
    Statement have = prepare(
        "SELECT 1 FROM inventory WHERE account_id = ? AND item_id = ? AND type = ? AND (expires_at = 0 OR expires_at > ?)");
    have.bind(id).bind(itemId).bind(type).bind(now);
    if (!have.row()) return false;
    prepare("UPDATE inventory SET in_use = (item_id = ?2) WHERE account_id = ?1 AND type = ?3")
        .bind(id).bind(itemId).bind(type).run();
    if (type == 0) prepare("UPDATE account SET avatar_id = ? WHERE id = ?").bind(itemId).bind(id).run();
    return tx.commit();
}

// Expired items are left out but their rows stay, and buyItem can renew them. An item whose end
// equals `now` already counts as expired.
std::vector<InventoryItem> SqliteStore::inventory(AccountId id, int type, int64_t now) {
    std::vector<InventoryItem> items;
    Statement s = prepare(
        "SELECT item_id, type, count, in_use, expires_at FROM inventory WHERE account_id = ? AND type = ? "
        "AND (expires_at = 0 OR expires_at > ?) ORDER BY item_id");
    s.bind(id).bind(type).bind(now);
    while (s.row()) {
        items.push_back({static_cast<int>(s.integer(0)), static_cast<int>(s.integer(1)), static_cast<int>(s.integer(2)),
                         s.integer(3) != 0, s.integer(4)});
    }
    return items;
}

// ---- Friends -----------------------------------------------------------------------

Refusal SqliteStore::requestFriend(AccountId from, AccountId to) {
    if (from == to) return Refusal::Invalid;
    Transaction tx(*this);
    // Looks in both directions, because the primary key (from_id, to_id) would accept the reverse
    // pair as a second row. A request still waiting blocks a new one just as an accepted
    // friendship does.
    Statement exists = prepare("SELECT 1 FROM friendship WHERE (from_id = ?1 AND to_id = ?2) OR (from_id = ?2 AND to_id = ?1)");
    exists.bind(from).bind(to);
    if (exists.row()) return Refusal::AlreadyUsed;
    if (!prepare("INSERT INTO friendship (from_id, to_id) VALUES (?, ?)").bind(from).bind(to).run()) return Refusal::Invalid;
    return tx.commit() ? Refusal::None : Refusal::Invalid;
}

Refusal SqliteStore::answerFriend(AccountId answerer, AccountId asker, bool accept) {
    Transaction tx(*this);
    Statement s = accept ? prepare("UPDATE friendship SET accepted = 1 WHERE from_id = ? AND to_id = ? AND accepted = 0")
                         : prepare("DELETE FROM friendship WHERE from_id = ? AND to_id = ? AND accepted = 0");
    // The asker is from_id and the answerer to_id, so only the one who was asked can answer. The
    // accepted = 0 condition keeps a late "no" from deleting a friendship already accepted; no
    // matching row reads as NotFound.
    s.bind(asker).bind(answerer);
    if (!s.run() || s.changes() != 1) return Refusal::NotFound;
    return tx.commit() ? Refusal::None : Refusal::Invalid;
}

// A request this account sent and that is still unanswered is left out; one it received is listed
// with its waiting flag set. In the second half of the query, accepted = 0 yields 1 exactly for
// those waiting requests.
std::vector<FriendEntry> SqliteStore::friends(AccountId id) {
    std::vector<std::pair<AccountId, bool>> links;
    {
        // Accepted friendships either way, and requests waiting for my answer.
        Statement s = prepare(
            "SELECT to_id, 0 FROM friendship WHERE from_id = ?1 AND accepted = 1 "
            "UNION ALL SELECT from_id, accepted = 0 FROM friendship WHERE to_id = ?1");
        s.bind(id);
        while (s.row()) links.emplace_back(s.integer(0), s.integer(1) != 0);
    }
    std::vector<FriendEntry> out;
    // An id without an account is skipped: the friendship table has no foreign key that would rule
    // it out.
    for (const auto& [other, waiting] : links) {
        if (auto a = accountById(other)) out.push_back({*a, waiting});
    }
    return out;
}

bool SqliteStore::areFriends(AccountId a, AccountId b) {
    Statement s = prepare(
        "SELECT 1 FROM friendship WHERE accepted = 1 AND ((from_id = ?1 AND to_id = ?2) OR (from_id = ?2 AND to_id = ?1))");
    s.bind(a).bind(b);
    return s.row();
}

// ---- Gift codes, lucky draw, cards, purchase reports -------------------------------

int SqliteStore::giftCodeFailures(const TryOrigin& origin, int64_t day) {
    // Counts the day's failures separately by account, device and address and returns the largest,
    // so changing just one of them does not bring the count down. With counts of 2, 4 and 7 the
    // answer is 7. The device test skips rows that have none, and coalesce turns the NULL sum of
    // an empty day into 0.
    Statement s = prepare(
        "SELECT coalesce(sum(account_id = ?), 0), coalesce(sum(device <> '' AND device = ?), 0), "
        "coalesce(sum(address = ?), 0) FROM gift_code_try WHERE day = ?");
    s.bind(origin.account).bind(origin.device).bind(origin.address).bind(day);
    if (!s.row()) return 0;
    return static_cast<int>(std::max({s.integer(0), s.integer(1), s.integer(2)}));
}

void SqliteStore::addGiftCodeFailure(const TryOrigin& origin, int64_t day) {
    // Earlier days are no longer read: the table keeps only today's rows.
    prepare("DELETE FROM gift_code_try WHERE day < ?").bind(day).run();
    prepare("INSERT INTO gift_code_try (account_id, device, address, day) VALUES (?, ?, ?, ?)")
        .bind(origin.account).bind(origin.device).bind(origin.address).bind(day).run();
}

MoneyOutcome SqliteStore::redeemGiftCode(AccountId id, const std::string& code) {
    MoneyOutcome out;
    Transaction tx(*this);
    Statement s = prepare("SELECT amount, max_uses, uses FROM gift_code WHERE code = ?");
    s.bind(code);
    if (!s.row()) {
        out.refusal = Refusal::NotFound;
        return out;
    }
    const int64_t amount = s.integer(0);
    // Checked before the account's own use, so an account that already redeemed a code gets
    // Exhausted once the code has run out. With max_uses 100, the hundredth use sees 99 and
    // passes; the next sees 100 and does not.
    if (s.integer(2) >= s.integer(1)) {
        out.refusal = Refusal::Exhausted;
        return out;
    }
    // The primary key (code, account_id) enforces one use for each account: a second INSERT fails
    // and reads as AlreadyUsed.
    if (!prepare("INSERT INTO gift_code_use (code, account_id) VALUES (?, ?)").bind(code).bind(id).run()) {
        out.refusal = Refusal::AlreadyUsed;
        return out;
    }
    prepare("UPDATE gift_code SET uses = uses + 1 WHERE code = ?").bind(code).run();
    // gift_code_use has no foreign key to account, so an unknown id is first noticed here.
    // Returning without a commit also undoes the use row and the raised counter.
    if (!applyMoney(id, amount, MoneyReason::GiftCode, code, out.balance)) {
        out.refusal = Refusal::NotFound;
        return out;
    }
    out.amount = amount;
    if (!tx.commit()) out.refusal = Refusal::Invalid;
    return out;
}

MoneyOutcome SqliteStore::luckyDraw(AccountId id, const std::string& deviceId, int64_t day, int prize, int value) {
    MoneyOutcome out;
    Transaction tx(*this);
    // One draw a day for the account and one for the device. The table's key covers only the
    // account, and the device index is not unique, so this query, run under the write lock, is
    // what enforces the device rule.
    Statement used = prepare("SELECT 1 FROM lucky_draw WHERE day = ?1 AND (account_id = ?2 OR device_id = ?3)");
    used.bind(day).bind(id).bind(deviceId);
    if (used.row()) {
        out.refusal = Refusal::AlreadyUsed;
        return out;
    }
    // The drawn value becomes the ledger's ref, while the prize is the money. If either write
    // fails, both are rolled back and the day's draw is still open.
    if (!prepare("INSERT INTO lucky_draw (account_id, device_id, day, value, prize) VALUES (?, ?, ?, ?, ?)")
             .bind(id).bind(deviceId).bind(day).bind(value).bind(prize).run() ||
        !applyMoney(id, prize, MoneyReason::LuckyDraw, std::to_string(value), out.balance)) {
        out.refusal = Refusal::Invalid;
        return out;
    }
    out.amount = prize;
    if (!tx.commit()) out.refusal = Refusal::Invalid;
    return out;
}

MoneyOutcome SqliteStore::useCard(AccountId payer, AccountId target, const std::string& telco,
                                  const std::string& serial, const std::string& code, int64_t day) {
    // The payer's failed attempts are counted, while the target receives the money and is recorded
    // as the card's user; redeemCard passes the same account for both.
    MoneyOutcome out;
    {
        Statement tries = prepare("SELECT count(*) FROM card_attempt WHERE account_id = ? AND day = ?");
        tries.bind(payer).bind(day);
        // Only failed attempts have rows, so successful cards do not use up the allowance. With a
        // limit of 5, a payer with five failures that day is refused before the card is even
        // looked up.
        if (tries.row() && tries.integer(0) >= options_.cardAttemptsPerDay) {
            out.refusal = Refusal::Exhausted;
            return out;
        }
    }
    Transaction tx(*this);
    Statement s = prepare("SELECT telco, code_hash, amount, used_by IS NOT NULL FROM card WHERE serial = ?");
    s.bind(serial);
    // The hash covers serial, colon and code, the same text addCard hashes, so the two must change
    // together. A wrong telco, a wrong code and an unknown serial all end as NotFound.
    const bool known = s.row() && s.text(0) == telco && s.text(1) == sha256Hex(serial + ":" + code);
    // A failed read also leaves `known` false. It is sorted out here, ahead of the refusal below,
    // so that trouble in the store is not charged to the payer as a wrong card.
    if (!tx.begun() || (!known && s.failed())) {
        out.refusal = storeFailed("a card was not read");
        return out;
    }
    if (!known || s.integer(3) != 0) {
        out.refusal = known ? Refusal::AlreadyUsed : Refusal::NotFound;
        // Ends the transaction first, so that the attempt is written on its own. Inside it, the
        // return without a later commit would roll the attempt back, and the daily limit would not
        // count it.
        tx.commit();
        // A failed attempt counts against the payer whatever the reason.
        prepare("INSERT INTO card_attempt (account_id, day) VALUES (?, ?)").bind(payer).bind(day).run();
        return out;
    }
    const int64_t amount = s.integer(2);
    // The card is marked as used before the credit. If the credit fails, the return rolls the mark
    // back and the card can be tried again.
    prepare("UPDATE card SET used_by = ?, used_at = strftime('%s','now') WHERE serial = ?").bind(target).bind(serial).run();
    if (!applyMoney(target, amount, MoneyReason::Card, telco + ":" + serial, out.balance)) {
        out.refusal = accountById(target) ? storeFailed("a card was not credited") : Refusal::NotFound;
        return out;
    }
    out.amount = amount;
    if (!tx.commit()) out.refusal = storeFailed("a card was not credited");
    return out;
}

void SqliteStore::logPurchaseReport(const std::string& username, const std::string& deviceId,
                                    const std::string& product, const std::string& itemCode) {
    // Only records what the client reported: no money moves, and the verified column keeps its
    // default of 0.
    prepare("INSERT INTO iap_report (username, device_id, product, item_code) VALUES (?, ?, ?, ?)")
        .bind(username).bind(deviceId).bind(product).bind(itemCode).run();
}

int SqliteStore::purchaseReportCount() {
    Statement s = prepare("SELECT count(*) FROM iap_report");
    return s.row() ? static_cast<int>(s.integer(0)) : 0;
}

// ---- Catalogue data ------------------------------------------------------------------

namespace {
// Reads by position, in the order of kRoomColumns. A new room column has to be added to that list,
// here and in addRoom's INSERT.
Room readRoom(const SqliteStore::Statement& s) {
    Room r;
    r.gameId = static_cast<int>(s.integer(0));
    r.level = static_cast<int>(s.integer(1));
    r.roomId = static_cast<int>(s.integer(2));
    r.state = static_cast<int>(s.integer(3));
    r.bet = static_cast<uint32_t>(s.integer(4));
    r.minBet = static_cast<uint32_t>(s.integer(5));
    r.defaultBet = static_cast<uint32_t>(s.integer(6));
    r.ratioLevel = static_cast<int>(s.integer(7));
    r.duration = static_cast<int>(s.integer(8));
    r.totalTables = static_cast<int>(s.integer(9));
    r.background = static_cast<int>(s.integer(10));
    r.fireMoney = static_cast<uint32_t>(s.integer(11));
    r.winFeePercent = static_cast<int>(s.integer(12));
    return r;
}
// Every column addRoom writes, so that a room read back and added again is the same room.
const char* const kRoomColumns =
    "SELECT game_id, level, room_id, state, bet, min_bet, default_bet, ratio_level, duration, total_tables, "
    "background, fire_money, win_fee_percent FROM room ";
}  // namespace

std::vector<Room> SqliteStore::rooms(int gameId, int level) {
    std::vector<Room> out;
    const std::string sql = std::string(kRoomColumns) + "WHERE game_id = ? AND level = ? ORDER BY room_id";
    Statement s = prepare(sql.c_str());
    s.bind(gameId).bind(level);
    while (s.row()) out.push_back(readRoom(s));
    return out;
}

std::optional<Room> SqliteStore::room(int gameId, int level, int roomId) {
    const std::string sql = std::string(kRoomColumns) + "WHERE game_id = ? AND level = ? AND room_id = ?";
    Statement s = prepare(sql.c_str());
    s.bind(gameId).bind(level).bind(roomId);
    if (!s.row()) return std::nullopt;
    return readRoom(s);
}

// The value columns change meaning with the kind: for "sms" the first two are value0 and value1,
// for the in-app kind they are coins and price in cents; the third is the bonus percent in both.
// addPurchaseOption writes them in this same order.
PurchaseOptions SqliteStore::purchaseOptions(int chargeId) {
    PurchaseOptions out;
    Statement s = prepare(
        "SELECT kind, name, second_text, value0, value1, value2 FROM purchase_option WHERE charge_id = ? ORDER BY id");
    s.bind(chargeId);
    while (s.row()) {
        const auto v = [&](int c) { return static_cast<uint32_t>(s.integer(c)); };
        // Every kind other than "sms" is read as an in-app product, so a third kind would need its
        // own branch here.
        if (s.text(0) == "sms") out.sms.push_back({s.text(1), s.text(2), v(3), v(4), v(5)});
        else out.inApp.push_back({s.text(1), v(3), v(4), v(5)});
    }
    out.enabled = !out.sms.empty() || !out.inApp.empty();
    return out;
}

// Type 0 ranks by balance, 1 by level and then experience, 2 by fish score; other types give an
// empty list. A column list cannot be a bound parameter, so it is picked from the fixed table once
// the index is checked. Adding the id settles ties, so equal accounts keep a steady order.
std::vector<Account> SqliteStore::leaders(int type, int limit) {
    static const char* const orders[] = {"balance DESC", "level DESC, exp DESC", "fish_score DESC"};
    if (type < 0 || type > 2) return {};
    const std::string sql = std::string("SELECT ") + kAccountColumns + "ORDER BY " + orders[type] + ", id LIMIT ?";
    Statement s = prepare(sql.c_str());
    s.bind(limit);
    std::vector<Account> out;
    while (s.row()) out.push_back(readAccount(s));
    return out;
}

// ---- Development data and set-up ---------------------------------------------------

void SqliteStore::addRoom(const Room& r) {
    // A room with the same game, level and id is replaced as a whole, not merged. A column missing
    // from this list would fall back to its default each time a room is added again.
    prepare("INSERT OR REPLACE INTO room (game_id, level, room_id, state, bet, min_bet, default_bet, ratio_level, "
            "duration, total_tables, background, fire_money, win_fee_percent) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(r.gameId).bind(r.level).bind(r.roomId).bind(r.state).bind(r.bet).bind(r.minBet).bind(r.defaultBet)
        .bind(r.ratioLevel).bind(r.duration).bind(r.totalTables).bind(r.background).bind(r.fireMoney)
        .bind(r.winFeePercent).run();
}

// Adds one row for a call: when both pointers are set the sms option wins, and when neither is set
// nothing is written.
void SqliteStore::addPurchaseOption(int chargeId, const SmsOption* sms, const InAppOption* inApp) {
    Statement s = prepare(
        "INSERT INTO purchase_option (charge_id, kind, name, second_text, value0, value1, value2) VALUES (?, ?, ?, ?, ?, ?, ?)");
    if (sms) {
        s.bind(chargeId).bind(std::string("sms")).bind(sms->keyword).bind(sms->serviceNumber).bind(sms->value0)
            .bind(sms->value1).bind(sms->bonusPercent).run();
    } else if (inApp) {
        s.bind(chargeId).bind(std::string("iap")).bind(inApp->product).bind(std::string()).bind(inApp->coins)
            .bind(inApp->priceCents).bind(inApp->bonusPercent).run();
    }
}

// A code that already exists is left as it is, with its amount and its count of uses, so running
// the set-up again does not make a spent code usable.
void SqliteStore::addGiftCode(const GiftCode& code) {
    prepare("INSERT OR IGNORE INTO gift_code (code, amount, max_uses) VALUES (?, ?, ?)")
        .bind(code.code).bind(code.amount).bind(code.maxUses).run();
}

// Stores only the hash of the card's code, built as useCard expects it. A known serial is ignored,
// so a used card stays used.
void SqliteStore::addCard(const Card& card) {
    prepare("INSERT OR IGNORE INTO card (serial, telco, code_hash, amount) VALUES (?, ?, ?, ?)")
        .bind(card.serial).bind(card.telco).bind(sha256Hex(card.serial + ":" + card.code)).bind(card.amount).run();
}

// Groups many small writes under one commit. SQLite does not nest BEGIN, so a method that opens
// its own Transaction inside `body` finds it not begun and its commit() returns false; use this
// for the plain writers, such as addRoom. If `body` throws, the destructor rolls back. The result
// speaks only for the commit, not for each call made in `body`.
bool SqliteStore::inTransaction(const std::function<void()>& body) {
    Transaction tx(*this);
    body();
    return tx.commit();
}

// The fallback is returned for a missing key and also when the read fails.
std::string SqliteStore::config(const std::string& key, const std::string& fallback) {
    Statement s = prepare("SELECT value FROM config WHERE key = ?");
    s.bind(key);
    return s.row() ? s.text(0) : fallback;
}

void SqliteStore::setConfig(const std::string& key, const std::string& value) {
    prepare("INSERT OR REPLACE INTO config (key, value) VALUES (?, ?)").bind(key).bind(value).run();
}

// ---- Seats and the table role -------------------------------------------------------

namespace {
// `first` is the column where the seat begins: 0 in seatOf, and 1 in seatsInRoom, whose column 0
// is the account. Both queries must keep the order game, level, room, table, position.
table::SeatRecord readSeat(const SqliteStore::Statement& s, int first) {
    table::SeatRecord seat;
    seat.table.room.gameId = static_cast<uint16_t>(s.integer(first));
    seat.table.room.level = static_cast<uint8_t>(s.integer(first + 1));
    seat.table.room.roomId = static_cast<uint8_t>(s.integer(first + 2));
    seat.table.tableId = static_cast<uint8_t>(s.integer(first + 3));
    seat.position = static_cast<uint8_t>(s.integer(first + 4));
    return seat;
}

}  // namespace

std::optional<table::SeatRecord> SqliteStore::seatOf(AccountId id) {
    Statement s = prepare("SELECT game_id, level, room_id, table_id, position FROM seat WHERE account_id = ?");
    s.bind(id);
    if (!s.row()) return std::nullopt;
    return readSeat(s, 0);
}

std::vector<std::pair<AccountId, table::SeatRecord>> SqliteStore::seatsInRoom(const table::RoomKey& room) {
    std::vector<std::pair<AccountId, table::SeatRecord>> out;
    Statement s = prepare(
        "SELECT account_id, game_id, level, room_id, table_id, position FROM seat WHERE game_id = ? AND level = ? "
        "AND room_id = ? ORDER BY table_id, position");
    s.bind(room.gameId).bind(room.level).bind(room.roomId);
    while (s.row()) out.emplace_back(s.integer(0), readSeat(s, 1));
    return out;
}

void SqliteStore::clearAllSeats() { exec("DELETE FROM seat"); }

// Adds to the count the account already has. A new row takes the default end time of 0, which
// means no end; an existing row keeps its own.
void SqliteStore::giveTableItem(AccountId id, uint32_t itemId, uint32_t count) {
    prepare("INSERT INTO inventory (account_id, item_id, type, count) VALUES (?1, ?2, ?3, ?4) "
            "ON CONFLICT (account_id, item_id, type) DO UPDATE SET count = count + ?4")
        .bind(id).bind(itemId).bind(inventoryKindOfTableItem(itemId)).bind(count).run();
}

// Goes through sessionAccount, so a check from the table role also renews the session's last use
// or ends an idle one.
std::optional<table::Account> SqliteStore::accountByToken(const std::string& token) {
    const std::optional<AccountId> id = sessionAccount(token);
    if (!id) return std::nullopt;
    const std::optional<Account> a = accountById(*id);
    if (!a) return std::nullopt;
    return table::Account{a->id, a->name};
}

std::optional<table::PlayerProfile> SqliteStore::profile(AccountId account) {
    const std::optional<Account> a = accountById(account);
    if (!a) return std::nullopt;
    table::PlayerProfile p;
    // The profile holds the level in one byte, so a level of 300 is given as 255 and does not wrap
    // round to 44.
    p.level = static_cast<uint8_t>(std::min(a->level, 255));
    // The equipped gun's id is 100 + its type, the form the seat record carries.
    Statement gun = prepare(
        "SELECT item_id FROM inventory WHERE account_id = ? AND type = 1 AND in_use = 1 "
        "AND (expires_at = 0 OR expires_at > strftime('%s','now'))");
    gun.bind(account);
    // Without an equipped, unexpired gun, gunId keeps the default of PlayerProfile. In the query
    // strftime returns text, but the INTEGER affinity of expires_at makes the comparison numeric.
    if (gun.row()) p.gunId = static_cast<uint8_t>(gun.integer(0));
    return p;
}

std::optional<uint32_t> SqliteStore::balance(AccountId account) {
    Statement s = prepare("SELECT balance FROM account WHERE id = ?");
    s.bind(account);
    if (!s.row()) return std::nullopt;
    // The table role counts money in 32 bits: a balance of 5000000000 is shown as 4294967295,
    // while the stored value is untouched.
    return static_cast<uint32_t>(std::clamp<int64_t>(s.integer(0), 0, UINT32_MAX));
}

std::optional<uint32_t> SqliteStore::changeMoney(AccountId account, int64_t delta, table::MoneyReason reason,
                                                 const std::string& ref) {
    Transaction tx(*this);
    int64_t after = 0;
    // The bound of UINT32_MAX is what makes the cast below exact. A refused change returns before
    // commit() is tried, and tx then rolls back; the caller gets nullopt for a refusal and for a
    // failed commit alike.
    if (!applyMoney(account, delta, fromTableReason(reason), ref, after, UINT32_MAX) || !tx.commit()) return std::nullopt;
    return static_cast<uint32_t>(after);
}

// A missing row counts as 0. The type is derived from the item id, as in giveTableItem and
// takeItem, so that the three reach the same row.
uint32_t SqliteStore::itemCount(AccountId account, uint32_t itemId) {
    Statement s = prepare("SELECT count FROM inventory WHERE account_id = ? AND item_id = ? AND type = ?");
    s.bind(account).bind(itemId).bind(inventoryKindOfTableItem(itemId));
    return s.row() ? static_cast<uint32_t>(std::max<int64_t>(0, s.integer(0))) : 0;
}

// The test and the subtraction are one statement, so no Transaction is needed and the count cannot
// drop below 0. With a count of 1 the first call leaves 0 and returns true; the next matches no
// row and returns false. The empty row stays, unlike in sellItem.
bool SqliteStore::takeItem(AccountId account, uint32_t itemId) {
    Statement s = prepare(
        "UPDATE inventory SET count = count - 1 WHERE account_id = ? AND item_id = ? AND type = ? AND count > 0");
    s.bind(account).bind(itemId).bind(inventoryKindOfTableItem(itemId));
    return s.run() && s.changes() == 1;
}

std::optional<table::RoomConfig> SqliteStore::roomConfig(const table::RoomKey& key) {
    Statement s = prepare(
        "SELECT total_tables, bet, min_bet, default_bet, ratio_level, duration, background, fire_money, win_fee_percent "
        "FROM room WHERE game_id = ? AND level = ? AND room_id = ?");
    s.bind(key.gameId).bind(key.level).bind(key.roomId);
    if (!s.row()) return std::nullopt;
    table::RoomConfig c;
    // Clamped before narrowing, so an out-of-range setting becomes the nearest limit and does not
    // wrap: 300 tables become 255. Duration and ratio level are held to at least 1.
    c.tableCount = static_cast<uint8_t>(std::clamp<int64_t>(s.integer(0), 0, 255));
    c.bet = static_cast<uint32_t>(s.integer(1));
    c.minBet = static_cast<uint32_t>(s.integer(2));
    c.defaultBet = static_cast<uint32_t>(s.integer(3));
    c.ratioLevel = static_cast<uint8_t>(std::clamp<int64_t>(s.integer(4), 1, 255));
    c.duration = static_cast<uint16_t>(std::clamp<int64_t>(s.integer(5), 1, 65535));
    c.background = static_cast<uint8_t>(std::clamp<int64_t>(s.integer(6), 1, 14));
    c.fireMoney = static_cast<uint32_t>(s.integer(7));
    c.winFeePercent = static_cast<uint8_t>(std::clamp<int64_t>(s.integer(8), 0, 100));
    // Fish prices: the table role fills them from the fish types.
    return c;
}

// account_id is the primary key, so an account has one seat and a new record replaces the old one,
// time included. The foreign key means the account must exist.
void SqliteStore::recordSeat(AccountId account, const table::SeatRecord& seat) {
    prepare("INSERT OR REPLACE INTO seat (account_id, game_id, level, room_id, table_id, position) VALUES (?, ?, ?, ?, ?, ?)")
        .bind(account).bind(seat.table.room.gameId).bind(seat.table.room.level).bind(seat.table.room.roomId)
        .bind(seat.table.tableId).bind(seat.position).run();
}

void SqliteStore::clearSeat(AccountId account) { prepare("DELETE FROM seat WHERE account_id = ?").bind(account).run(); }

table::CardOutcome SqliteStore::redeemCard(AccountId account, const table::CardRequest& card) {
    // The day is whole days since 1970 in UTC, so second 172805 falls on day 2 and the attempt
    // limit starts afresh at midnight UTC. Callers of useCard must count days the same way for
    // their attempts to add up.
    const MoneyOutcome used = useCard(account, account, card.telco, card.serial, card.code,
                                      static_cast<int64_t>(std::time(nullptr)) / 86400);
    // The balance is read again after useCard has finished, in the 32-bit form of balance(), so it
    // is also known after a refusal; an unknown account gives 0.
    return cardOutcomeOf(used, balance(account).value_or(0));
}

}  // namespace server
