// The game data the table role reads from shared files: the fish types
// (value and speed, from "fish-types.txt") and the fish paths (the bodies
// "map%d" of the path file "map-fish"), from which it knows which path
// numbers exist and how long a fish lives. Loaded once at start; both
// files are outside input and are read with every size checked.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace server::table {

struct FishTypeData {
    int value = 0;
    float speed = 0.0f;  // design units per second
};

struct PathPoint {
    float x = 0.0f;
    float y = 0.0f;
};

class GameData {
public:
    static constexpr int kFishTypes = 20;

    // Reads both texts. False, with a reason in error, when a fish type is
    // missing or malformed or no usable path exists; paths that are damaged
    // are left out.
    bool load(const std::string& fishTypesText, const std::string& mapFishJson, std::string& error);
    // The same from the two files.
    bool loadFiles(const std::string& fishTypesPath, const std::string& mapFishPath, std::string& error);

    // Type 1-20; a zero record for any other.
    const FishTypeData& fishType(int type) const;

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

private:
    std::array<FishTypeData, kFishTypes + 1> types_{};
    std::map<int, std::vector<PathPoint>> paths_;
    std::map<int, float> lengths_;
    std::vector<int> pathNumbers_;
    float longestSwim_ = 0.0f;
};

}  // namespace server::table
