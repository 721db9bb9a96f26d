/*
 * Checks that typed text and placeholder stand out against the text field pictures. The field
 * colours are read from the art recipes rather than repeated here, so a newly drawn field is
 * covered without a change to the test. Each colour then goes through luminance and contrast, and
 * the ratio must reach 4.5.
 */
#include "kit/TextEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/ProjectPaths.h"

namespace {

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const engine::Color3& c) {
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(const engine::Color3& a, const engine::Color3& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    // A character other than a space was found above, so the search from the end finds one too.
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The colour of every picture the art recipes draw as a text field.
std::map<std::string, engine::Color3> fieldPictureColours() {
    std::ifstream in(testsupport::projectAssetsDir() + "/art/recipes.txt");
    std::map<std::string, engine::Color3> fields;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(trim(cell));
        // Only rows whose third cell is "field" and whose fourth has the seven characters of a
        // '#rrggbb' colour are kept.
        if (cells.size() < 4 || cells[2] != "field" || cells[3].size() != 7) continue;
        const unsigned long rgb = std::stoul(cells[3].substr(1), nullptr, 16);
        // Each cast keeps the lowest byte: for f0a010, shifting by 8 leaves f0a0, and the cast
        // keeps a0 for green.
        fields[cells[0]] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
    }
    return fields;
}

TEST(TextEntryTest, TypedTextAndPlaceholderReadOnEveryFieldPicture) {
    const auto fields = fieldPictureColours();
    // A recipe file that cannot be opened also gives an empty map, and the loop below would then
    // pass without checking anything.
    ASSERT_FALSE(fields.empty()) << "the recipes name no field picture";
    for (const auto& [name, colour] : fields) {
        EXPECT_GE(contrast(kit::kFieldTextColor, colour), 4.5) << name;
        EXPECT_GE(contrast(kit::kFieldPlaceholderColor, colour), 4.5) << name;
    }
}

TEST(TextEntryTest, ContrastMatchesTheKnownExtremes) {
    EXPECT_NEAR(contrast(engine::colors::kWhite, engine::colors::kBlack), 21.0, 1e-9);
    EXPECT_NEAR(contrast(engine::colors::kWhite, {240, 240, 240}), 1.14, 0.01) << "the fault this mends";
}

}  // namespace
