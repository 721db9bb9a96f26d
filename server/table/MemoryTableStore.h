// A TableStore held in memory, with a ledger that tests can read back: the
// store of the table tests and of the fuzz target. Not for production: it
// keeps nothing across a restart.
#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "server/table/TableStore.h"

namespace server::table {

class MemoryTableStore : public TableStore {
public:
    struct LedgerRow {
        AccountId account = 0;
        std::int64_t delta = 0;
        std::uint32_t balanceAfter = 0;
        MoneyReason reason = MoneyReason::Shot;
        std::string ref;
    };
    struct Card {
        std::string telco;
        std::string serial;
        std::string code;
        std::uint32_t amount = 0;
        bool used = false;
    };

    // Set-up of the test world.
    AccountId addAccount(const std::string& name, const std::string& token, std::uint32_t balance,
                         PlayerProfile profile = {});
    // A new login's token: the old one counts as replaced.
    void setToken(AccountId account, const std::string& token);
    void setItems(AccountId account, std::uint32_t itemId, std::uint32_t count);
    void setRoom(const RoomKey& room, const RoomConfig& config);
    void addCard(const Card& card);

    // While held, a changeMoneyThen commits at once and keeps its answer
    // until releaseAnswers(), as a store that commits on a thread of its own
    // and answers later does.
    void holdAnswers(bool hold) { holdAnswers_ = hold; }
    void releaseAnswers();

    const std::vector<LedgerRow>& ledger() const { return ledger_; }
    std::uint32_t startBalance(AccountId account) const;
    // The sum of the account's ledger rows.
    std::int64_t ledgerSum(AccountId account) const;
    std::int64_t ledgerSum(AccountId account, MoneyReason reason) const;
    const std::map<AccountId, SeatRecord>& seats() const { return seats_; }

    std::optional<Account> accountByToken(const std::string& token) override;
    bool tokenReplaced(const std::string& token) override;
    std::optional<PlayerProfile> profile(AccountId account) override;
    std::optional<std::uint32_t> balance(AccountId account) override;
    std::optional<std::uint32_t> changeMoney(AccountId account, std::int64_t delta, MoneyReason reason,
                                             const std::string& ref) override;
    void changeMoneyThen(AccountId account, std::int64_t delta, MoneyReason reason, const std::string& ref,
                         MoneyDone done) override;
    std::uint32_t itemCount(AccountId account, std::uint32_t itemId) override;
    bool takeItem(AccountId account, std::uint32_t itemId) override;
    std::optional<RoomConfig> roomConfig(const RoomKey& room) override;
    void recordSeat(AccountId account, const SeatRecord& seat) override;
    void clearSeat(AccountId account) override;
    CardOutcome redeemCard(AccountId account, const CardRequest& card) override;

private:
    struct Entry {
        std::string name;
        std::string token;
        std::uint32_t balance = 0;
        std::uint32_t startBalance = 0;
        PlayerProfile profile;
        std::map<std::uint32_t, std::uint32_t> items;
    };
    std::map<AccountId, Entry> accounts_;
    std::set<std::string> replaced_;
    std::map<std::tuple<std::uint16_t, std::uint8_t, std::uint8_t>, RoomConfig> rooms_;
    std::map<AccountId, SeatRecord> seats_;
    std::vector<LedgerRow> ledger_;
    std::vector<Card> cards_;
    AccountId nextId_ = 1;
    bool holdAnswers_ = false;
    std::vector<std::pair<MoneyDone, std::optional<std::uint32_t>>> held_;
};

}  // namespace server::table
