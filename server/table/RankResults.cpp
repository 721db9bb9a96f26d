/*
 * Sorts the entries by chips, counts how many share the top value, and turns each entry's place
 * into a signed change of balance. Score only orders players with equal chips; it makes nobody a
 * winner. Nothing is paid here: the caller applies the changes to the accounts.
 */
#include "server/table/RankResults.h"

#include <algorithm>

namespace server::table {

namespace {

// The fee rounds down: 99 at 10% loses 9 and leaves 90.
std::int64_t lessFee(std::int64_t amount, std::uint8_t feePercent) {
    const std::int64_t fee = amount * std::min<std::int64_t>(feePercent, 100) / 100;
    return amount - fee;
}

}  // namespace

std::vector<RankOutcome> rankResults(const std::vector<RankEntry>& entries, bool teamGame, std::uint32_t bet,
                                     std::uint8_t feePercent) {
    std::vector<RankEntry> ranked = entries;
    std::stable_sort(ranked.begin(), ranked.end(), [](const RankEntry& a, const RankEntry& b) {
        if (a.chips != b.chips) return a.chips > b.chips;
        return a.score > b.score;
    });
    std::vector<RankOutcome> out;
    if (ranked.empty()) return out;
    const std::int64_t top = ranked.front().chips;
    std::size_t winners = 0;
    while (winners < ranked.size() && ranked[winners].chips == top) ++winners;
    const std::size_t losers = ranked.size() - winners;
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        std::int64_t change = 0;
        if (losers > 0) {
            const bool won = i < winners;
            if (teamGame) {
                change = won ? lessFee(bet, feePercent) : -static_cast<std::int64_t>(bet);
            } else {
                // Two winners and two losers at bet 100 and fee 10%: the pot of 200 less 20 is
                // 180, so 90 each.
                const std::int64_t pot = static_cast<std::int64_t>(bet) * static_cast<std::int64_t>(losers);
                change = won ? lessFee(pot, feePercent) / static_cast<std::int64_t>(winners)
                             : -static_cast<std::int64_t>(bet);
            }
        }
        out.push_back({ranked[i].account, ranked[i].name, change});
    }
    return out;
}

}  // namespace server::table
