/*
 * Feeds outline documents to the shared parser and reads them back by body name, as open lines or
 * as polygons. The inputs are small texts written here, damaged ones, and the shipped path file
 * the fish tables use. Parsing replaces the one current document, and each lookup reads whatever
 * was parsed last.
 */
#include "play/JsonParser.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Files.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Point;

class Outlines : public testsupport::EngineTest {
protected:
    // The parser is a single shared instance, so its cached file and document would otherwise
    // carry over into the next test.
    void TearDown() override {
        parser.clearCache();
        EngineTest::TearDown();
    }
    bool parse(const std::string& text) { return parser.parse(text.data(), text.size()); }
    // The line printed while `run` runs.
    template <class F>
    std::string output(F run) {
        testing::internal::CaptureStdout();
        run();
        return testing::internal::GetCapturedStdout();
    }
    JsonParser& parser = JsonParser::getInstance();
};

TEST_F(Outlines, ShapeVerticesScaleByTheWidthAndPolygonsComeReversed) {
    ASSERT_TRUE(parse(R"({"rigidBodies":[
        {"name":"line","shapes":[{"vertices":[{"x":0,"y":0},{"x":0.5,"y":0.25},{"x":1,"y":0}]}]},
        {"name":"tri","polygons":[[{"x":0,"y":0},{"x":1,"y":0},{"x":0,"y":1}]]},
        {"name":"line","shapes":[{"vertices":[{"x":9,"y":9}]}]}]})"));
    // Both axes scale by the width: (0.5, 0.25) becomes (400, 200) with 800, not 120 from the
    // height. The second body named "line" is not used; the first match wins.
    EXPECT_EQ(parser.bodyLineFormJson({800, 480}, {0, 0}, "line"),
              (std::vector<Point>{{0, 0}, {400, 200}, {800, 0}}));
    const auto polygons = parser.bodyFormJson({100, 50}, {0.5f, 0.5f}, 2.f, "tri");
    ASSERT_EQ(polygons.size(), 1u);
    // The anchor is taken off before the factor 2 is applied: (0, 1) gives x = (0 - 50) * 2 = -100
    // and y = (100 - 25) * 2 = 150. It was the last vertex and comes first here.
    EXPECT_EQ(polygons[0], (std::vector<Point>{{-100, 150}, {100, -50}, {-100, -50}}));
}

TEST_F(Outlines, DamagedInputGivesALineAndNoPoints) {
    // Nesting this deep must be refused with a message; a parser that recursed without a limit
    // could run out of stack.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    struct Case {
        std::string text;
        std::string body;
        std::string line;
        std::size_t points;
    } cases[] = {
        {R"({"rigidBodies":[{"name":"a","shapes":[{"vertices":[{"x":0,)", "a", "damaged", 0},
        {R"({"rigidBodies":[{"name":"a","shapes":[]}]})", "a", "no shape", 0},
        {R"({"rigidBodies":[{"name":"a"}]})", "b", "not found", 0},
        {deep, "a", "deeper", 0},
        {R"({"rigidBodies":{"name":"a"}})", "a", "not found", 0},
        // Vertices that are not objects of numbers are skipped, the rest kept.
        {R"({"rigidBodies":[{"name":"a","shapes":[{"vertices":[{"x":"1","y":0},7,{"x":0.5,"y":0.5},{"x":1}]}]}]})",
         "a", "skipped 3", 1},
    };
    for (const Case& c : cases) {
        // Parse and lookup are captured together, since the message may come from either. In the
        // last case the text "1", the bare 7 and the vertex without y make the three skipped.
        const std::string printed = output([&] {
            parse(c.text);
            EXPECT_EQ(parser.bodyLineFormJson({800, 480}, {0, 0}, c.body).size(), c.points) << c.text.substr(0, 60);
        });
        EXPECT_NE(printed.find(c.line), std::string::npos) << printed;
    }
}

TEST_F(Outlines, ShippedPathFileHoldsEveryPathTheTablesUseStartingAndEndingOffScreen) {
    ASSERT_TRUE(parser.parseJsonFile("map-fish"));
    // Numbers 31 to 50 are left out on purpose of the check, giving fifty paths in all.
    std::vector<int> numbers;
    for (int n = 1; n <= 30; ++n) numbers.push_back(n);
    for (int n = 51; n <= 70; ++n) numbers.push_back(n);
    // A point exactly on the border counts as on screen, so path ends must lie strictly outside.
    auto offScreen = [](const Point& p) { return p.x < 0 || p.x > 800 || p.y < 0 || p.y > 480; };
    for (int n : numbers) {
        const auto path = parser.bodyLineFormJson({800, 480}, {0, 0}, "map" + std::to_string(n));
        ASSERT_GE(path.size(), 3u) << n;
        EXPECT_TRUE(offScreen(path.front())) << n;
        EXPECT_TRUE(offScreen(path.back())) << n;
        bool crosses = false;
        for (const Point& p : path) crosses = crosses || !offScreen(p);
        EXPECT_TRUE(crosses) << n;
    }
}

TEST_F(Outlines, TheFileIsParsedOnceForEveryTableThatOpens) {
    ASSERT_TRUE(parser.parseJsonFile("map-fish"));
    const auto first = parser.bodyLineFormJson({800, 480}, {0, 0}, "map1");
    ASSERT_TRUE(parse("{}"));  // a later parse replaces the document...
    EXPECT_TRUE(parser.bodyLineFormJson({800, 480}, {0, 0}, "map1").empty());
    ASSERT_TRUE(parser.parseJsonFile("map-fish"));  // ...and the file comes back
    // Asking again while the file is already current must succeed and leave the same points.
    ASSERT_TRUE(parser.parseJsonFile("map-fish"));
    EXPECT_EQ(parser.bodyLineFormJson({800, 480}, {0, 0}, "map1"), first);
}

}  // namespace
