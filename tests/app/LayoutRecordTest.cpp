/*
 * Checks the record of what a frame shows: one entry for each drawn node, in drawing order, with
 * its kind, picture, words, bounds and the index of its nearest recorded ancestor. The tests build
 * small scenes, and the fixture renders them in software and hands the scene, the words known from
 * a recipe table and the rendered image to the recorder. The tests at the end check the JSON text
 * of a record and the path it is saved under, without a scene.
 */
#include "app/LayoutRecord.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/PictureWords.h"
#include "engine/ClipNode.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/SoftwareRenderer.h"
#include "tests/app/RunnerFixture.h"

namespace {

// A picture the art table below knows: a button plate with the word "GO"
// and a box with a title, and a blank plate for the game to label.
const char* const kRecipes =
    "go.png    | 100 40  | button | #30a040 | GO   | -\n"
    "box.png   | 400 300 | panel  | #20466e | MENU | -\n"
    "plate.png | 100 40  | button | #30a040 |      | -\n"
    "wheel.png | 200 200 | prizewheel | #f080c0 | 180: 180:     | -\n"
    "prize.png | 200 200 | prizewheel | #f080c0 | 180:50 180:10 | -\n";

class LayoutRecordTest : public apptest::RunnerTest {
protected:
    // The size is set by hand, so the expected bounds follow from the test's own numbers. The
    // position is the sprite's centre: 100 x 40 at (200, 100) spans x 150 to 250 and y 80 to 120.
    engine::Sprite* picture(const std::string& name, const engine::Size& size, const engine::Point& at,
                            engine::Node* parent = nullptr, int z = 0) {
        engine::Sprite* sprite = engine::Sprite::create(name);
        sprite->setContentSize(size);
        // The cast gives both arms of the conditional the same type, engine::Node&.
        sprite->setPosition(at);
        (parent != nullptr ? *parent : static_cast<engine::Node&>(scene())).addChild(sprite, z);
        return sprite;
    }

    // The scene must be rendered before it is recorded, because the recorder is given the finished
    // image, which belongs to the local renderer and ends with it.
    app::LayoutRecord record() {
        engine::SoftwareRenderer renderer(800, 480);
        engine::Director::instance().render(renderer);
        return app::recordLayout(scene(), words, &renderer.image());
    }

    app::PictureWords words = app::PictureWords::fromTables(kRecipes, "");
};

void expectRect(const engine::Rect& rect, float x, float y, float w, float h) {
    EXPECT_NEAR(rect.minX(), x, 0.01f);
    EXPECT_NEAR(rect.minY(), y, 0.01f);
    EXPECT_NEAR(rect.size.width, w, 0.01f);
    EXPECT_NEAR(rect.size.height, h, 0.01f);
}

TEST_F(LayoutRecordTest, RecordsKindsPicturesWordsAndNearestRecordedAncestors) {
    engine::Node* group = engine::Node::create();  // draws nothing: left out
    scene().addChild(group);
    engine::Sprite* button = picture("go.png", {100, 40}, {200, 100}, group);
    engine::Label* caption = engine::Label::createWithTrueType("Play", "fonts/arial.ttf", 20);
    caption->setPosition({50, 20});
    button->addChild(caption);
    // A label holding nothing but spaces shows nothing, so it gets no entry.
    engine::Label* empty = engine::Label::createWithTrueType("  ", "fonts/arial.ttf", 20);
    scene().addChild(empty);
    picture("plate.png", {100, 40}, {500, 100});
    engine::ColorLayer* strip = engine::ColorLayer::create({0, 0, 0, 120}, 800, 40);
    scene().addChild(strip);
    engine::TouchListener listener;
    listener.onBegan = [](const engine::Touch&) { return true; };
    engine::EventDispatcher::instance().addTouchListener(std::move(listener), button);

    const app::LayoutRecord r = record();
    // Six nodes were added; the group and the blank label drop out. The assertion also guards the
    // indexing below.
    ASSERT_EQ(r.size(), 4u) << app::layoutJson(r);
    EXPECT_EQ(r[0].kind, "sprite");
    EXPECT_EQ(r[0].picture, "go.png");
    EXPECT_EQ(r[0].text, "GO");
    EXPECT_EQ(r[0].art, "button");
    EXPECT_TRUE(r[0].pictureWord);
    EXPECT_TRUE(r[0].touch);
    // The button's real parent is the group, which has no entry, so the button counts as a root
    // with -1.
    EXPECT_EQ(r[0].parent, -1);
    EXPECT_EQ(r[1].kind, "label");
    EXPECT_EQ(r[1].text, "Play");
    EXPECT_EQ(r[1].parent, 0);
    // The touch listener belongs to the button alone; a child does not inherit the mark.
    EXPECT_FALSE(r[1].touch);
    EXPECT_EQ(r[2].picture, "plate.png");
    EXPECT_EQ(r[2].text, "");  // a blank plate carries no word
    EXPECT_EQ(r[2].art, "button");
    EXPECT_EQ(r[3].kind, "layer");
    expectRect(r[3].rect, 0, 0, 800, 40);
    // The word stands in the middle of its plate, within it.
    EXPECT_GT(r[0].textRect.minX(), r[0].rect.minX());
    EXPECT_LT(r[0].textRect.maxX(), r[0].rect.maxX());
    EXPECT_NEAR(r[0].textRect.midY(), r[0].rect.midY(), 2.f);
}

// The sea maiden's wheel once "carried" its sector sizes as a word, under
// the prizes the game writes on it.
TEST_F(LayoutRecordTest, AWheelCarriesAWordOnlyWhereItsSectorsNameTheirPrizes) {
    picture("wheel.png", {200, 200}, {200, 240});
    picture("prize.png", {200, 200}, {600, 240});
    const app::LayoutRecord r = record();
    ASSERT_EQ(r.size(), 2u) << app::layoutJson(r);
    // The recipe label "180: 180:" gives sector sizes with nothing after the colons, while "180:50
    // 180:10" names a prize after each.
    EXPECT_EQ(r[0].text, "");
    EXPECT_FALSE(r[0].pictureWord);
    EXPECT_NE(r[1].text, "");
    EXPECT_TRUE(r[1].pictureWord);
}

TEST_F(LayoutRecordTest, RectsAreBoundsInDesignSpaceAfterEveryTransform) {
    engine::Sprite* outer = picture("go.png", {100, 40}, {400, 240});
    outer->setScale(2.f);
    // (50, 20) is the middle of the outer's 100 x 40, so both pictures share the centre (400, 240)
    // on the screen.
    engine::Sprite* turned = picture("plate.png", {40, 20}, {50, 20}, outer);
    turned->setRotation(90.f);
    engine::Sprite* tilted = picture("plate.png", {20, 20}, {100, 100});
    tilted->setRotation(45.f);

    const app::LayoutRecord r = record();
    ASSERT_EQ(r.size(), 3u) << app::layoutJson(r);
    // 100 x 40 doubled is 200 x 80 about (400, 240), which puts the lower left corner at (300,
    // 200).
    expectRect(r[0].rect, 300, 200, 200, 80);
    // 40 x 20 turned a quarter is 20 x 40 about the outer's centre, then doubled.
    expectRect(r[1].rect, 380, 200, 40, 80);
    EXPECT_EQ(r[1].parent, 0);
    // Half the diagonal of a 20 x 20 square, about 14.14: turned by 45 degrees, its bounds run
    // from about 85.86 to 114.14 both ways.
    const float half = 10.f * std::sqrt(2.f);
    expectRect(r[2].rect, 100 - half, 100 - half, 2 * half, 2 * half);
}

TEST_F(LayoutRecordTest, LeavesOutWhatIsNotDrawn) {
    struct Case {
        const char* why;
        // A plain function pointer is enough here, as the lambdas below capture nothing.
        void (*spoil)(engine::Sprite&);
    };
    const Case cases[] = {
        {"hidden", [](engine::Sprite& s) { s.setVisible(false); }},
        {"under a hidden parent", [](engine::Sprite& s) { s.getParent()->setVisible(false); }},
        {"transparent", [](engine::Sprite& s) { s.setOpacity(0); }},
        {"scaled to nothing", [](engine::Sprite& s) { s.setScaleX(0.f); }},
        {"off the screen", [](engine::Sprite& s) { s.setPosition({-300, 100}); }},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty scene, so a picture left by the case before cannot appear
        // in the record.
        scene().removeAllChildren();
        engine::Node* holder = engine::Node::create();
        scene().addChild(holder);
        // The picture is added to its holder before it is spoiled, since one case hides the parent
        // through getParent().
        c.spoil(*picture("go.png", {100, 40}, {200, 100}, holder));
        EXPECT_TRUE(record().empty()) << c.why;
    }
}

TEST_F(LayoutRecordTest, AClippingParentCutsWhatItShowsAndHidesWhatLiesOutside) {
    engine::ClipNode* window = engine::ClipNode::create({200, 100});
    window->setPosition({100, 100});
    scene().addChild(window);
    // In the window's space it spans x 150 to 250 and y 30 to 70. The cut at x = 200 leaves 50 x
    // 40, and the window's own offset of (100, 100) moves that to (250, 130).
    picture("go.png", {100, 40}, {200, 50}, window);   // half out on the right
    picture("plate.png", {100, 40}, {50, 300}, window);  // wholly above the window

    const app::LayoutRecord r = record();
    ASSERT_EQ(r.size(), 1u) << app::layoutJson(r);
    expectRect(r[0].rect, 250, 130, 50, 40);
}

TEST_F(LayoutRecordTest, AnEditBoxGivesItsTypedTextColourAndItsFieldsColourAsDrawn) {
    engine::ColorLayer* field = engine::ColorLayer::create({200, 210, 220, 255}, 300, 40);
    field->setPosition({100, 100});
    scene().addChild(field);
    engine::EditBox* box = engine::EditBox::create({300, 40}, nullptr);
    // With its anchor in the corner, the box covers exactly the layer placed at the same point.
    box->setAnchorPoint({0, 0});
    box->setPosition({100, 100});
    box->setFontColor({255, 255, 255});
    box->setText("guest");
    scene().addChild(box);

    const app::LayoutRecord r = record();
    ASSERT_EQ(r.size(), 2u) << app::layoutJson(r);  // its own label and caret are its text
    EXPECT_EQ(r[1].kind, "editbox");
    EXPECT_EQ(r[1].text, "guest");
    ASSERT_TRUE(r[1].field);
    EXPECT_EQ(r[1].textColor, (engine::Color3{255, 255, 255}));
    // The box was never given this colour: it is that of the layer behind it.
    EXPECT_EQ(r[1].fieldColor, (engine::Color3{200, 210, 220}));
    expectRect(r[1].rect, 100, 100, 300, 40);
    const std::string json = app::layoutJson(r);
    EXPECT_NE(json.find("\"text_color\": [255, 255, 255], \"field_color\": [200, 210, 220]"), std::string::npos)
        << json;
}

TEST_F(LayoutRecordTest, ADimmingLayerHidesEverythingDrawnBeforeIt) {
    picture("plate.png", {100, 40}, {200, 100});
    engine::Node* notice = engine::Node::create();
    scene().addChild(notice, 5);
    // Made without a size, the layer covers the whole screen. The 800 x 40 strip in the first test
    // is translucent too, yet hides nothing drawn before it.
    notice->addChild(engine::ColorLayer::create({0, 0, 0, 150}));
    engine::Sprite* box = picture("box.png", {400, 300}, {400, 240}, notice);
    picture("go.png", {100, 40}, {200, 60}, box);

    const app::LayoutRecord r = record();
    // The plate was drawn under the dimming layer and is gone; the layer itself, the box and the
    // button in it remain.
    ASSERT_EQ(r.size(), 3u) << app::layoutJson(r);
    EXPECT_EQ(r[0].kind, "layer");
    EXPECT_EQ(r[1].picture, "box.png");
    EXPECT_EQ(r[1].text, "MENU");
    EXPECT_EQ(r[1].parent, -1);  // the notice's group draws nothing
    EXPECT_EQ(r[2].parent, 1);
    // The box's title stands along its top.
    EXPECT_GT(r[1].textRect.minY(), r[1].rect.midY());
}

TEST(LayoutJson, WritesOneNodeALineWithNullForWhatIsAbsent) {
    app::LayoutNode box;
    box.kind = "sprite";
    box.picture = "box \"1\".png";
    box.rect = {10, 20.5f, 300, 200};
    box.art = "panel";
    box.touch = true;
    app::LayoutNode label;
    label.parent = 0;
    label.kind = "label";
    label.text = "Line\none";
    label.rect = {12.25f, 30, 80, 20};
    // An id is the node's place in the list, and a parent of -1 is written as null. An empty
    // picture or text also becomes null, but an empty art and the colours of a node that is no
    // field are left out altogether. The line break in the text is escaped, which keeps each node
    // on one line.
    EXPECT_EQ(app::layoutJson({box, label}),
              "[\n"
              "{\"id\": 0, \"parent\": null, \"kind\": \"sprite\", \"picture\": \"box \\\"1\\\".png\", \"text\": null, "
              "\"rect\": [10, 20.5, 300, 200], \"art\": \"panel\", \"touch\": true},\n"
              "{\"id\": 1, \"parent\": 0, \"kind\": \"label\", \"picture\": null, \"text\": \"Line\\u000aone\", "
              "\"rect\": [12.25, 30, 80, 20], \"touch\": false}\n"
              "]\n");
    // An empty record is still a valid JSON array.
    EXPECT_EQ(app::layoutJson({}), "[\n]\n");
}

TEST(LayoutJson, TheRecordStandsBesideItsPicture) {
    // The picture's extension is replaced; a path without one simply gets the ending added.
    EXPECT_EQ(app::layoutPathFor("out/05-table.png"), "out/05-table.layout.json");
    EXPECT_EQ(app::layoutPathFor("out/shot"), "out/shot.layout.json");
}

}  // namespace
