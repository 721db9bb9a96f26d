/*
 * Parses the two text tables into arrays indexed directly by type or level, so slot 0 is never
 * filled. Both tables go through forEachRow, which hands each data line to a lambda that either
 * stores the whole row or rejects it untouched. The getters check or clamp the index before they
 * read.
 */
#include "rules/FishTable.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace rules {
namespace {

// Calls `row` with each line that is not blank or a comment.
template <class Row>
void forEachRow(const std::string& text, std::string* firstSkipped, Row row) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        // The row callback returns false to reject. Words left over after the fields it reads are
        // ignored.
        if (row(fields)) continue;
        std::printf("fish data: skipped row \"%s\"\n", line.c_str());
        // Only an empty string is filled, so the first bad row of both tables together is kept,
        // provided the caller passes it in empty.
        if (firstSkipped && firstSkipped->empty()) *firstSkipped = line;
    }
}

bool inRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// Chances and weights are per cent and small sums: anything else is a
// damaged row, which must not turn into a certain catch.
bool plausible(float v) {
    return std::isfinite(v) && v >= 0.f && v <= 1000.f;
}

}  // namespace

FishTable FishTable::fromText(const std::string& fishTypes, const std::string& catchTables, std::string* firstSkipped) {
    FishTable data;
    forEachRow(fishTypes, firstSkipped, [&](std::istringstream& in) {
        int type = 0;
        FishTypeInfo info;
        if (!(in >> type >> info.value >> info.swimFrames >> info.deathFrames >> info.speed)) return false;
        // The negated test on speed also turns away a NaN, which would pass a plain "<= 0".
        if (!inRange(type, 1, kTypeCount) || info.value < 0 || info.value > 65535 || info.swimFrames < 0 ||
            info.deathFrames < 0 || !(info.speed > 0.f) || info.speed > 10000.f)
            return false;
        // Stored only after every check; a later row for the same type replaces this one.
        data.types_[type] = info;
        data.known_[type] = true;
        return true;
    });
    forEachRow(catchTables, firstSkipped, [&](std::istringstream& in) {
        std::string kind;
        int index = 0;
        float first = 0.f;
        if (!(in >> kind >> index >> first) || !plausible(first)) return false;
        // A gun row has one number, as in "gun 3 50", and a fish row two: chance, then hit weight.
        if (kind == "gun") {
            if (!inRange(index, 1, kGunLevels)) return false;
            data.gunChance_[index] = first;
            return true;
        }
        float second = 0.f;
        if (kind != "fish" || !inRange(index, 1, kTypeCount) || !(in >> second) || !plausible(second)) return false;
        data.fishChance_[index] = first;
        data.hitWeight_[index] = second;
        return true;
    });
    return data;
}

// The pointer leads into this table and is good only as long as the table lives.
const FishTypeInfo* FishTable::type(int type) const {
    if (!inRange(type, 1, kTypeCount) || !known_[type]) return nullptr;
    return &types_[type];
}

// Looks at the type rows alone; a missing catch row does not show here and reads as 0.
bool FishTable::complete() const {
    for (int t = 1; t <= kTypeCount; ++t)
        if (!known_[t]) return false;
    return true;
}

float FishTable::fishChance(int type) const {
    return inRange(type, 1, kTypeCount) ? fishChance_[type] : 0.f;
}

float FishTable::fishHitWeight(int type) const {
    return inRange(type, 1, kTypeCount) ? hitWeight_[type] : 0.f;
}

float FishTable::gunChance(int level) const {
    if (level < 1) level = 1;
    if (level > kGunLevels) level = kGunLevels;
    return gunChance_[level];
}

}  // namespace rules
