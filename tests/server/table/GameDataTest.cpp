/*
 * Loads fish types and swim paths and checks the numbers derived from them, then feeds the loader
 * damaged text. Loading takes both texts at once and reports failure through its return value and
 * an error string.
 */
#include <gtest/gtest.h>

#include "tests/server/table/TableWorld.h"

namespace tabletest {
namespace {

TEST(GameData, KeepsOnlyTheUsablePathsTheGameNumbers) {
    const GameData data = loadGameData();
    EXPECT_EQ(data.pathNumbers(), (std::vector<int>{1, 52}));
    // The first body of a name wins; coordinates are fractions of the width.
    ASSERT_EQ(data.path(1).size(), 3u);
    // Both axes scale by the width of 800: x -0.1 becomes -80 and y 0.3 becomes 240.
    EXPECT_FLOAT_EQ(data.path(1)[0].x, -80.0f);
    EXPECT_FLOAT_EQ(data.path(1)[0].y, 240.0f);
    EXPECT_FLOAT_EQ(data.pathLength(1), 960.0f);
    EXPECT_FLOAT_EQ(data.pathLength(52), 640.0f);
    EXPECT_FALSE(data.hasPath(40));
    EXPECT_FALSE(data.hasPath(3));
    EXPECT_FALSE(data.hasPath(4));
    // Type 11 swims at 40 units a second.
    EXPECT_FLOAT_EQ(data.swimSeconds(11, 1), 24.0f);
    // Path 1 is 960 long, so at 40 units a second it takes 24 seconds, and no other pairing of
    // type and path takes longer.
    EXPECT_FLOAT_EQ(data.longestSwimSeconds(), 24.0f);
    EXPECT_EQ(data.fishType(20).value, 280);
    // Types end at 20; asking for 21 gives an entry of speed 0.
    EXPECT_EQ(data.fishType(21).speed, 0.0f);
}

TEST(GameData, RefusesDamagedFiles) {
    const std::string types = readAssetFile("data/fish-types.txt");
    const std::string onePath = R"({"rigidBodies":[{"name":"map2","shapes":[{"vertices":[{"x":0,"y":0},{"x":1,"y":0}]}]}]})";
    struct Case {
        const char* what;
        std::string types;
        std::string paths;
    };
    // Each case damages one of the two texts and leaves the other good, so a refusal can only come
    // from that damage.
    const std::vector<Case> cases = {
        {"not JSON", types, "{\"rigidBodies\":["},
        {"no bodies", types, "{\"other\":1}"},
        {"bodies not a list", types, "{\"rigidBodies\":{}}"},
        {"no usable body", types, R"({"rigidBodies":[{"name":"map2","shapes":[{"vertices":[{"x":0}]}]}]})"},
        {"a fish type missing", "1 1 12 6 110\n", onePath},
        {"a fish type of no speed", types + "\n7 20 12 4 0\n", onePath},
        {"a fish type out of range", types + "\n21 1 1 1 10\n", onePath},
    };
    for (const Case& c : cases) {
        // A new object for each case keeps an earlier load from affecting the next.
        GameData data;
        std::string error;
        EXPECT_FALSE(data.load(c.types, c.paths, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    GameData good;
    std::string error;
    // The undamaged pair must load, or the refusals above would prove nothing.
    EXPECT_TRUE(good.load(types, onePath, error)) << error;
}

}  // namespace
}  // namespace tabletest
