/*
 * Checks the bitmap fonts drawn from the art table from three sides: the table's rows against the
 * font names quoted in the game's sources, the written files against the engine's own parser, and
 * the pixels of a drawn label against the fill colour it should have. The fonts are drawn once for
 * the suite into a temporary folder, which the fixture puts on the engine's search path before
 * each of its tests. One more test gives the table parser damaged rows and needs no drawing.
 */
#include "app/artgen/Fonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/BitmapFont.h"
#include "engine/Files.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/MediaBackend.h"
#include "engine/Scene.h"
#include "engine/sdl/SdlHost.h"
#include "engine/sdl/SdlMedia.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string fontTableText() { return readFile(testsupport::projectAssetsDir() + "/art/fonts.txt"); }
// The generator takes its faces from the folder of the engine's fallback font, and a copied font
// is compared with the file there.
std::string faceFolder() { return fs::path(engine::sdl::kFallbackFontPath).parent_path().string(); }

// Every font file name written in the game's code, as "name.fnt" or
// "folder/name.ttf" in double quotes; absolute paths are the system's own.
// The art tool is left out: its own texts name fonts only as examples.
// A plain scan rather than a regular expression: the standard one recurses
// per character and runs out of stack on a long source under the address
// sanitizer.
void addQuotedFontNames(const std::string& text, std::set<std::string>& names) {
    const auto endsWith = [](const std::string& s, const char* tail) {
        const std::size_t n = std::char_traits<char>::length(tail);
        return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
    };
    std::size_t open = text.find('"');
    while (open != std::string::npos) {
        const std::size_t close = text.find('"', open + 1);
        // A last quote without a partner ends the scan, so nothing after it is taken for a name.
        if (close == std::string::npos) return;
        const std::string inside = text.substr(open + 1, close - open - 1);
        const bool named = !inside.empty() && inside.front() != '/' && (endsWith(inside, ".fnt") || endsWith(inside, ".ttf"));
        if (named) names.insert(inside);
        // After a font name the scan goes on past its closing quote. Otherwise the closing quote
        // is tried again as an opening one, so a lone quote in a character literal or a comment
        // cannot put the pairing out of step: with quotes q1, q2 and q3, where only q2 to q3 holds
        // "a.fnt", the pair q1 to q2 is refused and q2 to q3 is still read.
        open = named ? text.find('"', close + 1) : close;
    }
}

std::set<std::string> fontNamesInCode() {
    std::set<std::string> names;
    for (const char* folder : {"kit", "play", "shell", "overlays", "table", "lobby", "app"}) {
        const fs::path root = fs::path(testsupport::projectSourceDir()) / folder;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            // This looks at the file's immediate folder alone; a subfolder of artgen would be
            // scanned.
            if (entry.path().parent_path().filename() == "artgen") continue;  // the tool that draws them
            const std::string text = readFile(entry.path().string());
            addQuotedFontNames(text, names);
        }
    }
    return names;
}

// One drawing of the whole table for the suite.
class ArtFonts : public testsupport::EngineTest {
protected:
    static void SetUpTestSuite() {
        folder = new testsupport::TempDir();
        // The folder must exist first, since the generator writes into it. The report is kept so
        // that a test can show the generator's errors.
        report = new artgen::FontReport(artgen::generateFonts(fontTableText(), faceFolder(), folder->path()));
    }
    static void TearDownTestSuite() {
        delete report;
        delete folder;
    }
    void SetUp() override {
        EngineTest::SetUp();
        // Labels name their font without a folder, so the drawn files have to be reachable by bare
        // name.
        engine::Files::instance().addSearchPath(folder->path(), true);
    }

    static testsupport::TempDir* folder;
    static artgen::FontReport* report;
};
testsupport::TempDir* ArtFonts::folder = nullptr;
artgen::FontReport* ArtFonts::report = nullptr;

TEST_F(ArtFonts, EveryFontTheCodeNamesHasARowAndEveryRowIsNamedByTheCode) {
    const artgen::FontTable table = artgen::parseFontTable(fontTableText());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(table.errors.empty()) << table.errors.front();
    std::set<std::string> rows;
    // insert() gives false in second for a name already in the set, which is how a repeated row
    // shows.
    for (const artgen::FontRecipe& r : table.fonts) EXPECT_TRUE(rows.insert(r.name).second) << r.name << " twice";
    const std::set<std::string> used = fontNamesInCode();
    EXPECT_GE(used.size(), 20u);  // the scan found the game's labels
    for (const std::string& name : used) EXPECT_TRUE(rows.count(name)) << name << " has no row in fonts.txt";
    for (const std::string& name : rows) EXPECT_TRUE(used.count(name)) << name << " is named by no code";
}

TEST_F(ArtFonts, EveryRowIsWrittenAndEveryFontParsesWithItsGlyphSheet) {
    EXPECT_TRUE(report->errors.empty()) << report->errors.front();
    for (const artgen::FontRecipe& r : artgen::parseFontTable(fontTableText()).fonts) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(fs::is_regular_file(folder->file(r.name)));
        if (r.copyOnly()) {
            // A copied font must match its source face byte for byte. It has no glyph sheet, so
            // the checks below are skipped.
            EXPECT_EQ(readFile(folder->file(r.name)), readFile(faceFolder() + "/" + r.face));
            continue;
        }
        const auto font = engine::BitmapFont::parse(readFile(folder->file(r.name)));
        ASSERT_TRUE(font);
        EXPECT_EQ(font->size(), r.size);
        EXPECT_GE(font->lineHeight(), r.size);
        // Stops the test before pages()[0] is read from an empty list.
        ASSERT_EQ(font->pages().size(), 1u);
        EXPECT_EQ(font->pages()[0], artgen::glyphSheetNameFor(r.name));
        EXPECT_TRUE(fs::is_regular_file(folder->file(font->pages()[0])));
        // Codes 0x20 to 0x7E make 95 and 0xA0 to 0xFF make 96, so at least 191 glyphs.
        EXPECT_GE(font->glyphCount(), 95u + 96u);  // printable ASCII and Latin-1 at the least
        // Money and names need every digit, both cases and the dot that groups thousands.
        for (char32_t cp : U"0123456789.+-:%AZaz\u1ea1") {
            // The loop runs over the literal's whole array, including its closing zero, which is
            // no glyph to look for.
            if (cp == 0) break;
            const engine::BitmapGlyph* g = font->glyph(cp);
            ASSERT_NE(g, nullptr) << static_cast<unsigned>(cp);
            EXPECT_GT(g->width, 0);
            EXPECT_GT(g->xAdvance, 0);
            EXPECT_LE(g->x + g->width, static_cast<int>(font->pageSize().width));
            EXPECT_LE(g->y + g->height, static_cast<int>(font->pageSize().height));
        }
    }
}

TEST_F(ArtFonts, ALabelInAGeneratedFontMeasuresAndDrawsItsGlyphsInTheFontsFill) {
    engine::sdl::installBackends(false);
    // On an opaque black ground, any gold pixel found later must come from the label.
    auto* black = engine::ColorLayer::create({0, 0, 0, 255}, 800, 480);
    scene()->addChild(black);
    engine::Label* money = engine::Label::createWithBitmapFont("font-money-game.fnt", "1.234");
    ASSERT_TRUE(money->hasFont());
    money->setPosition({400, 240});
    scene()->addChild(money);
    // Five letters of a 20-pixel face, not the fixed metric's 5 x 10.
    EXPECT_GT(money->getContentSize().width, 40.f);
    EXPECT_NE(money->getContentSize().width, 50.f);
    driver.step();
    const std::string path = folder->file("snapshot.png");
    ASSERT_TRUE(engine::sdl::saveSnapshot(path));
    const auto image = engine::mediaBackend()->decodeImage(path);
    ASSERT_TRUE(image);
    // The outline may reach a few pixels past the letters' advances.
    const engine::Rect text = money->getBoundingBox();
    const engine::Rect box({text.origin.x - 4, text.origin.y - 4}, {text.size.width + 8, text.size.height + 8});
    int gold = 0, outside = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 800; ++x) {
            // Picture rows count down from the top and the scene's y counts up, so y = 0 reads row
            // 479.
            const engine::Color4 c = image->at(x, 479 - y);
            // Black fails on red and white fails on blue, so what passes is the gold fill.
            if (c.r < 200 || c.g < 150 || c.b > 120) continue;
            // The half added to each coordinate tests the pixel's centre.
            if (box.contains({x + 0.5f, y + 0.5f})) ++gold;
            else ++outside;
        }
    EXPECT_GT(gold, 60);
    EXPECT_EQ(outside, 0);
}

TEST(ArtFontTable, RowsThatCannotBeReadAreNamedAndSkipped) {
    const artgen::FontTable table = artgen::parseFontTable(
        "# comment\n"
        "a.fnt | DejaVuSans.ttf | 20 | #ffffff | - | 0\n"
        "b.fnt | DejaVuSans.ttf | huge | #ffffff | - | 0\n"
        "c.fnt | DejaVuSans.ttf | 20 | white | - | 0\n"
        "d.fnt | DejaVuSans.ttf | 20\n"
        "e.ttf | DejaVuSans.ttf | - | - | - | -\n");
    // Only a.fnt and e.ttf survive; the dashes in the latter's row make it a plain copy.
    ASSERT_EQ(table.fonts.size(), 2u);
    EXPECT_EQ(table.fonts[0].name, "a.fnt");
    EXPECT_TRUE(table.fonts[1].copyOnly());
    std::set<std::string> lines;
    for (const std::string& error : table.errors) lines.insert(error.substr(0, error.find(':')));
    EXPECT_EQ(lines, (std::set<std::string>{"line 3", "line 4", "line 5"}));
}

}  // namespace
