/*
 * Parses the fish type and catch tables from text and answers lookups by type or gun level.
 * shared() reads both files once and hands them to fromText, which checks each row in full before
 * storing it, so a bad row is reported and leaves the tables untouched. The arrays are indexed by
 * the 1-based type or level itself, so the lookups first reject or clamp an argument that is out
 * of range.
 */
#include "play/FishData.h"

#include <cstdio>
#include <sstream>

#include "engine/Files.h"

namespace play {
namespace {

// Calls `row` with each line that is not blank or a comment.
template <class Row>
void forEachRow(const std::string& text, Row row) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The carriage return counts as blank, so empty lines in a file with CRLF endings are
        // skipped too.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        if (!row(fields)) std::printf("fish data: skipped row \"%s\"\n", line.c_str());
    }
}

bool inRange(int value, int low, int high) {
    return value >= low && value <= high;
}

}  // namespace

FishData FishData::fromText(const std::string& fishTypes, const std::string& catchTables) {
    FishData data;
    forEachRow(fishTypes, [&](std::istringstream& in) {
        int type = 0;
        FishTypeInfo info;
        // "3 10 8 4 60" reads as type 3, value 10, 8 swim frames, 4 death frames and speed 60. A
        // later row for the same type replaces the earlier one.
        if (!(in >> type >> info.value >> info.swimFrames >> info.deathFrames >> info.speed)) return false;
        if (!inRange(type, 1, kTypeCount) || info.swimFrames < 0 || info.deathFrames < 0 || !(info.speed > 0.f))
            return false;
        data.types_[type] = info;
        data.known_[type] = true;
        return true;
    });
    forEachRow(catchTables, [&](std::istringstream& in) {
        std::string kind;
        int index = 0;
        float first = 0.f;
        if (!(in >> kind >> index >> first)) return false;
        if (kind == "gun") {
            if (!inRange(index, 1, kGunLevels)) return false;
            data.gunChance_[index] = first;
            return true;
        }
        // Only fish rows carry a fourth field: "gun 2 0.5" is complete, while "fish 5 0.2" is
        // refused.
        float second = 0.f;
        if (kind != "fish" || !inRange(index, 1, kTypeCount) || !(in >> second)) return false;
        data.fishChance_[index] = first;
        data.hitWeight_[index] = second;
        return true;
    });
    return data;
}

const FishData& FishData::shared() {
    static const FishData data = [] {
        const auto& files = engine::Files::instance();
        const auto types = files.getContents("data/fish-types.txt");
        const auto chances = files.getContents("data/catch-tables.txt");
        if (!types) std::printf("fish data: data/fish-types.txt not found\n");
        if (!chances) std::printf("fish data: data/catch-tables.txt not found\n");
        return fromText(types.value_or(""), chances.value_or(""));
    }();
    return data;
}

const FishTypeInfo* FishData::type(int type) const {
    if (!inRange(type, 1, kTypeCount) || !known_[type]) return nullptr;
    return &types_[type];
}

float FishData::fishChance(int type) const {
    return inRange(type, 1, kTypeCount) ? fishChance_[type] : 0.f;
}

float FishData::fishHitWeight(int type) const {
    return inRange(type, 1, kTypeCount) ? hitWeight_[type] : 0.f;
}

// Clamps where the fish lookups return 0: level 0 gets the chance of level 1.
float FishData::gunChance(int level) const {
    if (level < 1) level = 1;
    if (level > kGunLevels) level = kGunLevels;
    return gunChance_[level];
}

}  // namespace play
