// The fish types and the catch chances as the table reads them: rows of the
// shipped text tables "data/fish-types.txt" and "data/catch-tables.txt", so
// that a new type is one line of data and a server can read the same files.
// Fish, the table's spawner and its net ask here; the files are read once.
#pragma once

#include <array>
#include <string>

struct FishTypeInfo {
    int value = 0;
    int swimFrames = 0;
    int deathFrames = 0;
    float speed = 0.f;
};

namespace play {

class FishData {
public:
    static constexpr int kTypeCount = 20;
    static constexpr int kGunLevels = 9;

    // Read from the search paths on first use.
    static const FishData& shared();
    // From the tables' texts; rows that do not parse or name a type or level
    // out of range are skipped with a line.
    static FishData fromText(const std::string& fishTypes, const std::string& catchTables);

    // Null for a type outside 1..20 or one the file did not give.
    const FishTypeInfo* type(int type) const;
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

}  // namespace play
