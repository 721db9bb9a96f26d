/*
 * Builds small JSON records of screen nodes by hand, reads them with layoutcheck::parseRecord and
 * checks which rules layoutcheck::checkRecord finds broken. The helpers node and record write the
 * JSON, and rulesBroken runs both calls and returns just the rule names, so a table row needs only
 * its nodes and the list expected. Further tests cover the contrast formula, the wording of a
 * violation, and what the parser must refuse or accept.
 */
#include "app/layoutcheck/LayoutCheck.h"

#include <gtest/gtest.h>

namespace {

// One node of a hand-made record; `more` is the rest of its fields.
std::string node(int id, const char* parent, const char* kind, const char* text, const char* rect,
                 const char* more = "") {
    // parent goes in as raw JSON, so it is the word null or a bare number, while kind and text get
    // their JSON quotes here. Nothing is escaped: a text with a line break must be passed with the
    // backslash already written out.
    std::string n = "{\"id\": " + std::to_string(id) + ", \"parent\": " + parent + ", \"kind\": \"" + kind +
                    "\", \"picture\": null, \"text\": ";
    n += text == nullptr ? std::string("null") : "\"" + std::string(text) + "\"";
    // more must begin with a comma, since it follows touch directly.
    return n + ", \"rect\": " + rect + ", \"touch\": false" + more + "}";
}

std::string record(const std::vector<std::string>& nodes) {
    std::string r = "[\n";
    for (std::size_t i = 0; i < nodes.size(); ++i) r += nodes[i] + (i + 1 < nodes.size() ? ",\n" : "\n");
    return r + "]\n";
}

std::vector<std::string> rulesBroken(const std::string& json) {
    std::vector<layoutcheck::RecordNode> parsed;
    std::string error;
    // A record that fails to parse is reported with its text, so a typing mistake in a table row
    // does not pass as a row that breaks no rule.
    EXPECT_TRUE(layoutcheck::parseRecord(json, parsed, error)) << error << "\n" << json;
    std::vector<std::string> rules;
    for (const layoutcheck::Violation& v : layoutcheck::checkRecord(parsed)) rules.push_back(v.rule);
    return rules;
}

// These must match Violation::rule letter for letter, because the tables compare whole strings.
const char* const kOver = "text over text";
const char* const kOffScreen = "off the screen";
const char* const kOutOfBox = "out of its box";
const char* const kUnreadable = "unreadable typed text";
const char* const kBlank = "button shows nothing";

struct Case {
    const char* what;
    std::vector<std::string> nodes;
    std::vector<std::string> broken;
};

// Several rows differ by one small change that flips the result. Labels spanning 10 to 110 and 60
// to 160 overlap, while 10 to 110 beside 110 to 210 only share an edge and pass. FRIENDS passes
// because the plate over it, 540 to 620, hides it completely; a label from 500 to 600 sticks out
// by 40 and is reported. Two digits may overlap, here from 28 to 30, because their art is digit.
TEST(LayoutCheck, EachRuleFailsWhereItIsBrokenAndHoldsWhereItIsNot) {
    // A parent counts as a box here through its panel art: a label from 380 to 440 breaks the rule
    // in a panel ending at 400, and passes in the same sprite without art.
    const char* box = ", \"art\": \"panel\"";
    // In the nearest-box row the search from node 3 passes the plain node 2 and stops at node 1,
    // which spans 100 to 200. The label at 250 lies outside it, though well inside node 0. For
    // typed text the colours decide, even with no text yet: by the WCAG formula white on 240 grey
    // gives about 1.1, white on 200 grey about 1.7 and black on 240 grey about 18.
    const Case cases[] = {
        {"two labels apart", {node(0, "null", "label", "Name", "[10, 10, 100, 20]"),
                              node(1, "null", "label", "Level", "[10, 40, 100, 20]")}, {}},
        {"two labels over each other", {node(0, "null", "label", "Name", "[10, 10, 100, 20]"),
                                        node(1, "null", "label", "Level", "[60, 20, 100, 20]")}, {kOver}},
        {"a label wholly under a plate drawn after it",
         {node(0, "null", "sprite", "FRIENDS", "[540, 0, 80, 80]", ", \"art\": \"button\", \"text_rect\": [550, 34, 60, 14]"),
          node(1, "null", "sprite", "MORE", "[540, 0, 80, 80]", ", \"art\": \"button\", \"text_rect\": [557, 34, 46, 14]")}, {}},
        {"a label partly under a plate drawn after it",
         {node(0, "null", "label", "Name", "[500, 30, 100, 20]"),
          node(1, "null", "sprite", "MORE", "[540, 0, 80, 80]", ", \"art\": \"button\", \"text_rect\": [557, 34, 46, 14]")}, {kOver}},
        {"labels that only touch", {node(0, "null", "label", "Name", "[10, 10, 100, 20]"),
                                    node(1, "null", "label", "Level", "[110, 10, 100, 20]")}, {}},
        {"a picture's word under a label",
         {node(0, "null", "sprite", "BUY", "[0, 0, 150, 50]", ", \"art\": \"button\", \"text_rect\": [50, 15, 50, 20]"),
          node(1, "0", "label", "300 Upgrade", "[20, 15, 110, 20]")}, {kOver}},
        {"a label beside a picture's word, on the picture",
         {node(0, "null", "sprite", "SHOP", "[0, 0, 700, 420]", ", \"art\": \"panel\", \"text_rect\": [300, 380, 90, 28]"),
          node(1, "0", "label", "Gold", "[20, 20, 100, 20]")}, {}},
        {"a label on a blank plate",
         {node(0, "null", "sprite", nullptr, "[0, 0, 150, 50]", ", \"art\": \"button\""),
          node(1, "0", "label", "Leave", "[40, 15, 60, 20]")}, {}},
        {"digits of one number side by side",
         {node(0, "null", "sprite", nullptr, "[0, 0, 100, 30]"),
          node(1, "0", "sprite", "1", "[10, 5, 20, 28]", ", \"art\": \"digit\""),
          node(2, "0", "sprite", "2", "[28, 5, 20, 28]", ", \"art\": \"digit\"")}, {}},
        {"a label leaving the screen", {node(0, "null", "label", "Gold", "[760, 10, 60, 20]")}, {kOffScreen}},
        {"a label below the screen", {node(0, "null", "label", "Gold", "[10, -5, 60, 20]")}, {kOffScreen}},
        {"a label inside its box", {node(0, "null", "sprite", nullptr, "[100, 100, 300, 200]", box),
                                    node(1, "0", "label", "Gold", "[120, 120, 60, 20]")}, {}},
        {"a label leaving its box", {node(0, "null", "sprite", nullptr, "[100, 100, 300, 200]", box),
                                     node(1, "0", "label", "Gold", "[380, 120, 60, 20]")}, {kOutOfBox}},
        {"a label leaving a plain parent", {node(0, "null", "sprite", nullptr, "[100, 100, 300, 200]"),
                                            node(1, "0", "label", "Gold", "[380, 120, 60, 20]")}, {}},
        {"the nearest box counts",
         {node(0, "null", "sprite", nullptr, "[0, 0, 800, 480]", box),
          node(1, "0", "sprite", nullptr, "[100, 100, 100, 40]", box),
          node(2, "1", "sprite", nullptr, "[100, 100, 300, 40]"),
          node(3, "2", "label", "Gold", "[250, 110, 60, 20]")}, {kOutOfBox}},
        {"white typed on light grey",
         {node(0, "null", "editbox", "guest", "[100, 100, 300, 40]",
               ", \"text_color\": [255, 255, 255], \"field_color\": [240, 240, 240]")}, {kUnreadable}},
        {"black typed on light grey",
         {node(0, "null", "editbox", "guest", "[100, 100, 300, 40]",
               ", \"text_color\": [0, 0, 0], \"field_color\": [240, 240, 240]")}, {}},
        {"an empty box's typed colour counts too",
         {node(0, "null", "editbox", nullptr, "[100, 100, 300, 40]",
               ", \"text_color\": [255, 255, 255], \"field_color\": [200, 200, 200]")}, {kUnreadable}},
    };
    for (const Case& c : cases) EXPECT_EQ(rulesBroken(record(c.nodes)), c.broken) << c.what;
}

TEST(LayoutCheck, EveryTouchableButtonShowsAWordOrAPicture) {
    const std::string touch = ", \"touch\": true";
    // The node is number 0 with no parent, so it must come first in a record, and its labels name
    // 0 as their parent. A null picture or text is written as JSON null, but a null art leaves the
    // field out altogether.
    auto button = [&](const char* picture, const char* art, const char* text) {
        std::string n = "{\"id\": 0, \"parent\": null, \"kind\": \"sprite\", \"picture\": ";
        n += picture == nullptr ? std::string("null") : "\"" + std::string(picture) + "\"";
        n += ", \"text\": ";
        n += text == nullptr ? std::string("null") : "\"" + std::string(text) + "\"";
        n += ", \"rect\": [10, 10, 100, 40]";
        if (art != nullptr) n += ", \"art\": \"" + std::string(art) + "\"";
        return n + ", \"touch\": true}";
    };
    // Plates with button, tab or panel art need a word, their own or that of a label below them,
    // even two levels down. Chest art, or a picture with no art field, counts as showing something
    // by itself. The mesh, the layer and the plate that takes no touches are exempt.
    const Case cases[] = {
        {"a worded plate", {button("ok.png", "button", "OK")}, {}},
        {"a blank plate", {button("plate.png", "button", nullptr)}, {kBlank}},
        {"a blank plate with a label", {button("plate.png", "button", nullptr),
                                        node(1, "0", "label", "Leave", "[20, 20, 60, 20]")}, {}},
        {"a blank plate with a label further down",
         {button("plate.png", "tab", nullptr), node(1, "0", "sprite", nullptr, "[20, 20, 60, 20]"),
          node(2, "1", "label", "Leave", "[20, 20, 60, 20]")}, {}},
        {"an icon", {button("chest.png", "chest", nullptr)}, {}},
        {"a picture the art table does not know", {button("photo.png", nullptr, nullptr)}, {}},
        {"an empty panel that takes taps", {button("box.png", "panel", nullptr)}, {kBlank}},
        {"no picture at all", {button(nullptr, nullptr, nullptr)}, {kBlank}},
        {"rippling water that takes touches",
         {"{\"id\": 0, \"parent\": null, \"kind\": \"mesh\", \"picture\": null, \"text\": null, "
          "\"rect\": [0, 0, 800, 480], \"touch\": true}"}, {}},
        {"a colour layer catching taps",
         {"{\"id\": 0, \"parent\": null, \"kind\": \"layer\", \"picture\": null, \"text\": null, "
          "\"rect\": [0, 0, 800, 480], \"touch\": true}"}, {}},
        {"a blank plate that takes no taps", {node(0, "null", "sprite", nullptr, "[10, 10, 100, 40]",
                                                   ", \"art\": \"button\"")}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(rulesBroken(record(c.nodes)), c.broken) << c.what;
}

TEST(LayoutCheck, ContrastIsTheWcagRatio) {
    // Black has luminance 0 and white 1, so the ratio is (1 + 0.05) / (0 + 0.05) = 21, the largest
    // there is.
    EXPECT_NEAR(layoutcheck::contrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
    EXPECT_NEAR(layoutcheck::contrastRatio({255, 255, 255}, {255, 255, 255}), 1.0, 1e-9);
    // Mid grey on white: the web's own worked example.
    EXPECT_NEAR(layoutcheck::contrastRatio({118, 118, 118}, {255, 255, 255}), 4.54, 0.01);
}

TEST(LayoutCheck, AViolationNamesItsNodesAndTexts) {
    std::vector<layoutcheck::RecordNode> parsed;
    std::string error;
    ASSERT_TRUE(layoutcheck::parseRecord(record({node(0, "null", "label", "Name", "[10, 10, 100, 20]"),
                                                 node(1, "null", "label", "Level", "[60, 20, 100, 20]")}),
                                         parsed, error));
    const std::vector<layoutcheck::Violation> found = layoutcheck::checkRecord(parsed);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].what, "#0 \"Name\" and #1 \"Level\"");

    // Each violation stays one line of output, whatever the texts hold.
    ASSERT_TRUE(layoutcheck::parseRecord(record({node(0, "null", "label", "Send\\nto", "[10, 10, 100, 20]"),
                                                 node(1, "null", "label", "Level", "[60, 20, 100, 20]")}),
                                         parsed, error));
    // The parser turns the JSON escape into a real line break, and the message writes it as
    // backslash and n again. at throws on an empty list, so a missing violation fails the test
    // instead of reading past the end.
    EXPECT_EQ(layoutcheck::checkRecord(parsed).at(0).what, "#0 \"Send\\nto\" and #1 \"Level\"");
}

TEST(LayoutCheck, ARecordThatIsNotOneIsRefusedWithWhy) {
    // After the wrong top-level shapes come an id of 3 on the first node, a node that is its own
    // parent, a parent that does not exist, a rect of three numbers, a cycle, an array left open
    // and arrays nested many levels deep.
    const char* const broken[] = {
        "",
        "{}",
        "[1]",
        "[{\"id\": 3, \"parent\": null, \"kind\": \"label\", \"rect\": [0, 0, 1, 1]}]",
        "[{\"id\": 0, \"parent\": 0, \"kind\": \"label\", \"rect\": [0, 0, 1, 1]}]",
        "[{\"id\": 0, \"parent\": 7, \"kind\": \"label\", \"rect\": [0, 0, 1, 1]}]",
        "[{\"id\": 0, \"parent\": null, \"kind\": \"label\", \"rect\": [0, 0, 1]}]",
        // Two nodes, each the other's parent: a cycle.
        ("[{\"id\": 0, \"parent\": 1, \"kind\": \"label\", \"rect\": [0, 0, 1, 1]}, "
         "{\"id\": 1, \"parent\": 0, \"kind\": \"label\", \"rect\": [0, 0, 1, 1]}]"),
        "[{\"id\": 0, \"parent\": null, \"kind\": \"label\", \"rect\": [0, 0, 1, 1]}",
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
    };
    for (const char* text : broken) {
        std::vector<layoutcheck::RecordNode> parsed;
        std::string error;
        EXPECT_FALSE(layoutcheck::parseRecord(text, parsed, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        // The array left open holds one complete node, and even that must not be left behind.
        EXPECT_TRUE(parsed.empty()) << text;
    }
}

TEST(LayoutCheck, UnknownFieldsAreSkippedAndEscapesRead) {
    std::vector<layoutcheck::RecordNode> parsed;
    std::string error;
    // future holds an object with an array inside, so skipping it means reading past a whole
    // nested value.
    ASSERT_TRUE(layoutcheck::parseRecord(
        "[{\"id\": 0, \"parent\": null, \"kind\": \"label\", \"picture\": null, \"text\": \"Caf\\u00e9 \\\"1\\\"\", "
        "\"rect\": [1.5, 2, 3, 4e1], \"touch\": true, \"future\": {\"a\": [1, 2]}}]",
        parsed, error))
        << error;
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].text, "Caf\xc3\xa9 \"1\"");
    EXPECT_FLOAT_EQ(parsed[0].rect.x, 1.5f);
    EXPECT_FLOAT_EQ(parsed[0].rect.h, 40.f);
    EXPECT_TRUE(parsed[0].touch);
}

}  // namespace
