// The game data the table role reads from shared files, through the game's
// shared readers (rules/): the fish types and catch tables
// ("data/fish-types.txt", "data/catch-tables.txt"), the fish paths (the
// bodies "map%d" of the path file "map-fish"), from which it knows which
// path numbers exist and how long a fish lives, and the picture sizes of
// fish and nets (assets/manifest) with which catches are checked. Loaded
// once at start; every file is outside input and is read with every size
// checked.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/messages/Records.h"
#include "rules/FishCourse.h"
#include "rules/FishTable.h"
#include "rules/PictureSizes.h"
#include "rules/Vec2.h"

namespace server::table {

struct FishTypeData {
    int value = 0;
    float speed = 0.0f;  // design units per second
};

using PathPoint = rules::Vec2;

// The texts of the files, for load.
struct GameTexts {
    std::string fishTypes;
    std::string catchTables;
    std::string mapFish;
    std::vector<std::string> pictureLists;  // in the order they are read
};

class GameData {
public:
    static constexpr int kFishTypes = rules::FishTable::kTypeCount;

    // Reads the texts. False, with a reason in error, when a fish type is
    // missing or malformed, a catch row is damaged, or no usable path
    // exists; paths that are damaged are left out.
    bool load(const GameTexts& texts, std::string& error);
    // Fish types and paths only (no catch chances, no picture sizes).
    bool load(const std::string& fishTypesText, const std::string& mapFishJson, std::string& error);
    // The same from an asset folder (data/, manifest/*.txt) and a path file.
    bool loadAssets(const std::string& assetsDir, const std::string& mapFishPath, std::string& error);

    // Type 1-20; a zero record for any other.
    const FishTypeData& fishType(int type) const;
    const rules::FishTable& fishTable() const { return table_; }
    const rules::PictureSizes& pictures() const { return pictures_; }

    // The path numbers the client may be sent that the file holds, in order.
    const std::vector<int>& pathNumbers() const { return pathNumbers_; }
    bool hasPath(int number) const { return paths_.count(number) != 0; }
    // Screen points of a path; empty when it does not exist.
    const std::vector<PathPoint>& path(int number) const;
    // Length in design units of the path the client builds from the shape.
    float pathLength(int number) const;
    // Seconds a fish of that type takes along that path.
    float swimSeconds(int type, int pathNumber) const;
    // The longest swim of any type on any path.
    float longestSwimSeconds() const { return longestSwim_; }
    // How the fish of a batch record moves: its route, speed, burst and size,
    // as the client builds them from the same record.
    rules::FishCourseSetup courseOf(const ClientFishInfo_s& record) const;

private:
    std::array<FishTypeData, kFishTypes + 1> types_{};
    rules::FishTable table_;
    rules::PictureSizes pictures_;
    std::map<int, std::vector<PathPoint>> paths_;
    std::map<int, float> lengths_;
    std::vector<int> pathNumbers_;
    float longestSwim_ = 0.0f;
};

}  // namespace server::table
