// The reference servers' persistent state behind one interface of ours:
// accounts and their credentials, sessions, money with its ledger, items,
// friendships, gift codes, cards, lucky draws, rooms and purchase options.
// The game logic sees only this interface, so a store shared by many server
// processes can replace the embedded one (SqliteStore) without touching it.
//
// Money: a balance never changes outside a store transaction that also
// appends the ledger row saying why, so every balance equals the account's
// start balance plus the sum of its ledger rows. Operations that move money
// and something else (a purchase and its item, a gift code and its use) do
// both in the same transaction or neither.
//
// The table role reaches the same store through the TableStore part of the
// interface (tokens, balances, table items, room settings, seats, cards).
//
// Secrets: passwords are kept as a salted PBKDF2 hash of the client's digest
// and tokens as a SHA-256 of the token; neither is stored in the clear.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/table/TableStore.h"

namespace server {

using AccountId = int64_t;

struct Account {
    AccountId id = 0;
    std::string name;  // one spelling everywhere; unique ignoring case
    bool guest = false;
    std::string deviceId;
    std::string email;
    int birthday = 0;
    int gender = 0;
    int level = 1;
    int64_t experience = 0;
    int avatarId = 1;
    int64_t balance = 0;
    int64_t startBalance = 0;
    int64_t fishScore = 0;
    int64_t stats[3] = {0, 0, 0};
    int achievements[3] = {0, 0, 0};
};

// Why money moved: one row of the ledger each time.
enum class MoneyReason { Shot, Catch, Buy, Sell, GiftCode, LuckyDraw, OnlineGift, Card, RankResult, Admin, PayoutHold };
const char* moneyReasonName(MoneyReason reason);

// Who made a limited try: the account, the device it was made on and the peer address.
struct TryOrigin {
    AccountId account = 0;
    std::string device;
    std::string address;
};

struct LedgerRow {
    int64_t id = 0;
    AccountId account = 0;
    int64_t delta = 0;
    int64_t balanceAfter = 0;
    std::string reason;
    std::string ref;
};

struct NewAccount {
    std::string name;
    std::string passwordDigest;  // the client's md5 hex; empty for a guest
    bool guest = false;
    std::string deviceId;
    std::string cpid;
    std::string email;
    int64_t startBalance = 0;
};

struct InventoryItem {
    int itemId = 0;
    int type = 0;  // 0 avatar, 1 gun, 2 item
    int count = 0;
    bool inUse = false;
    int64_t expiresAt = 0;  // unix seconds; 0 = unlimited
};

struct FriendEntry {
    Account account;
    bool waitingForMyAnswer = false;  // they asked, I have not answered
};

struct Room {
    int gameId = 0;  // 0 normal, 1 rank
    int level = 0;   // 0..3
    int roomId = 0;
    int state = 0;
    uint32_t bet = 0;
    uint32_t minBet = 0;
    uint32_t defaultBet = 0;
    int ratioLevel = 1;
    int duration = 320;
    int totalTables = 0;
    int background = 1;       // 1-14
    uint32_t fireMoney = 0;   // rank rooms: each seat's starting chips
    int winFeePercent = 0;    // rank rooms: the house's share of the winnings
};

struct SmsOption {
    std::string keyword, serviceNumber;
    uint32_t value0 = 0, value1 = 0, bonusPercent = 0;
};
struct InAppOption {
    std::string product;
    uint32_t coins = 0, priceCents = 0, bonusPercent = 0;
};
struct PurchaseOptions {
    std::vector<SmsOption> sms;
    std::vector<InAppOption> inApp;
    bool enabled = false;
};

struct Card {
    std::string telco, serial, code;
    int64_t amount = 0;
};

struct GiftCode {
    std::string code;
    int64_t amount = 0;
    int maxUses = 0;  // over all accounts
};

// Outcome of an operation that may be refused; `balance` is the account's
// balance after it (unchanged when refused).
enum class Refusal {
    None,
    NotFound,       // account, item, code or card unknown
    NameTaken,      // a name already used, ignoring case
    NotEnoughMoney,
    AlreadyUsed,    // gift code by this account, card by anyone, draw today
    Exhausted,      // gift code out of uses, too many card attempts
    Invalid,        // a value outside what the operation accepts
    StoreFailed     // the store could not write (a full disk): nothing changed
};
struct MoneyOutcome {
    Refusal refusal = Refusal::None;
    int64_t balance = 0;
    int64_t amount = 0;  // what was credited, when something was
    bool ok() const { return refusal == Refusal::None; }
};

class Store : public table::TableStore {
public:
    ~Store() override = default;

    // ---- Accounts ----------------------------------------------------------
    // Refusal::NameTaken when the name (or, for a guest, the device) is used.
    virtual Refusal createAccount(const NewAccount& account, AccountId* created) = 0;
    virtual std::optional<Account> accountById(AccountId id) = 0;
    virtual std::optional<Account> accountByName(const std::string& name) = 0;  // ignoring case
    virtual std::optional<Account> guestByDevice(const std::string& deviceId) = 0;
    virtual bool checkPassword(AccountId id, const std::string& passwordDigest) = 0;
    // Gives the account a new name and password; a guest becomes a named account.
    virtual Refusal renameAccount(AccountId id, const std::string& name, const std::string& passwordDigest) = 0;

    // ---- Sessions ------------------------------------------------------------
    // A fresh random token for the account, revoking any earlier one.
    virtual std::string openSession(AccountId id) = 0;
    virtual std::optional<AccountId> sessionAccount(const std::string& token) = 0;
    // Server events waiting for the account's next ping (event 1 = balance changed).
    virtual void addEvent(AccountId id, uint8_t event) = 0;
    virtual std::vector<uint8_t> takeEvents(AccountId id) = 0;

    // ---- Money ---------------------------------------------------------------
    // Adds delta (negative to take) in one transaction with its ledger row;
    // NotEnoughMoney when the balance would fall below zero.
    virtual MoneyOutcome changeBalance(AccountId id, int64_t delta, MoneyReason reason, const std::string& ref) = 0;
    virtual std::vector<LedgerRow> ledger(AccountId id) = 0;
    virtual std::vector<AccountId> accountIds() = 0;

    // ---- Items ---------------------------------------------------------------
    // Takes price and adds (or extends) the item; durationSeconds 0 = unlimited.
    // An avatar bought is worn at once.
    virtual MoneyOutcome buyItem(AccountId id, const InventoryItem& item, int64_t durationSeconds, int64_t price,
                                 int64_t now) = 0;
    // Removes count of the item (the whole item for guns and avatars) and pays price.
    virtual MoneyOutcome sellItem(AccountId id, int itemId, int type, int count, int64_t price, int64_t now) = 0;
    virtual bool equipItem(AccountId id, int itemId, int type, int64_t now) = 0;
    // Items not expired at `now`.
    virtual std::vector<InventoryItem> inventory(AccountId id, int type, int64_t now) = 0;

    // ---- Friends -------------------------------------------------------------
    // from asks to; AlreadyUsed when a request or friendship exists; Invalid for oneself.
    virtual Refusal requestFriend(AccountId from, AccountId to) = 0;
    // NotFound unless `asker` has a request waiting for `answerer`.
    virtual Refusal answerFriend(AccountId answerer, AccountId asker, bool accept) = 0;
    virtual std::vector<FriendEntry> friends(AccountId id) = 0;
    virtual bool areFriends(AccountId a, AccountId b) = 0;

    // ---- Gift codes, lucky draw, cards, purchase reports ----------------------
    virtual MoneyOutcome redeemGiftCode(AccountId id, const std::string& code) = 0;
    // Failed gift-code tries of one day, counted by who tried: the account,
    // its device and the address it came from, so that new accounts from
    // one device or address share one allowance and a restart keeps it.
    // The count is the largest of the three (an empty device counts none).
    virtual int giftCodeFailures(const TryOrigin& origin, int64_t day) = 0;
    virtual void addGiftCodeFailure(const TryOrigin& origin, int64_t day) = 0;
    // One draw per account and per device per day; credits prize.
    virtual MoneyOutcome luckyDraw(AccountId id, const std::string& deviceId, int64_t day, int prize, int value) = 0;
    // payer typed the card; target is credited. Exhausted after too many failed
    // attempts by the payer on one day.
    virtual MoneyOutcome useCard(AccountId payer, AccountId target, const std::string& telco,
                                 const std::string& serial, const std::string& code, int64_t day) = 0;
    virtual void logPurchaseReport(const std::string& username, const std::string& deviceId,
                                   const std::string& product, const std::string& itemCode) = 0;
    virtual int purchaseReportCount() = 0;

    // ---- Catalogue data ------------------------------------------------------
    virtual std::vector<Room> rooms(int gameId, int level) = 0;
    virtual std::optional<Room> room(int gameId, int level, int roomId) = 0;
    virtual PurchaseOptions purchaseOptions(int chargeId) = 0;
    // type 0 balance, 1 level, 2 fish score; best first.
    virtual std::vector<Account> leaders(int type, int limit) = 0;

    // ---- Seats (written by the table role) -----------------------------------
    virtual std::optional<table::SeatRecord> seatOf(AccountId id) = 0;
    virtual std::vector<std::pair<AccountId, table::SeatRecord>> seatsInRoom(const table::RoomKey& room) = 0;
    // Table state lives in memory: a starting server forgets every seat.
    virtual void clearAllSeats() = 0;
    // Table items (200 bomb, 201 stun) given outside the shop.
    virtual void giveTableItem(AccountId id, uint32_t itemId, uint32_t count) = 0;

    // ---- Development data and set-up ---------------------------------------
    virtual void addRoom(const Room& room) = 0;
    virtual void addPurchaseOption(int chargeId, const SmsOption* sms, const InAppOption* inApp) = 0;
    virtual void addGiftCode(const GiftCode& code) = 0;
    virtual void addCard(const Card& card) = 0;
    // Runs body as one transaction (bulk set-up; body must not move money).
    virtual bool inTransaction(const std::function<void()>& body) = 0;
    virtual std::string config(const std::string& key, const std::string& fallback) = 0;
    virtual void setConfig(const std::string& key, const std::string& value) = 0;
};

}  // namespace server
