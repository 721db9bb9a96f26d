/*
 * Keeps accounts, rooms, cards and seats in plain containers, without locks, and answers the
 * table's store calls from them. After an account is added, its balance moves only through
 * changeMoney, which writes the new balance and a ledger row together; changeMoneyThen and
 * redeemCard both go through it. That is why the ledger can be checked against the balances.
 * Answers to changeMoneyThen go out at once or wait in held_ for releaseAnswers, but the money has
 * moved either way.
 */
#include "server/table/MemoryTableStore.h"

#include <limits>

#include "server/codes/ServerCodes.h"

namespace server::table {

namespace {

// The tuple supplies the ordering that the map's key needs: gameId, then level, then roomId.
std::tuple<std::uint16_t, std::uint8_t, std::uint8_t> roomIndex(const RoomKey& room) {
    return {room.gameId, room.level, room.roomId};
}

}  // namespace

// Ids count up from 1, so the 0 of a default LedgerRow names no account. The opening balance gets
// no ledger row; startBalance keeps it for comparison.
AccountId MemoryTableStore::addAccount(const std::string& name, const std::string& token, std::uint32_t balance,
                                       PlayerProfile profile) {
    const AccountId id = nextId_++;
    Entry& entry = accounts_[id];
    entry.name = name;
    entry.token = token;
    entry.balance = balance;
    entry.startBalance = balance;
    entry.profile = profile;
    return id;
}

void MemoryTableStore::setToken(AccountId account, const std::string& token) {
    auto it = accounts_.find(account);
    if (it == accounts_.end()) return;
    // Setting the same token again must not list it as replaced, since it is still the account's
    // current one.
    if (!it->second.token.empty() && it->second.token != token) replaced_.insert(it->second.token);
    it->second.token = token;
}

// The count replaces the old one and is not added to it; an unknown account is ignored.
void MemoryTableStore::setItems(AccountId account, std::uint32_t itemId, std::uint32_t count) {
    auto it = accounts_.find(account);
    if (it != accounts_.end()) it->second.items[itemId] = count;
}

void MemoryTableStore::setRoom(const RoomKey& room, const RoomConfig& config) {
    rooms_[roomIndex(room)] = config;
}

void MemoryTableStore::addCard(const Card& card) {
    cards_.push_back(card);
}

std::uint32_t MemoryTableStore::startBalance(AccountId account) const {
    auto it = accounts_.find(account);
    return it == accounts_.end() ? 0 : it->second.startBalance;
}

// Leaves out the opening balance: an account that starts with 1000, pays 10 and wins 25 has the
// sum 15 and the balance 1015.
std::int64_t MemoryTableStore::ledgerSum(AccountId account) const {
    std::int64_t sum = 0;
    for (const LedgerRow& row : ledger_) {
        if (row.account == account) sum += row.delta;
    }
    return sum;
}

std::int64_t MemoryTableStore::ledgerSum(AccountId account, MoneyReason reason) const {
    std::int64_t sum = 0;
    for (const LedgerRow& row : ledger_) {
        if (row.account == account && row.reason == reason) sum += row.delta;
    }
    return sum;
}

std::optional<Account> MemoryTableStore::accountByToken(const std::string& token) {
    // Without this test, an empty token would match an account whose own token is empty.
    if (token.empty()) return std::nullopt;
    for (const auto& [id, entry] : accounts_) {
        if (entry.token == token) return Account{id, entry.name};
    }
    return std::nullopt;
}

bool MemoryTableStore::tokenReplaced(const std::string& token) {
    return !token.empty() && replaced_.count(token) != 0;
}

std::optional<PlayerProfile> MemoryTableStore::profile(AccountId account) {
    auto it = accounts_.find(account);
    if (it == accounts_.end()) return std::nullopt;
    return it->second.profile;
}

// An unknown account gives no value, which callers can tell from a balance of 0.
std::optional<std::uint32_t> MemoryTableStore::balance(AccountId account) {
    auto it = accounts_.find(account);
    if (it == accounts_.end()) return std::nullopt;
    return it->second.balance;
}

std::optional<std::uint32_t> MemoryTableStore::changeMoney(AccountId account, std::int64_t delta, MoneyReason reason,
                                                           const std::string& ref) {
    auto it = accounts_.find(account);
    if (it == accounts_.end()) return std::nullopt;
    // Adding in signed 64 bits shows both limits before the cast back: 50 - 60 gives -10 and is
    // refused, and 4294967290 + 10 is refused as more than 32 bits hold. A refusal changes no
    // balance and writes no row.
    const std::int64_t after = static_cast<std::int64_t>(it->second.balance) + delta;
    if (after < 0 || after > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    it->second.balance = static_cast<std::uint32_t>(after);
    ledger_.push_back({account, delta, it->second.balance, reason, ref});
    return it->second.balance;
}

// When answers are not held, done runs before this call returns, so a caller must be ready for its
// callback at that point.
void MemoryTableStore::changeMoneyThen(AccountId account, std::int64_t delta, MoneyReason reason,
                                       const std::string& ref, MoneyDone done) {
    const std::optional<std::uint32_t> after = changeMoney(account, delta, reason, ref);
    if (!holdAnswers_) return done(after);
    // Turning holding off does not send what already waits here; only releaseAnswers does, so a
    // later direct answer can overtake an earlier held one.
    held_.emplace_back(std::move(done), after);
}

void MemoryTableStore::releaseAnswers() {
    // An answer may ask for more money changes: those wait for the next release.
    std::vector<std::pair<MoneyDone, std::optional<std::uint32_t>>> due;
    // Emptying held_ first also keeps the loop valid, because an answer that adds to the vector
    // being walked could move its elements.
    due.swap(held_);
    for (auto& [done, after] : due) done(after);
}

std::uint32_t MemoryTableStore::itemCount(AccountId account, std::uint32_t itemId) {
    auto it = accounts_.find(account);
    if (it == accounts_.end()) return 0;
    auto item = it->second.items.find(itemId);
    return item == it->second.items.end() ? 0 : item->second;
}

bool MemoryTableStore::takeItem(AccountId account, std::uint32_t itemId) {
    auto it = accounts_.find(account);
    if (it == accounts_.end()) return false;
    auto item = it->second.items.find(itemId);
    // The test for 0 keeps the unsigned count from wrapping round to 4294967295. A used-up item
    // stays in the map with count 0.
    if (item == it->second.items.end() || item->second == 0) return false;
    --item->second;
    return true;
}

std::optional<RoomConfig> MemoryTableStore::roomConfig(const RoomKey& room) {
    auto it = rooms_.find(roomIndex(room));
    if (it == rooms_.end()) return std::nullopt;
    return it->second;
}

// One seat per account: a new record overwrites the last.
void MemoryTableStore::recordSeat(AccountId account, const SeatRecord& seat) {
    seats_[account] = seat;
}

void MemoryTableStore::clearSeat(AccountId account) {
    seats_.erase(account);
}

CardOutcome MemoryTableStore::redeemCard(AccountId account, const CardRequest& request) {
    for (Card& card : cards_) {
        // Used cards are passed over rather than ending the search, so a second card with the same
        // details can still be redeemed.
        if (card.used || card.telco != request.telco || card.serial != request.serial || card.code != request.code) {
            continue;
        }
        // The money moves before the card is marked. If the change is refused, for an unknown
        // account or a balance that would overflow, the card stays unused and can be tried again.
        const auto after = changeMoney(account, card.amount, MoneyReason::Card, "card " + card.serial);
        if (!after) break;
        card.used = true;
        return {0, *after};
    }
    // Any failed card: the lobby's card request gives it this code too.
    return {codes::number(codes::Code::CardSerialRefused), balance(account).value_or(0)};
}

}  // namespace server::table
