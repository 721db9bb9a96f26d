/*
 * Feeds small JSON documents to the path parser and checks the bodies it returns, how many entries
 * it skipped, and the error text when it refuses a document. Bad entries inside a sound document
 * are only counted, while a damaged, too deep or too large document fails as a whole and leaves no
 * bodies.
 */
#include "rules/PathFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathFile, KeepsTheFirstBodyOfANameAndItsValidVertices) {
    rules::PathFile file;
    // The string "1" is not a number, so map1 keeps two of three points. In tri the entry 7 is
    // skipped but its list still counts as a polygon, and the second map1 and the numeric name add
    // no body.
    const std::string text = R"({"rigidBodies":[
        {"name":"map1","shapes":[{"vertices":[{"x":0,"y":0},{"x":"1","y":0},{"x":0.5,"y":0.25}]}]},
        {"name":"tri","polygons":[[{"x":0,"y":0},{"x":1,"y":0}],[7]]},
        {"name":"map1","shapes":[{"vertices":[{"x":9,"y":9}]}]},
        {"name":3}]})";
    ASSERT_TRUE(file.parse(text.data(), text.size()));
    const rules::PathBody* line = file.body("map1");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->line, (std::vector<rules::Vec2>{{0, 0}, {0.5f, 0.25f}}));
    EXPECT_EQ(line->lineSkipped, 1u);
    const rules::PathBody* tri = file.body("tri");
    ASSERT_NE(tri, nullptr);
    EXPECT_FALSE(tri->hasShape);
    ASSERT_EQ(tri->polygons.size(), 2u);
    EXPECT_EQ(tri->polygonSkipped, 1u);
    EXPECT_EQ(file.bodies().size(), 2u);
}

TEST(PathFile, RefusesWhatIsNotAPathDocumentWithAReason) {
    struct Case {
        std::string text;
        const char* reason;
    } cases[] = {
        {R"({"rigidBodies":[{"name":"a","shapes":[{"vertices":[{"x":0,)", "damaged"},
        {std::string(5000, '[') + std::string(5000, ']'), "deeper"},
        {std::string(rules::PathFile::kMaxBytes + 1, ' '), "larger"},
    };
    for (const Case& c : cases) {
        rules::PathFile file;
        std::string error;
        EXPECT_FALSE(file.parse(c.text.data(), c.text.size(), &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(file.bodies().empty());
    }
}

TEST(PathFile, AnOversizedVertexListGivesNoPoints) {
    std::string list;
    // The loop runs to kMaxVertices inclusive, so the list is exactly one vertex over the limit.
    for (std::size_t i = 0; i <= rules::PathFile::kMaxVertices; ++i) list += std::string(i ? "," : "") + R"({"x":0,"y":0})";
    const std::string text = R"({"rigidBodies":[{"name":"a","shapes":[{"vertices":[)" + list + "]}]}]}";
    rules::PathFile file;
    ASSERT_TRUE(file.parse(text.data(), text.size()));
    EXPECT_TRUE(file.body("a")->line.empty());
    EXPECT_EQ(file.body("a")->lineSkipped, rules::PathFile::kMaxVertices + 1);
}

}  // namespace
