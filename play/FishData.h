// The fish types and the catch chances as the table reads them: the game's
// shared tables (rules::FishTable) filled from the shipped files
// "data/fish-types.txt" and "data/catch-tables.txt" on the search paths, so
// that the client and a server read the same rows. Fish, the table's
// spawner and its net ask here; the files are read once.
#pragma once

#include <string>

#include "rules/FishTable.h"

namespace play {

class FishData : public rules::FishTable {
public:
    // Read from the search paths on first use.
    static const FishData& shared();
    static FishData fromText(const std::string& fishTypes, const std::string& catchTables);

private:
    explicit FishData(rules::FishTable table) : rules::FishTable(std::move(table)) {}
};

}  // namespace play
