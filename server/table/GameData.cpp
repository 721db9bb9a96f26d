/*
 * Turns the fish-type text and the path JSON into tables that the table role can query. loadFiles
 * only fetches the two texts; load parses both into local variables and copies them to the members
 * once everything has passed, so a failed load leaves the earlier data as it was. Path lengths and
 * the longest swim are worked out at that moment, which leaves the queries as plain lookups. A
 * query for an unknown type or path answers with zero or an empty path instead of failing.
 */
#include "server/table/GameData.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace server::table {

namespace {

// Bounds for the files: generous for real data, small enough that a
// damaged file cannot take the process's memory.
constexpr std::size_t kMaxFileBytes = 8u << 20;
constexpr std::size_t kMaxVertices = 4096;
// Vertices are fractions of the width; a path may run off screen, but not
// this far.
constexpr double kMaxCoordinate = 8.0;
// A vertex at 0.5 lands at 400 units. With coordinates limited to 8 either way, no point lies
// further than 6400 units from the origin on either axis.
constexpr float kScreenWidth = 800.0f;

// The path numbers the game sends: those of the offline spawner as well.
bool isGamePathNumber(int number) {
    // Bodies numbered 31 to 50 or above 70 are skipped by load even when their shape is good.
    return (number >= 1 && number <= 30) || (number >= 51 && number <= 70);
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.clear();
    char buffer[65536];
    // The last block is usually short, so read() reports failure although it delivered bytes;
    // gcount() keeps them. A file of 70000 bytes gives 65536, then 4464, then nothing, which ends
    // the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        out.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (out.size() > kMaxFileBytes) return false;
    }
    return true;
}

// Each line holds type, value, swim frames, death frames and speed. The frame counts must be
// present as numbers but are not kept. Lines may come in any order, and a type given twice takes
// its last line.
bool parseFishTypes(const std::string& text, std::array<FishTypeData, GameData::kFishTypes + 1>& types,
                    std::string& error) {
    std::array<bool, GameData::kFishTypes + 1> seen{};
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // The carriage return counts as blank, so an empty line in a file with Windows line ends
        // is skipped and not reported as malformed.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        long type = 0, value = 0, swimFrames = 0, deathFrames = 0;
        double speed = 0.0;
        // A speed of zero has to be refused here, because load later divides path lengths by the
        // slowest speed.
        if (!(fields >> type >> value >> swimFrames >> deathFrames >> speed) || type < 1 ||
            type > GameData::kFishTypes || value < 0 || value > 65535 || !(speed > 0.0) || speed > 10000.0) {
            error = "fish types: line " + std::to_string(lineNumber) + " is not a fish type";
            return false;
        }
        types[type] = {static_cast<int>(value), static_cast<float>(speed)};
        seen[type] = true;
    }
    // A gap fails the whole load: load takes the minimum over all types, and a type left at speed
    // 0 would make it zero.
    for (int type = 1; type <= GameData::kFishTypes; ++type) {
        if (!seen[type]) {
            error = "fish types: type " + std::to_string(type) + " is missing";
            return false;
        }
    }
    return true;
}

// The vertices of the first shape of a body, as screen points; false when
// the body is not a usable path.
bool readPath(const rapidjson::Value& body, std::vector<PathPoint>& out) {
    if (!body.IsObject()) return false;
    const auto shapes = body.FindMember("shapes");
    if (shapes == body.MemberEnd() || !shapes->value.IsArray() || shapes->value.Empty()) return false;
    const rapidjson::Value& shape = shapes->value[0];
    if (!shape.IsObject()) return false;
    const auto vertices = shape.FindMember("vertices");
    if (vertices == shape.MemberEnd() || !vertices->value.IsArray()) return false;
    const auto& list = vertices->value;
    // Fewer than two vertices make no segment to swim along.
    if (list.Size() < 2 || list.Size() > kMaxVertices) return false;
    // On a false return after this point out may hold some of the points, so the caller must
    // discard it.
    out.clear();
    for (const auto& vertex : list.GetArray()) {
        if (!vertex.IsObject()) return false;
        const auto x = vertex.FindMember("x");
        const auto y = vertex.FindMember("y");
        if (x == vertex.MemberEnd() || y == vertex.MemberEnd() || !x->value.IsNumber() || !y->value.IsNumber()) {
            return false;
        }
        const double vx = x->value.GetDouble();
        const double vy = y->value.GetDouble();
        if (!std::isfinite(vx) || !std::isfinite(vy) || std::fabs(vx) > kMaxCoordinate ||
            std::fabs(vy) > kMaxCoordinate) {
            return false;
        }
        // Both coordinates are fractions of the width.
        out.push_back({static_cast<float>(vx) * kScreenWidth, static_cast<float>(vy) * kScreenWidth});
    }
    return true;
}

// Sums the straight segments without joining the last point to the first. The points (0,0),
// (400,0), (400,300) give 700; a single point gives 0.
float polylineLength(const std::vector<PathPoint>& points) {
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    }
    return length;
}

}  // namespace

bool GameData::load(const std::string& fishTypesText, const std::string& mapFishJson, std::string& error) {
    std::array<FishTypeData, kFishTypes + 1> types{};
    if (!parseFishTypes(fishTypesText, types, error)) return false;
    if (mapFishJson.size() > kMaxFileBytes) {
        error = "map-fish: too large";
        return false;
    }
    rapidjson::Document document;
    document.Parse<rapidjson::kParseDefaultFlags>(mapFishJson.data(), mapFishJson.size());
    if (document.HasParseError()) {
        error = std::string("map-fish: ") + rapidjson::GetParseError_En(document.GetParseError()) + " at " +
                std::to_string(document.GetErrorOffset());
        return false;
    }
    std::map<int, std::vector<PathPoint>> paths;
    // A root or "rigidBodies" of the wrong kind is not reported separately: it leaves paths empty
    // and ends in the "no usable path" error below.
    if (document.IsObject()) {
        const auto bodies = document.FindMember("rigidBodies");
        if (bodies != document.MemberEnd() && bodies->value.IsArray()) {
            for (const auto& body : bodies->value.GetArray()) {
                if (!body.IsObject()) continue;
                const auto name = body.FindMember("name");
                if (name == body.MemberEnd() || !name->value.IsString()) continue;
                const std::string text(name->value.GetString(), name->value.GetStringLength());
                // Accepts "map" followed by one to three digits, so the stoi below can neither
                // throw nor overflow. "map7" passes; "map07" is refused for its leading zero,
                // which leaves one spelling for each number.
                if (text.size() < 4 || text.size() > 6 || text.compare(0, 3, "map") != 0) continue;
                if (text.find_first_not_of("0123456789", 3) != std::string::npos || text[3] == '0') continue;
                const int number = std::stoi(text.substr(3));
                // The client takes the first body of a name.
                if (!isGamePathNumber(number) || paths.count(number)) continue;
                std::vector<PathPoint> points;
                // A damaged shape, or one whose points nearly coincide, costs only this path and
                // not the load.
                if (readPath(body, points) && polylineLength(points) > 1.0f) paths[number] = std::move(points);
            }
        }
    }
    if (paths.empty()) {
        error = "map-fish: no usable path map1-map30 or map51-map70";
        return false;
    }
    // Nothing below can be refused, so the members change together. The derived tables are emptied
    // first, or a second load would keep numbers from the previous file.
    types_ = types;
    paths_ = std::move(paths);
    lengths_.clear();
    pathNumbers_.clear();
    longestSwim_ = 0.0f;
    // Every type has a positive speed by now, so the division below is sound. A longest path of
    // 1200 units and a slowest speed of 40 give a longest swim of 30 seconds.
    float slowest = types_[1].speed;
    for (int type = 1; type <= kFishTypes; ++type) slowest = std::min(slowest, types_[type].speed);
    // The map iterates by ascending number, which is what puts pathNumbers_ in order.
    for (const auto& [number, points] : paths_) {
        lengths_[number] = polylineLength(points);
        pathNumbers_.push_back(number);
        longestSwim_ = std::max(longestSwim_, lengths_[number] / slowest);
    }
    return true;
}

bool GameData::loadFiles(const std::string& fishTypesPath, const std::string& mapFishPath, std::string& error) {
    std::string fishTypes, mapFish;
    if (!readFile(fishTypesPath, fishTypes)) {
        error = "cannot read " + fishTypesPath;
        return false;
    }
    if (!readFile(mapFishPath, mapFish)) {
        error = "cannot read " + mapFishPath;
        return false;
    }
    return load(fishTypes, mapFish, error);
}

// The fallback is static because a reference to it is returned and must outlive the call.
const FishTypeData& GameData::fishType(int type) const {
    static const FishTypeData none{};
    return type >= 1 && type <= kFishTypes ? types_[type] : none;
}

// The reference refers into paths_, so it must not be kept across another successful load, which
// replaces the map.
const std::vector<PathPoint>& GameData::path(int number) const {
    static const std::vector<PathPoint> none;
    auto it = paths_.find(number);
    return it == paths_.end() ? none : it->second;
}

float GameData::pathLength(int number) const {
    auto it = lengths_.find(number);
    return it == lengths_.end() ? 0.0f : it->second;
}

// Zero means an unknown type or path, not an instant swim. A path of 900 units at speed 60 takes
// 15 seconds.
float GameData::swimSeconds(int type, int pathNumber) const {
    const float speed = fishType(type).speed;
    return speed > 0.0f ? pathLength(pathNumber) / speed : 0.0f;
}

}  // namespace server::table
