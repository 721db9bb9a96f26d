/*
 * Answers prices, wheel stops, type ranges, bonuses and thresholds by integer sums and table
 * lookups that change no state.
 */
#include "table/TableRules.h"

namespace table {

// At tier 4 the third row asks for 3 x 4 = 12 catches of object 9 and one use of item 3.
const std::array<QuestRow, kQuestKinds> kQuestRows = {{
    {{{{60, 0, 1, 1}, {0, 0, 0, 0}}}, 1, 0, 1, false},
    {{{{30, 0, 3, 1}, {0, 0, 0, 0}}}, 1, 100, 0, true},
    {{{{3, 0, 9, 1}, {0, 1, 3, 2}}}, 2, 1, 0, false},
    {{{{40, 0, 2, 1}, {0, 1, 2, 2}}}, 2, 100, 0, true},
    {{{{1, 0, 13, 1}, {0, 1, 1, 2}}}, 2, 1, 0, false},
    {{{{1, 0, 12, 1}, {0, 1, 1, 3}}}, 2, 1, 0, false},
    {{{{5, 0, 8, 1}, {10, 0, 7, 1}}}, 2, 200, 0, true},
    {{{{50, 0, 4, 1}, {300, 0, 1, 4}}}, 2, 1, 0, false},
    {{{{30, 0, 5, 1}, {30, 0, 6, 1}}}, 2, 1, 0, false},
    {{{{2, 0, 13, 1}, {2, 0, 12, 1}}}, 2, 500, -1, true},
    {{{{10, 0, 10, 1}, {5, 0, 11, 1}}}, 2, 1, 0, false},
}};

// Each level adds half the base: gun 3 costs 450 at level 0, 900 at level 1 and 1350 at level 2.
std::int64_t upgradePrice(int gun, int level) {
    const std::int64_t base = static_cast<std::int64_t>(gun) * 300;
    return base + (base * (level - 1)) / 2;
}

// Measures back from the full turn: r = 200 leaves 160, and the running totals 105, 140, 225 first
// pass it at index 2. The sector degrees must sum to 360.
int wheelSector(int r) {
    r %= 360;
    if (r <= 0) r += 360;
    int total = 0;
    for (std::size_t i = 0; i < kWheelSectors.size(); ++i) {
        total += kWheelSectors[i].degrees;
        if (total > 360 - r) return static_cast<int>(i);
    }
    return 0;
}

// Rows must rise by limit; a draw beyond the last limit gets the last row.
const TypeRange& rangeFor(const std::array<TypeRange, 3>& rows, int r) {
    for (const TypeRange& row : rows)
        if (r <= row.limit) return row;
    return rows.back();
}

int skinBonusPercent(int gunId) {
    static constexpr std::array<int, 12> kBonus = {10, 10, 10, 10, 10, 20, 20, 20, 20, 30, 30, 40};
    if (gunId < 102 || gunId > 113) return 0;
    return kBonus[static_cast<std::size_t>(gunId - 102)];
}

std::int64_t levelThreshold(int level) {
    // Level 3 gives 200 x 6 = 1200; a negative level counts as 0.
    const std::int64_t l = level < 0 ? 0 : level;
    return 200 * (l * (l + 1) / 2);
}

}  // namespace table
