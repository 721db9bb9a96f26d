/*
 * Turns the texts of the data files into the tables that the rest of the table role looks up: fish
 * types, path points, path lengths and picture sizes. loadAssets gathers the texts from disk and
 * hands them to load, which parses and checks them in local variables and replaces the members
 * only once everything required is there. The longest swim is worked out in the same pass, from
 * the finished types and paths. Afterwards the lookups only read, and answer an unknown type or
 * path with zeros or an empty list; swimSeconds and courseOf are built on those lookups.
 */
#include "server/table/GameData.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "rules/FishRoute.h"
#include "rules/PathFile.h"

namespace server::table {

namespace {

// Vertices are fractions of the width; a path may run off screen, but not
// this far.
constexpr float kMaxCoordinate = 8.0f;
// A vertex (0.5, 0.25) becomes the point (400, 200); the limit of 8 widths comes to 6400 units.
constexpr float kScreenWidth = 800.0f;

// The path numbers the game sends: those of the offline spawner as well.
bool isGamePathNumber(int number) {
    // The 0 that pathNumberOf gives for a foreign name lies outside both ranges, so this one test
    // drops those names too, along with map31 to map50.
    return (number >= 1 && number <= 30) || (number >= 51 && number <= 70);
}

// The size is checked after each chunk, so memory passes the limit by less than one buffer. On
// false, out may hold part of the file.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.clear();
    char buffer[65536];
    // The last, short read fails but still leaves its bytes in gcount; without the second
    // condition the tail of the file would be lost.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        out.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (out.size() > rules::PathFile::kMaxBytes) return false;
    }
    return true;
}

// The number of a body named "map<n>" (no leading zero), or 0.
int pathNumberOf(const std::string& name) {
    // Four to six characters leave one to three digits, so stoi cannot overflow. "map7" gives 7,
    // while "map07" and "map1234" give 0.
    if (name.size() < 4 || name.size() > 6 || name.compare(0, 3, "map") != 0) return 0;
    if (name.find_first_not_of("0123456789", 3) != std::string::npos || name[3] == '0') return 0;
    return std::stoi(name.substr(3));
}

// The body's line as screen points; false when it is not a usable path.
bool usablePath(const rules::PathBody& body, std::vector<PathPoint>& out) {
    if (body.lineSkipped != 0 || body.line.size() < 2) return false;
    out.clear();
    for (const rules::Vec2& v : body.line) {
        if (std::fabs(v.x) > kMaxCoordinate || std::fabs(v.y) > kMaxCoordinate) return false;
        // Both coordinates are fractions of the width.
        out.push_back({v.x * kScreenWidth, v.y * kScreenWidth});
    }
    return true;
}

// Adds up the straight pieces between neighbours: (0,0), (3,4), (3,10) gives 5 + 6 = 11. Fewer
// than two points give 0.
float polylineLength(const std::vector<PathPoint>& points) {
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    }
    return length;
}

}  // namespace

bool GameData::load(const std::string& fishTypesText, const std::string& mapFishJson, std::string& error) {
    GameTexts texts;
    texts.fishTypes = fishTypesText;
    texts.mapFish = mapFishJson;
    return load(texts, error);
}

// A failed load returns before any member is touched, so data from an earlier load stays in use.
bool GameData::load(const GameTexts& texts, std::string& error) {
    std::string skipped;
    rules::FishTable table = rules::FishTable::fromText(texts.fishTypes, texts.catchTables, &skipped);
    // One bad row fails the whole load, unlike a damaged path, which is merely passed over.
    if (!skipped.empty()) {
        error = "fish tables: \"" + skipped + "\" is not a row";
        return false;
    }
    // The loop that fills types_ dereferences table.type(type) without a test and relies on this
    // check.
    for (int type = 1; type <= kFishTypes; ++type) {
        if (!table.type(type)) {
            error = "fish types: type " + std::to_string(type) + " is missing";
            return false;
        }
    }
    rules::PathFile file;
    std::string reason;
    if (!file.parse(texts.mapFish.data(), texts.mapFish.size(), &reason)) {
        error = "map-fish: " + reason;
        return false;
    }
    std::map<int, std::vector<PathPoint>> paths;
    for (const auto& [name, body] : file.bodies()) {
        const int number = pathNumberOf(name);
        if (!isGamePathNumber(number)) continue;
        std::vector<PathPoint> points;
        // A path of almost no length would have a fish expire at once. A length that is not a
        // number fails this comparison as well.
        if (usablePath(body, points) && polylineLength(points) > 1.0f) paths[number] = std::move(points);
    }
    if (paths.empty()) {
        error = "map-fish: no usable path map1-map30 or map51-map70";
        return false;
    }
    table_ = table;
    for (int type = 1; type <= kFishTypes; ++type) types_[type] = {table.type(type)->value, table.type(type)->speed};
    // Starts from empty, so that a repeated load does not add its lists to the earlier ones.
    pictures_ = {};
    for (const std::string& list : texts.pictureLists) pictures_.addText(list);
    paths_ = std::move(paths);
    lengths_.clear();
    pathNumbers_.clear();
    longestSwim_ = 0.0f;
    // Starts at type 1 because entry 0 is the zero record; its speed would win every min and
    // become the divisor below.
    float slowest = types_[1].speed;
    for (int type = 1; type <= kFishTypes; ++type) slowest = std::min(slowest, types_[type].speed);
    for (const auto& [number, points] : paths_) {
        lengths_[number] = polylineLength(points);
        pathNumbers_.push_back(number);
        // Dividing by the slowest speed bounds the swim of every type: 1600 units at a slowest
        // speed of 40 give 40 seconds.
        longestSwim_ = std::max(longestSwim_, lengths_[number] / slowest);
    }
    return true;
}

bool GameData::loadAssets(const std::string& assetsDir, const std::string& mapFishPath, std::string& error) {
    GameTexts texts;
    const std::pair<std::string, std::string*> files[] = {{assetsDir + "/data/fish-types.txt", &texts.fishTypes},
                                                          {assetsDir + "/data/catch-tables.txt", &texts.catchTables},
                                                          {mapFishPath, &texts.mapFish}};
    for (const auto& [path, out] : files) {
        if (!readFile(path, *out)) {
            error = "cannot read " + path;
            return false;
        }
    }
    // Every list of the manifest, in name order, as the client reads them.
    std::vector<std::string> lists;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and loading goes on without picture lists.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(assetsDir + "/manifest", ignored))
        if (entry.path().extension() == ".txt") lists.push_back(entry.path().string());
    // Directory iteration has no specified order, so the name order has to be made here.
    std::sort(lists.begin(), lists.end());
    for (const std::string& path : lists) {
        std::string text;
        if (readFile(path, text)) texts.pictureLists.push_back(std::move(text));
    }
    return load(texts, error);
}

// The reference points into types_, so a later load changes what it shows.
const FishTypeData& GameData::fishType(int type) const {
    static const FishTypeData none{};
    return type >= 1 && type <= kFishTypes ? types_[type] : none;
}

const std::vector<PathPoint>& GameData::path(int number) const {
    static const std::vector<PathPoint> none;
    auto it = paths_.find(number);
    return it == paths_.end() ? none : it->second;
}

float GameData::pathLength(int number) const {
    auto it = lengths_.find(number);
    return it == lengths_.end() ? 0.0f : it->second;
}

// An unknown type has speed 0 and an unknown path length 0, so both end as 0 seconds. A path of
// 1200 units at speed 60 takes 20 seconds.
float GameData::swimSeconds(int type, int pathNumber) const {
    const float speed = fishType(type).speed;
    return speed > 0.0f ? pathLength(pathNumber) / speed : 0.0f;
}

// Nothing is refused here: an unknown path passes an empty point list to routeFor, and an unknown
// type gives speed 0.
rules::FishCourseSetup GameData::courseOf(const ClientFishInfo_s& record) const {
    rules::FishCourseSetup setup;
    setup.route = rules::routeFor(path(record.pathId), record.mirror, record.offsetX, record.offsetY);
    setup.speed = fishType(record.fishType).speed;
    setup.burstPeriod = rules::burstPeriodOf(record.fishType, record.burstPeriod);
    setup.id = record.fishId;
    setup.picture = pictures_.fishSize(record.fishType);
    return setup;
}

}  // namespace server::table
