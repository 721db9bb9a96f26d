// The offline table's boxes read at a glance: in the shop, the diary and the
// first-run guide no text lies over another node it shares its place with,
// none leaves its picture, and the pictures show what they stand for (each
// gun's own cannon, each diary count's fish). Sizes are the placeholder
// manifest's, so the layout is the one the game draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/SpriteFrameCache.h"
#include "kit/Texts.h"
#include "play/NumberedName.h"
#include "table/OfflineProgress.h"
#include "table/OfflineShopBox.h"
#include "table/TableRules.h"
#include "tests/table/TableFixture.h"

namespace tabletest {
namespace {

using table::GameScene;

// A node's own bounds in design space, after every transform.
engine::Rect worldRect(const engine::Node* node) {
    // All four corners are converted because a turned or mirrored node may have its lowest or
    // leftmost point at any of them. The result is the upright rectangle around them: a node of
    // 100 by 40 turned a quarter gives 40 by 100.
    const engine::Size& s = node->getContentSize();
    const engine::Point corners[] = {node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({s.width, 0}),
                                     node->convertToWorldSpace({0, s.height}),
                                     node->convertToWorldSpace({s.width, s.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const engine::Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {{minX, minY}, {maxX - minX, maxY - minY}};
}

// Overlap of positive area: rectangles that only touch do not overlap.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
    // The strict comparisons do this: spans 0 to 10 and 10 to 20 fail at 10 < 10.
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// The slack absorbs float rounding from the transforms, so an edge at 100.005 still counts as
// inside one at 100. A node of size zero passes easily, which is why the tests first assert that a
// picture has a size.
bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    constexpr float kSlack = 0.01f;
    return inner.minX() >= outer.minX() - kSlack && inner.maxX() <= outer.maxX() + kSlack &&
           inner.minY() >= outer.minY() - kSlack && inner.maxY() <= outer.maxY() + kSlack;
}

::testing::AssertionResult apart(const engine::Node* a, const engine::Node* b, const std::string& what) {
    // Returning an AssertionResult lets EXPECT_TRUE print which pair collided.
    if (!overlap(worldRect(a), worldRect(b))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " overlap";
}

::testing::AssertionResult within(const engine::Node* inner, const engine::Node* outer, const std::string& what) {
    if (inside(worldRect(inner), worldRect(outer))) return ::testing::AssertionSuccess();
    // The rectangles are measured again for the message, so a failure shows by how much and on
    // which side the node sticks out.
    const engine::Rect r = worldRect(inner), o = worldRect(outer);
    return ::testing::AssertionFailure() << what << " leaves its place: [" << r.minX() << ", " << r.minY() << ", "
                                         << r.maxX() << ", " << r.maxY() << "] in [" << o.minX() << ", " << o.minY()
                                         << ", " << o.maxX() << ", " << o.maxY() << "]";
}

bool showsFrame(const engine::Sprite* sprite, const std::string& name) {
    return sprite->isFrameDisplayed(engine::SpriteFrameCache::instance().getSpriteFrameByName(name));
}

// Adds long texts to the table fixture. Texts are looked up through one shared function, so a test
// that wants them must set it after SetUp, which clears it, and before the table is opened and
// builds its labels.
class TableLayout : public TableTest {
protected:
    void TearDown() override {
        // The lookup is shared by the whole process and must not reach the next test.
        kit::Texts::setLookup({});
        TableTest::TearDown();
    }
    // Every text four times as long as its key: a language that needs room.
    static void useLongTexts() {
        // The key "ab" becomes "ab ab ab ab". The key itself stays in the result, so a test can
        // still recognise a text by searching for it.
        kit::Texts::setLookup([](const std::string& key) { return key + " " + key + " " + key + " " + key; });
    }
    // The price is the child with tag 1. The result is null if that child is missing or is no
    // label, so callers check it before use.
    static engine::Label* buyText(const VornButtonSprite* buy) {
        return dynamic_cast<engine::Label*>(buy->getChildByTag(1));
    }
};

TEST_F(TableLayout, TheWeaponsPagesBuyButtonsAndTheirTextsKeepApart) {
    useLongTexts();
    GameScene* scene = openTable(2);
    ASSERT_TRUE(scene->shopBox()->isVisible());
    // Both buttons are fetched once and used again after each gun is chosen, so the test relies on
    // the shop changing their texts and not replacing the buttons.
    VornButtonSprite* damage = scene->shopBox()->buyButton(0);
    VornButtonSprite* speed = scene->shopBox()->buyButton(1);
    ASSERT_GT(damage->getContentSize().width, 0.f);
    EXPECT_TRUE(apart(damage, speed, "the two buy buttons"));
    for (int gun = 0; gun < table::kShopGunCount; ++gun) {
        SCOPED_TRACE(gun + 1);
        // Choosing a gun may change both prices, so their fit is measured anew for each one.
        tapNode(scene->shopBox()->gunButton(gun));
        for (VornButtonSprite* buy : {damage, speed}) {
            ASSERT_NE(buyText(buy), nullptr);
            EXPECT_FALSE(buyText(buy)->getString().empty());
            EXPECT_TRUE(within(buyText(buy), buy, "a price"));
        }
    }
    const engine::Node* page = scene->shopBox()->page(0);
    std::vector<const engine::Label*> levels;
    // Only direct children of the page are looked at. The prices hang under their buttons and are
    // therefore not counted among the levels.
    for (const engine::Node* child : page->getChildren())
        if (const auto* label = dynamic_cast<const engine::Label*>(child)) levels.push_back(label);
    ASSERT_EQ(levels.size(), 2u);  // damage and speed
    // The levels are measured after the loop, with the last gun still chosen.
    for (const engine::Label* level : levels) {
        const std::string& shown = level->getString();
        // The long texts contain their keys, which proves that these two labels are the levels and
        // not some other text.
        EXPECT_TRUE(shown.find("label-dame-shop") != std::string::npos ||
                    shown.find("label-speed-shop") != std::string::npos)
            << shown;
        EXPECT_TRUE(apart(level, damage, "a level and the damage button"));
        EXPECT_TRUE(apart(level, speed, "a level and the speed button"));
    }
    EXPECT_TRUE(apart(levels[0], levels[1], "the two levels"));
}

TEST_F(TableLayout, TheShopTabsStandOnTheScreenAboveThePages) {
    GameScene* scene = openTable(2);
    // The whole design area, the same space in which worldRect measures.
    const engine::Rect screen{{0, 0}, {800, 480}};
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        const VornButtonSprite* button = scene->shopBox()->tab(tab);
        ASSERT_GT(button->getContentSize().height, 0.f);
        EXPECT_TRUE(inside(worldRect(button), screen));
        for (int gun = 0; gun < table::kShopGunCount; ++gun)
            EXPECT_TRUE(apart(button, scene->shopBox()->gunButton(gun), "a tab and a gun tile"));
        // Neighbours are compared as the loop goes: tab 1 with tab 0, then tab 2 with tab 1.
        if (tab > 0) {
            EXPECT_TRUE(apart(button, scene->shopBox()->tab(tab - 1), "two tabs"));
        }
    }
}

TEST_F(TableLayout, TheShopTabsAndTextsStandInsideTheBoxWhosePictureTakesNoTouch) {
    useLongTexts();
    GameScene* scene = openTable(2);
    table::OfflineShopBox* shop = scene->shopBox();
    // The pages hang under the box picture, so the parent of the first one gives the frame that
    // the tabs and texts must stay in.
    const engine::Node* box = shop->page(0)->getParent();
    // The dimmed screen takes the touches around the box; no picture on it does.
    for (const engine::Node* child : shop->getChildren())
        EXPECT_FALSE(engine::EventDispatcher::instance().hasTouchListenersForNode(child));
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        EXPECT_TRUE(within(shop->tab(tab), box, "a tab"));
        // The tab is tapped before its page is measured, so the texts are read in the state a
        // player would see.
        tapNode(shop->tab(tab));
        for (const engine::Node* child : shop->page(tab)->getChildren())
            if (dynamic_cast<const engine::Label*>(child)) {
                EXPECT_TRUE(within(child, box, "a text"));
            }
    }
}

TEST_F(TableLayout, EachGunTileShowsItsOwnCannon) {
    GameScene* scene = openTable(2);
    for (int gun = 0; gun < table::kShopGunCount; ++gun) {
        SCOPED_TRACE(gun + 1);
        const VornButtonSprite* tile = scene->shopBox()->gunButton(gun);
        // The cannon is found by kind, as the sprite among the tile's children. If there were
        // several, the last would be taken, so a second sprite on the tile could make the frame
        // check fail.
        const engine::Sprite* cannon = nullptr;
        for (const engine::Node* child : tile->getChildren())
            if (const auto* sprite = dynamic_cast<const engine::Sprite*>(child)) cannon = sprite;
        ASSERT_NE(cannon, nullptr);
        // Guns count from 0 here and pictures from 1: tile 0 must show "gun-off (1).png".
        EXPECT_TRUE(showsFrame(cannon, play::numberedName("gun-off (%d).png", {gun + 1})));
        EXPECT_GT(cannon->getContentSize().height, 0.f);
        EXPECT_TRUE(within(cannon, tile, "a cannon"));
    }
}

TEST_F(TableLayout, EachDiaryCountStandsBesideItsFishInsideTheBox) {
    GameScene* scene = openTable(1);
    ASSERT_EQ(scene->shopBox()->tabChosen(), 2);
    const engine::Node* page = scene->shopBox()->page(2);
    const engine::Node* box = page->getParent();
    // Holds the fish and counts of the types already checked. Each new pair is held against all of
    // them, so type 20 meets 38 earlier cells and a collision anywhere in the grid is found.
    std::vector<const engine::Node*> cells;
    for (int type = 1; type <= 20; ++type) {
        SCOPED_TRACE(type);
        const engine::Label* count = scene->shopBox()->diaryLabel(type);
        ASSERT_NE(count, nullptr);
        const engine::Sprite* fish = nullptr;
        for (const engine::Node* child : page->getChildren()) {
            const auto* sprite = dynamic_cast<const engine::Sprite*>(child);
            // The fish is recognised by the frame it displays, so a wrong picture beside a count
            // leaves this null and fails the test.
            if (sprite && showsFrame(sprite, play::numberedName("icon-fish (%d).png", {type}))) fish = sprite;
        }
        ASSERT_NE(fish, nullptr);
        ASSERT_GT(fish->getContentSize().width, 0.f);
        const engine::Rect f = worldRect(fish), c = worldRect(count);
        EXPECT_LE(f.maxX(), c.minX());  // the fish first, then its count
        // Sharing some height is enough, since a picture and a text need not be equally tall.
        EXPECT_TRUE(f.minY() < c.maxY() && c.minY() < f.maxY());  // on one row
        EXPECT_TRUE(within(fish, box, "a fish"));
        EXPECT_TRUE(within(count, box, "a count"));
        for (const engine::Node* other : cells) {
            EXPECT_TRUE(apart(fish, other, "a fish and another cell"));
            EXPECT_TRUE(apart(count, other, "a count and another cell"));
        }
        // The pair is added after its own checks, or each node would be found to overlap itself.
        cells.push_back(fish);
        cells.push_back(count);
    }
}

TEST_F(TableLayout, TheInfoBarsMoneyAndShellsEachStandBesideTheirIcon) {
    GameScene* scene = openTable();
    struct Case {
        const engine::Label* figure;
        const char* icon;
    } cases[] = {{scene->moneyLabel(), "icon-coin.png"}, {scene->shellLabel(), "icon-so.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        // Figure and icon are expected under the same parent, so the icon is searched for among
        // the figure's siblings.
        const engine::Node* box = c.figure->getParent();
        const engine::Sprite* icon = nullptr;
        for (const engine::Node* child : box->getChildren()) {
            const auto* sprite = dynamic_cast<const engine::Sprite*>(child);
            if (sprite && showsFrame(sprite, c.icon)) icon = sprite;
        }
        ASSERT_NE(icon, nullptr);
        ASSERT_GT(icon->getContentSize().width, 0.f);
        // The icon must end at or before the point where the figure starts; touching is allowed.
        EXPECT_LE(worldRect(icon).maxX(), worldRect(c.figure).minX());
        EXPECT_TRUE(within(icon, box, "an icon"));
    }
}

TEST_F(TableLayout, TheFirstRunGuideTeachesInLinesThatStayInItsBox) {
    struct Case {
        const char* what;
        bool longTexts;
    } cases[] = {{"the game's own texts", false}, {"texts four times as long", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework has already run SetUp once, and its own TearDown follows the one at
        // the end of this loop. Both must therefore stand being repeated. Running them for each
        // case gives the second one a new table instead of the one whose guide was closed.
        SetUp();
        // This has to stand between SetUp, which marks the guide as seen, and openTable, which
        // shows it only while it is unseen.
        store().setBool(table::keys::kGuide, false);
        if (c.longTexts) useLongTexts();
        GameScene* scene = openTable();
        VornSprite* guide = scene->guideBox();
        ASSERT_NE(guide, nullptr);
        ASSERT_GT(guide->getContentSize().height, 0.f);
        std::vector<const engine::Label*> lines;
        for (const engine::Node* child : guide->getChildren())
            if (const auto* label = dynamic_cast<const engine::Label*>(child)) lines.push_back(label);
        ASSERT_GE(lines.size(), 3u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_FALSE(lines[i]->getString().empty());
            EXPECT_TRUE(within(lines[i], guide, "a line"));
            // With j below i each pair is compared once and no line with itself: three lines give
            // three comparisons.
            for (std::size_t j = 0; j < i; ++j) EXPECT_TRUE(apart(lines[i], lines[j], "two lines"));
        }
        // One tap closes the guide and the scene gives up its pointer, so neither guide nor the
        // collected lines may be used after this.
        tapNode(guide);
        EXPECT_EQ(scene->guideBox(), nullptr);
        TearDown();
    }
}

}  // namespace
}  // namespace tabletest
