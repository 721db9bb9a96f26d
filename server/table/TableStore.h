// What the table role needs from the persistent store: who a token belongs
// to, balances, money changes with their ledger rows, the table items, the
// room settings and the seat registry that the login reply reads for a
// reconnect. The game server provides the SQLite implementation;
// MemoryTableStore serves the tests and the fuzz target. Every call is
// made from the one event-loop thread, and so is every `done`.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace server::table {

using AccountId = std::int64_t;

// Why a balance changed; each change writes one ledger row with it.
// PayoutHold changes nothing: its zero row records that the payout watch
// held the account's catches.
enum class MoneyReason { Shot, Catch, OnlineGift, RankResult, Card, PayoutHold };

// The ledger's name of a reason ("shot", "catch", "online_gift",
// "rank_result", "card", "payout_hold").
const char* moneyReasonName(MoneyReason reason);

struct Account {
    AccountId id = 0;
    // The account's one spelling of its name, sent in every message that
    // names the player (the client compares names exactly in some places).
    std::string name;
};

// The player fields that a player record of the join messages carries.
struct PlayerProfile {
    std::uint8_t level = 0;
    std::uint8_t gunId = 0;  // 100 + equipped gun type; 0 = none equipped
};

// Game id 0 is a normal room, 1 a rank room; level 0-3.
struct RoomKey {
    std::uint16_t gameId = 0;
    std::uint8_t level = 0;
    std::uint8_t roomId = 0;
};

struct TableKey {
    RoomKey room;
    std::uint8_t tableId = 0;
};

bool operator==(const RoomKey& a, const RoomKey& b);
bool operator==(const TableKey& a, const TableKey& b);
bool operator<(const TableKey& a, const TableKey& b);

struct RoomConfig {
    std::uint8_t tableCount = 0;      // tables 0 .. tableCount-1 exist
    std::uint32_t bet = 0;            // the room's bet: the money needed to sit down
    std::uint32_t minBet = 0;         // rank rooms: the lowest bet a host may set
    std::uint32_t defaultBet = 0;
    std::uint8_t ratioLevel = 1;      // a shot costs ratioLevel x gun level
    std::uint16_t duration = 320;     // seconds of a rank game
    std::uint8_t background = 1;      // 1-14
    std::uint32_t fireMoney = 0;      // rank rooms: each seat's (or side's) starting chips
    std::uint8_t winFeePercent = 0;   // rank rooms: the house's share of the winnings
    std::vector<std::uint16_t> fishPrices;  // indexed by fish type; at least 21 entries
};

// Where a player sits, for the reconnect offer of the login reply.
struct SeatRecord {
    TableKey table;
    std::uint8_t position = 0;
};

struct CardRequest {
    std::uint8_t chargeId = 0;
    std::string telco;
    std::string serial;
    std::string code;
};

struct CardOutcome {
    std::uint32_t errorCode = 0;  // 0 = credited
    std::uint32_t balance = 0;    // the balance afterwards
};

class TableStore {
public:
    virtual ~TableStore() = default;

    // The account of a live session token; none for an unknown or revoked one.
    virtual std::optional<Account> accountByToken(const std::string& token) = 0;
    // True for a token a newer login of its account replaced (lately): its
    // holder is told of the double login rather than of a bad token.
    virtual bool tokenReplaced(const std::string& token) = 0;
    virtual std::optional<PlayerProfile> profile(AccountId account) = 0;
    virtual std::optional<std::uint32_t> balance(AccountId account) = 0;

    // Adds delta (negative to take) to the balance and appends one ledger
    // row with the reason and ref, in one transaction. Returns the new
    // balance; none, with nothing written, when the account is unknown or
    // the balance would leave 0..UINT32_MAX.
    virtual std::optional<std::uint32_t> changeMoney(AccountId account, std::int64_t delta, MoneyReason reason,
                                                     const std::string& ref) = 0;

    // The same change, answered through `done` once it is committed (or
    // refused). A store may run it on a thread of its own and call `done`
    // later on the caller's thread, so the caller looks up again whatever
    // `done` touches; this one runs it at once.
    using MoneyDone = std::function<void(std::optional<std::uint32_t>)>;
    virtual void changeMoneyThen(AccountId account, std::int64_t delta, MoneyReason reason, const std::string& ref,
                                 MoneyDone done) {
        done(changeMoney(account, delta, reason, ref));
    }

    // Table items (200 bomb, 201 stun): the count owned, and using one up.
    virtual std::uint32_t itemCount(AccountId account, std::uint32_t itemId) = 0;
    // One less; false, with nothing changed, when none is left.
    virtual bool takeItem(AccountId account, std::uint32_t itemId) = 0;

    virtual std::optional<RoomConfig> roomConfig(const RoomKey& room) = 0;

    // The seat registry: written when a player sits down or moves, cleared on leaving.
    virtual void recordSeat(AccountId account, const SeatRecord& seat) = 0;
    virtual void clearSeat(AccountId account) = 0;

    // A scratch card for the account itself: checked (used once, attempts
    // limited) and credited with its ledger row in one transaction.
    virtual CardOutcome redeemCard(AccountId account, const CardRequest& card) = 0;
};

}  // namespace server::table
