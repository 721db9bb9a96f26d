/*
 * Builds the fish tables from two texts and keeps one shared set, loaded on first use; a file that
 * is not found is reported without stopping the load.
 */
#include "play/FishData.h"

#include <cstdio>

#include "engine/Files.h"

namespace play {

FishData FishData::fromText(const std::string& fishTypes, const std::string& catchTables) {
    return FishData(rules::FishTable::fromText(fishTypes, catchTables));
}

const FishData& FishData::shared() {
    // A local static is initialised once, even if several threads make the first call.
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

}  // namespace play
