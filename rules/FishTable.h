// The fish types and the catch tables: rows of the shipped text tables
// "data/fish-types.txt" and "data/catch-tables.txt", so that a new type is
// one line of data. The client's fish and net and the server's schedule,
// claim checks and return figures read the same rows through this table.
#pragma once

#include <array>
#include <string>

struct FishTypeInfo {
    int value = 0;
    int swimFrames = 0;
    int deathFrames = 0;
    float speed = 0.f;
};

namespace rules {

class FishTable {
public:
    static constexpr int kTypeCount = 20;
    static constexpr int kGunLevels = 9;

    // From the tables' texts; rows that do not parse or name a type or level
    // out of range are skipped with a line. `firstSkipped` (when given) gets
    // the first skipped row, for readers that refuse damaged tables.
    static FishTable fromText(const std::string& fishTypes, const std::string& catchTables,
                              std::string* firstSkipped = nullptr);

    // Null for a type outside 1..20 or one the file did not give.
    const FishTypeInfo* type(int type) const;
    // True when every type 1..20 has a row.
    bool complete() const;
    // 0 outside the table.
    float fishChance(int type) const;
    float fishHitWeight(int type) const;
    // Levels are clamped to 1..9: a damaged store may name any level.
    float gunChance(int level) const;

private:
    std::array<FishTypeInfo, kTypeCount + 1> types_{};
    std::array<bool, kTypeCount + 1> known_{};
    std::array<float, kTypeCount + 1> fishChance_{};
    std::array<float, kTypeCount + 1> hitWeight_{};
    std::array<float, kGunLevels + 1> gunChance_{};
};

}  // namespace rules
