#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/artgen/Generate.h"
#include "app/artgen/Painters.h"
#include "app/artgen/Recipes.h"
#include "engine/AssetCatalogue.h"
#include "engine/Files.h"
#include "engine/SpriteFrameCache.h"
#include "shell/FirstScene.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/TempDir.h"

namespace {

// Binary mode keeps the bytes unchanged on platforms that translate line ends. A file that cannot
// be opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string recipesText() { return readFile(testsupport::projectAssetsDir() + "/art/recipes.txt"); }
std::string fishText() { return readFile(testsupport::projectAssetsDir() + "/data/fish-types.txt"); }

// The manifest files in the engine's reading order.
std::vector<std::string> manifestTexts() {
    const std::string folder = testsupport::projectAssetsDir() + "/manifest/";
    std::vector<std::string> texts;
    // The order matters to the parser: when two manifest texts list the same name, the later one
    // wins, as the last part of DamagedRowsAreReportedAndSkipped shows.
    for (const std::string& name : engine::Files::listFiles(folder))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) texts.push_back(readFile(folder + name));
    return texts;
}

// One run of the tool for the whole suite: it draws well over a thousand pictures.
class ArtGeneratorTest : public ::testing::Test {
protected:
    // The tests treat these three objects as read-only, since a change made by one would be seen
    // by the next. The table is parsed separately from the same inputs as the run, so it can serve
    // as the list of what should have been drawn.
    static void SetUpTestSuite() {
        folder = new testsupport::TempDir();
        report = new artgen::RunReport(artgen::generate(recipesText(), fishText(), manifestTexts(), folder->path()));
        table = new artgen::Table(artgen::parseRecipes(recipesText(), artgen::parseFishTypes(fishText()),
                                                       artgen::parseManifests(manifestTexts())));
    }
    static void TearDownTestSuite() {
        delete table;
        delete report;
        delete folder;
    }
    // The engine's search paths, asset catalogue and frame cache are process-wide, so they are
    // reset on both sides of each test to keep one test's folder from answering another's lookups.
    void SetUp() override { testsupport::resetEngine(); }
    void TearDown() override { testsupport::resetEngine(); }

    static testsupport::TempDir* folder;
    static artgen::RunReport* report;
    static artgen::Table* table;
};

testsupport::TempDir* ArtGeneratorTest::folder = nullptr;
artgen::RunReport* ArtGeneratorTest::report = nullptr;
artgen::Table* ArtGeneratorTest::table = nullptr;

TEST_F(ArtGeneratorTest, EveryRowIsDrawnAndEveryPictureHasItsTableSize) {
    // The streamed part is evaluated only when the expectation fails, so front() is not reached on
    // an empty list.
    EXPECT_TRUE(report->errors.empty()) << report->errors.front();
    int pictures = 0;
    for (const artgen::Entry& e : table->entries) {
        if (e.sound) continue;
        ++pictures;
        const auto size = engine::AssetCatalogue::readPngSize(folder->read(e.name));
        ASSERT_TRUE(size.has_value()) << e.name;
        EXPECT_EQ(size->width, e.width) << e.name;
        EXPECT_EQ(size->height, e.height) << e.name;
    }
    // Guards against an empty table, with which the loop above would pass without checking a
    // picture.
    EXPECT_GT(pictures, 0);
}

TEST_F(ArtGeneratorTest, EveryManifestNameIsDrawnAtTheSizeTheEngineReadsForIt) {
    // The engine's own reading of assets/manifest, with no picture files beside it.
    std::set<std::string> manifestNames;
    // The sizes parsed here are dropped on purpose: only the names are used, and the size to
    // compare with comes from the engine's catalogue below. The set also folds names listed in
    // more than one manifest.
    for (const auto& [name, size] : artgen::parseManifests(manifestTexts())) manifestNames.insert(name);
    engine::Files::instance().setSearchPaths({testsupport::projectAssetsDir()});
    engine::AssetCatalogue::instance().reload();
    ASSERT_FALSE(manifestNames.empty());
    for (const std::string& name : manifestNames) {
        const auto listed = engine::AssetCatalogue::instance().manifestSize(name);
        ASSERT_TRUE(listed.has_value()) << name;
        const auto drawn = engine::AssetCatalogue::readPngSize(folder->read(name));
        ASSERT_TRUE(drawn.has_value()) << name << " is listed but not drawn";
        EXPECT_EQ(*drawn, *listed) << name;
    }
}

TEST_F(ArtGeneratorTest, EveryAtlasTheLoadingSceneReadsParsesWithItsFrames) {
    std::map<std::string, std::vector<const artgen::Entry*>> byAtlas;
    for (const artgen::Entry& e : table->entries)
        if (!e.atlas.empty()) byAtlas[e.atlas].push_back(&e);
    // The search path is the generated folder alone, so an atlas that was not written cannot be
    // found among the project's assets instead.
    engine::Files::instance().setSearchPaths({folder->path()});
    engine::AssetCatalogue::instance().reload();
    for (const char* atlas : FirstScene::kAtlases) {
        SCOPED_TRACE(atlas);
        // operator[] adds an empty list for an atlas that no row names, so such an atlas fails
        // here rather than passing with zero frames.
        ASSERT_FALSE(byAtlas[atlas].empty());
        EXPECT_EQ(engine::SpriteFrameCache::instance().addSpriteFramesWithFile(atlas), byAtlas[atlas].size());
        std::vector<engine::Rect> placed;
        for (const artgen::Entry* e : byAtlas[atlas]) {
            engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().getSpriteFrameByName(e->name);
            ASSERT_NE(frame, nullptr) << e->name;
            const engine::Rect& r = frame->getRect();
            // Two rectangles overlap when each starts before the other ends on both axes. The
            // comparisons are strict, so frames that only touch are fine: with x ranges 0 to 10
            // and 10 to 20, 10 < 10 is false.
            for (const engine::Rect& o : placed)
                ASSERT_FALSE(r.origin.x < o.origin.x + o.size.width && o.origin.x < r.origin.x + r.size.width &&
                             r.origin.y < o.origin.y + o.size.height && o.origin.y < r.origin.y + r.size.height)
                    << e->name << " overlaps another frame";
            // Added only after the check, or the frame would be found to overlap itself.
            placed.push_back(r);
            EXPECT_EQ(frame->getRect().size, engine::Size(float(e->width), float(e->height))) << e->name;
            // The frame cuts from the sheet, not from a placeholder of its own.
            EXPECT_EQ(frame->getTexture()->pixelsWide(),
                      engine::AssetCatalogue::readPngSize(folder->read(artgen::sheetNameFor(atlas)))->width);
        }
    }
}

TEST_F(ArtGeneratorTest, EverySoundTheLoadingScenePreloadsIsWavData) {
    std::vector<std::string> sounds(FirstScene::kEffects.begin(), FirstScene::kEffects.end());
    sounds.push_back(FirstScene::kMusic);
    for (const std::string& name : sounds) {
        const std::string bytes = folder->read(name);
        // 44 bytes is the size of a plain PCM WAV header, so a longer file has room for samples.
        // Stopping here on a short file also keeps the substr calls below within range.
        ASSERT_GT(bytes.size(), 44u) << name;
        EXPECT_EQ(bytes.substr(0, 4), "RIFF") << name;
        EXPECT_EQ(bytes.substr(8, 4), "WAVE") << name;
    }
}

TEST_F(ArtGeneratorTest, FishFramesWiggleAndDeathFramesDiffer) {
    const std::vector<artgen::FishType> types = artgen::parseFishTypes(fishText());
    ASSERT_EQ(types.size(), 20u);
    std::set<std::string> firstFrames;
    for (const artgen::FishType& t : types) {
        // Frames are numbered from 1, the swim frames first and the death frames straight after
        // them. The result is the file's bytes, so equal frames compare as equal strings.
        auto frame = [&](int k) { return folder->read("fish" + std::to_string(t.type) + " (" + std::to_string(k) + ").png"); };
        SCOPED_TRACE(t.type);
        // Identical frames collapse into one element. A cycle of 6 frames with 4 different
        // pictures passes, since 4 * 2 >= 6; one with only 2 fails.
        std::set<std::string> swim;
        for (int k = 1; k <= t.swimFrames; ++k) swim.insert(frame(k));
        // A swim cycle comes back to its start, so half the frames at least are distinct.
        EXPECT_GE(swim.size() * 2, static_cast<std::size_t>(t.swimFrames));
        // A death frame that repeats any swim frame of the same type is an error, though death
        // frames may equal each other.
        for (int k = t.swimFrames + 1; k <= t.swimFrames + t.deathFrames; ++k) EXPECT_EQ(swim.count(frame(k)), 0u);
        // insert() reports false in second when an earlier type already had the same first frame.
        EXPECT_TRUE(firstFrames.insert(frame(1)).second) << "same picture as another type";
    }
    // Pays more, looks bigger.
    const auto small = engine::AssetCatalogue::readPngSize(folder->read("fish1 (1).png"));
    const auto big = engine::AssetCatalogue::readPngSize(folder->read("fish20 (1).png"));
    ASSERT_TRUE(small && big);
    EXPECT_GT(big->width, 2 * small->width);
}

TEST_F(ArtGeneratorTest, ASecondRunWritesTheSameBytes) {
    testsupport::TempDir again;
    const artgen::RunReport second = artgen::generate(recipesText(), fishText(), manifestTexts(), again.path());
    // The lists are compared in order and before the contents, so a missing or extra file stops
    // the test here instead of showing up as a confusing byte difference.
    ASSERT_EQ(second.written, report->written);
    for (const std::string& name : second.written) EXPECT_EQ(again.read(name), folder->read(name)) << name;
}

const artgen::Entry* entryNamed(const artgen::Table& t, const std::string& name) {
    for (const artgen::Entry& e : t.entries)
        if (e.name == name) return &e;
    return nullptr;
}

// Whether any source file of the game's screens names the picture, as a whole
// name or as the format its numbered family is named by.
bool gameNames(const std::string& picture) {
    for (const char* folder : {"kit", "play", "shell", "overlays", "table", "lobby"})
        for (const auto& f : std::filesystem::recursive_directory_iterator(testsupport::projectSourceDir() + "/" + folder))
            if (f.is_regular_file() && readFile(f.path().string()).find("\"" + picture + "\"") != std::string::npos)
                return true;
    return false;
}

TEST_F(ArtGeneratorTest, PicturesTheGameWritesOnCarryNoWordOfTheirOwn) {
    // The game writes on each of these (a label child, or a button text), so
    // a word of the picture's own would lie under or beside the game's.
    struct Case {
        const char* picture;   // a file of the family
        const char* named;     // as the game names it
    };
    const Case cases[] = {
        {"boxnotice.png", "boxnotice.png"},                    // the notice's title and message
        {"btn_green.png", "btn_green.png"},                    // the notice's button words
        {"complete-task.png", "complete-task.png"},            // the reward "x N"
        {"box-quest.png", "box-quest.png"},                    // the quest rows
        {"box-shop-off.png", "box-shop-off.png"},              // the shop's tabs and pages
        {"diary-fish.png", "diary-fish.png"},                  // the count of each fish type
        {"box-create-room.png", "box-create-room.png"},        // the bet amounts
        {"boxdetails.png", "boxdetails.png"},                  // the item's lines and title plaque
        {"boxinfo.png", "boxinfo.png"},                        // the player's lines and title plaque
        {"box_purchase.png", "box_purchase.png"},              // the offers
        {"card_box.png", "card_box.png"},                      // the card form's text
        {"box-update-account.png", "box-update-account.png"},  // its title plaque and fields
        {"box-invite.png", "box-invite.png"},                  // the list of players
        {"visa_1.png", "visa_%d.png"},                         // coins and price
        {"visa_bonus.png", "visa_bonus.png"},                  // the bonus percentage
        {"sms_bonus.png", "sms_bonus.png"},                    // the bonus percentage
        {"btnSend_purchase.png", "btnSend_purchase.png"},      // the message's number
        {"button-buy-coin.png", "button-buy-coin.png"},        // "300 Upgrade"
        {"button-buy-so.png", "button-buy-so.png"},            // the price in shells
        {"room-sprite.png", "room-sprite.png"},                // the table's number and bet
        {"btninfo.png", "btninfo.png"},                        // the player's avatar, name and balance
        {"tab-choose-room1.png", "tab-choose-room1.png"},      // the level plaque and the room's number
        {"bt-box-update-account1.png", "bt-box-update-account1.png"},  // Save
        {"bt-box-update-account2.png", "bt-box-update-account2.png"},  // Cancel
        {"title-box-update-account.png", "title-box-update-account.png"},  // the box's title
        {"title_cartshop.png", "title_cartshop.png"},          // the details box's title
        {"giftcode1.png", "giftcode1.png"},                    // a present: too small for its words
        {"btn_recharge.png", "btn_recharge.png"},              // Top up
        {"bt-show-update-acount.png", "bt-show-update-acount.png"},  // Sign up
        {"avatar (1).png", "avatar (%d).png"},                 // nothing: its number means nothing to a player
        {"image_x.png", "image_x.png"},                        // a cross
        {"button-close-box-cr.png", "button-close-box-cr.png"},  // a cross
        {"image_find.png", "image_find.png"},                  // a glass
        {"box-choose-position1.png", "box-choose-position1.png"},  // the "choose a seat" plaque
        {"item-sp1.png", "item-sp%d.png"},                     // the item's count
        {"icon-sp1.png", "icon-sp%d.png"},                     // the item's count beside it
        {"gun-off (1).png", "gun-off (%d).png"},               // the gun's level badge
        {"button-choose-weapon-shop (1).png", "button-choose-weapon-shop (%d).png"},
        {"circle-maiden.png", "circle-maiden.png"},            // each sector's prize
        {"menu-maiden.png", "menu-maiden.png"},                // the spin button, which carries the word
        {"button-close-box-cr.png", "button-close-box-cr.png"},  // a cross as a shape, hung over a box's corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_TRUE(gameNames(c.named)) << "the game no longer names " << c.named;
        const artgen::Entry* e = entryNamed(*table, c.picture);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(artgen::carriesWord(*e)) << "it carries \"" << e->label << "\"";
    }
    // Backgrounds serve several screens: a word there names the wrong one.
    for (const artgen::Entry& e : table->entries) {
        if (e.kind != "water") continue;
        EXPECT_FALSE(artgen::carriesWord(e)) << e.name << " carries \"" << e.label << "\"";
    }
}

// The colour at a point of a picture, y down from its top.
artgen::Rgba colourAt(const artgen::Raster& r, float x, float y) {
    return r.at(static_cast<int>(x), static_cast<int>(y));
}
bool sameColour(const artgen::Rgba& a, const artgen::Rgba& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 24;
}

// The colour of a wheel picture at that many degrees clockwise of its top.
artgen::Rgba wheelColour(const artgen::Raster& r, float degrees) {
    const float a = degrees * 3.14159265f / 180, R = r.width() * 0.48f * 0.9f;
    return colourAt(r, r.width() / 2 + R * std::sin(a), r.height() / 2 - R * std::cos(a));
}

// The offline money bar's second number, the free money's count-down, once
// stood there with nothing to say what it counts.
TEST_F(ArtGeneratorTest, TheOfflineMoneyBarShowsAClockWhereItsCountDownStands) {
    const artgen::Entry* bar = entryNamed(*table, "box-money-off.png");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(artgen::layoutKind(*bar), "panel") << "its figures are held inside it";
    EXPECT_FALSE(artgen::carriesWord(*bar));
    const artgen::Raster r = artgen::paint(*bar);
    const artgen::Rgba white{255, 255, 255, 255};
    EXPECT_TRUE(sameColour(colourAt(r, r.width() * 0.66f - r.height() * 0.15f, r.height() * 0.6f), white));
    EXPECT_FALSE(sameColour(colourAt(r, r.width() * 0.3f, r.height() * 0.5f), white));
}

TEST_F(ArtGeneratorTest, TheLuckyWheelsSectorsLieWhereTheDrawPaysTheirPrizes) {
    const artgen::Entry* wheel = entryNamed(*table, "luckybar.png");
    ASSERT_NE(wheel, nullptr);
    // The game writes each sector's prize on the wheel: the picture has the
    // sectors alone, and no word under the game's.
    EXPECT_FALSE(artgen::carriesWord(*wheel));
    EXPECT_EQ(artgen::drawnWord(*wheel), "");
    const artgen::Raster r = artgen::paint(*wheel);
    // Turned back by the draw value, the wheel brings the point that lay that
    // many degrees clockwise of its top under the pointer.
    auto sectorColour = [&](float degrees) { return wheelColour(r, degrees); };
    struct Band {
        float from, to;
        const char* prize;
    };
    const Band bands[] = {{1, 10, "500"}, {12, 114, "100"}, {116, 151, "300"}, {153, 235, "180"}, {237, 257, "400"},
                          {259, 359, "150"}};
    for (std::size_t i = 0; i < std::size(bands); ++i) {
        SCOPED_TRACE(bands[i].prize);
        EXPECT_TRUE(sameColour(sectorColour(bands[i].from), sectorColour(bands[i].to)));
        const Band& next = bands[(i + 1) % std::size(bands)];
        EXPECT_FALSE(sameColour(sectorColour(bands[i].to), sectorColour(next.from)));
    }
    // The frame above it points at the top with a red tip.
    const artgen::Entry* frame = entryNamed(*table, "luckybarborder.png");
    ASSERT_NE(frame, nullptr);
    const artgen::Raster f = artgen::paint(*frame);
    const artgen::Rgba tip = colourAt(f, f.width() / 2, f.height() * 0.04f);
    EXPECT_GT(tip.r, 200);
    EXPECT_LT(tip.g, 80);
}

TEST_F(ArtGeneratorTest, TheSeaMaidensWheelStopsOnTheSectorTheGamePays) {
    const artgen::Entry* wheel = entryNamed(*table, "circle-maiden.png");
    ASSERT_NE(wheel, nullptr);
    const artgen::Raster r = artgen::paint(*wheel);
    // Turned on by r degrees, the wheel shows at its top what lay 360 - r
    // clockwise of it: r = 300 stops in the first sector (100), r = 1 in the
    // last (500).
    EXPECT_TRUE(sameColour(wheelColour(r, 360 - 300), wheelColour(r, 5)));
    EXPECT_TRUE(sameColour(wheelColour(r, 360 - 1), wheelColour(r, 352)));
    EXPECT_FALSE(sameColour(wheelColour(r, 359), wheelColour(r, 345)));
    // The game writes each sector's prize on the wheel: the picture has the
    // sectors alone.
    EXPECT_EQ(wheel->label.rfind("105: ", 0), 0u);
    EXPECT_NE(wheel->label.find(" 10:"), std::string::npos);
    EXPECT_EQ(wheel->label.find("500"), std::string::npos);
}

TEST_F(ArtGeneratorTest, PicturesShowWhatTheyStandFor) {
    // A gun tile holds the cannon of its gun, in that gun's colour.
    for (int gun = 1; gun <= 9; ++gun) {
        const std::string n = std::to_string(gun);
        const artgen::Entry* tile = entryNamed(*table, "button-choose-weapon-shop (" + n + ").png");
        const artgen::Entry* cannon = entryNamed(*table, "gun-off (" + n + ").png");
        ASSERT_TRUE(tile && cannon) << gun;
        EXPECT_TRUE(sameColour(tile->colour, cannon->colour)) << gun;
        const artgen::Raster r = artgen::paint(*tile);
        const artgen::Raster c = artgen::paint(*cannon);
        EXPECT_TRUE(sameColour(colourAt(r, r.width() / 2.f + 1, r.height() * 0.5f),
                               colourAt(c, c.width() / 2.f + 1, c.height() * 0.5f)))
            << gun;
    }
    // The diary shows each fish type in its cell, in the fish's own colour.
    const artgen::Entry* diary = entryNamed(*table, "diary-fish.png");
    ASSERT_NE(diary, nullptr);
    ASSERT_EQ(diary->fishColours.size(), 20u);
    const artgen::Raster page = artgen::paint(*diary);
    for (int j = 0; j < 20; ++j) {
        const artgen::Entry* fish = entryNamed(*table, "fish" + std::to_string(j + 1) + " (1).png");
        ASSERT_NE(fish, nullptr);
        bool found = false;
        const int x0 = (j / 5) * 170 + 14, y0 = 40 + (j % 5) * 63;
        for (int y = y0 - 20; y < y0 + 20 && !found; ++y)
            for (int x = x0 + 10; x < x0 + 90 && !found; ++x) found = sameColour(page.at(x, y), fish->colour);
        EXPECT_TRUE(found) << "fish type " << j + 1;
    }
    // The game writes how to play on the first-run guide, so its panel is
    // blank; the music switch and the chat and shop tabs show what they are.
    const artgen::Entry* guide = entryNamed(*table, "box-remider.png");
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(artgen::carriesWord(*guide));
    const std::set<std::string> tabs = {entryNamed(*table, "chat_button (1).png")->label,
                                        entryNamed(*table, "chat_button (2).png")->label,
                                        entryNamed(*table, "chat_button (3).png")->label};
    EXPECT_EQ(tabs, (std::set<std::string>{"PHRASES", "FACES", "HISTORY"}));
    const artgen::Raster on = artgen::paint(*entryNamed(*table, "bt-music-off1.png"));
    const artgen::Raster off = artgen::paint(*entryNamed(*table, "bt-music-off2.png"));
    EXPECT_FALSE(sameColour(colourAt(on, on.width() * 0.5f, on.height() * 0.5f),
                            colourAt(off, off.width() * 0.5f, off.height() * 0.5f)));
}

// Feeds the parser one row at a time, so that a row's entry count and error flag cannot be blurred
// by its neighbours.
TEST(ArtTableTest, DamagedRowsAreReportedAndSkipped) {
    const std::vector<artgen::FishType> fish = artgen::parseFishTypes("1 1 2 1 100\n");
    struct Case {
        const char* row;
        std::size_t entries;
        bool error;
    };
    // A range in the name multiplies the entries: {1-2} with {1-3} gives 2 * 3 = 6. A rejected row
    // gives no entries at all, even when it holds a range. The failing rows cover an unknown fish
    // type, a missing or zero size, a colour word, a reversed range, three ranges in one name and
    // missing columns.
    const Case cases[] = {
        {"a.png | 10 20 | panel | #102030 | A | -", 1, false},
        {"b{1-3}.png | 10 20 | panel | hue | {1} | x.plist", 3, false},
        {"c{1-2} ({1-3}).png | 10 20 | panel | hue | {2} | -", 6, false},
        {"fish1 (*).png | by-value | fish | #ff0000 | 1 | fish.plist", 3, false},
        {"fish9 (*).png | by-value | fish | #ff0000 | 9 | fish.plist", 0, true},  // no such type
        {"d.png | 10 | panel | #102030 | | -", 0, true},
        {"e.png | 0 5 | panel | #102030 | | -", 0, true},
        {"f.png | 10 20 | panel | red | | -", 0, true},
        {"g{3-1}.png | 10 20 | panel | hue | | -", 0, true},
        {"h{1-2}{1-2}{1-2}.png | 10 20 | panel | hue | | -", 0, true},
        {"i.png | 10 20 | panel", 0, true},
    };
    for (const Case& c : cases) {
        const artgen::Table t = artgen::parseRecipes(c.row, fish);
        EXPECT_EQ(t.entries.size(), c.entries) << c.row;
        EXPECT_EQ(t.errors.empty(), !c.error) << c.row;
    }
    // A name the manifest lists takes its size from there.
    const artgen::SizeList manifest = artgen::parseManifests({"c2 (2).png 30 40\n", "c2 (2).png 31 41\nbad line\n"});
    // The first text gives c2 (2).png the size 30 by 40 and the second 31 by 41, which is the one
    // used; the malformed line after it does no harm.
    const artgen::Table two =
        artgen::parseRecipes("c{1-2} ({1-3}).png | 10 20 | panel | hue | {1}-{2} | -", fish, manifest);
    ASSERT_EQ(two.entries.size(), 6u);
    // The last range runs fastest: entries 0 to 2 are c1 (1) to c1 (3), entry 3 is c2 (1) and
    // entry 4 is c2 (2). Its frame is 1 because frames count from 0 within the last range, whose
    // length 3 is the frame count.
    EXPECT_EQ(two.entries[4].name, "c2 (2).png");
    EXPECT_EQ(two.entries[4].label, "2-2");
    EXPECT_EQ(two.entries[4].frame, 1);
    EXPECT_EQ(two.entries[4].frameCount, 3);
    EXPECT_EQ(two.entries[4].width, 31);
    EXPECT_EQ(two.entries[4].height, 41);
    // c2 (1).png is not in the manifest, so it keeps the 10 from its row.
    EXPECT_EQ(two.entries[3].width, 10);
}

}  // namespace
