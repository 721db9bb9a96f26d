/*
 * Feeds touches to buttons through the dispatcher and checks colour, picture, scale and callback
 * counts. Colour and picture change inside the touch handlers, while a click callback waits for
 * the next step, so a test has to step before it reads its counters. A node added later gets the
 * touch first, and one that swallows it keeps it from whatever lies below; several tests stack two
 * nodes at kCentre to observe this. Loops over cases remove their button at the end, because the
 * fixture is set up once per test and not per case.
 */
#include "kit/VornButtonSprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/Label.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TableView.h"

#include "tests/kit/KitFixture.h"

namespace {

using engine::Point;

// A button placed here covers x 330 to 470 and y 215 to 265.
const Point kCentre{400, 240};  // btn_green.png is 140 x 50
const engine::Color3 kWhite{255, 255, 255};
// White halved with the remainder dropped: 255 / 2 = 127.
const engine::Color3 kHalf{127, 127, 127};

class ButtonTest : public kittest::KitTest {
protected:
    // Places the button under the main layer and ties it to the shared counters, so two buttons
    // made this way count into the same clicks and ups.
    VornButtonSprite* addButton(VornButtonType type) {
        VornButtonSprite* button = VornButtonSprite::createWithSpriteFrameName("btn_green.png", type);
        button->setPosition(kCentre);
        button->setOnTouch([this] { ++clicks; });
        button->setOnUp([this] { ++ups; });
        layer()->addChild(button);
        return button;
    }

    int clicks = 0;
    int ups = 0;
};

TEST_F(ButtonTest, EachKindPressesAndReleasesByItsRule) {
    // An empty dragBy means that no move is sent at all. Both offsets count from kCentre:
    // releasing at (70, 25) lands exactly on the corner (470, 265) and still clicks. A scrollable
    // button tolerates a drag of up to 5 in straight-line distance, so (3, 4) keeps the press and
    // 6 cancels it, after which neither callback runs. A darkening button released outside runs
    // its up callback without a click.
    struct Case {
        const char* name;
        VornButtonType type;
        std::optional<Point> dragBy;
        Point releaseBy;
        engine::Color3 pressedColor;
        engine::Color3 colorAfterDrag;
        int clicksAtDown;
        int clicksAtUp;
        int upsAtUp;
    } cases[] = {
        {"click on press", CLICK_ON_PRESS, {}, {0, 0}, kWhite, kWhite, 1, 1, 1},
        {"darken, inside", DARKEN, {}, {10, 5}, kHalf, kHalf, 0, 1, 1},
        {"darken, released outside", DARKEN, {}, {100, 0}, kHalf, kHalf, 0, 0, 1},
        {"darken, dragged off and back", DARKEN, Point(100, 0), {0, 0}, kHalf, kHalf, 0, 1, 1},
        {"darken, release on the edge", DARKEN, {}, {70, 25}, kHalf, kHalf, 0, 1, 1},
        {"swap frame", SWAP_FRAME, {}, {0, 0}, kWhite, kWhite, 0, 1, 1},
        {"shrink", SHRINK, {}, {0, 0}, kWhite, kWhite, 0, 1, 1},
        {"scrollable, dragged 6", DARKEN_SCROLLABLE, Point(6, 0), {6, 0}, kHalf, kWhite, 0, 0, 0},
        {"scrollable, dragged exactly 5", DARKEN_SCROLLABLE, Point(5, 0), {5, 0}, kHalf, kHalf, 0, 1, 1},
        {"scrollable, dragged 3-4-5", DARKEN_SCROLLABLE, Point(3, 4), {3, 4}, kHalf, kHalf, 0, 1, 1},
        {"scrollable, not dragged", DARKEN_SCROLLABLE, {}, {0, 0}, kHalf, kHalf, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = ups = 0;
        VornButtonSprite* button = addButton(c.type);
        down(kCentre);
        EXPECT_EQ(button->getColor(), c.pressedColor);
        EXPECT_EQ(clicks, 0) << "a click runs at the next step, never inside the handler";
        step();
        EXPECT_EQ(clicks, c.clicksAtDown);
        if (c.dragBy) {
            // The colour is read before any step, so giving up a press has to show within the move
            // handler itself.
            move(kCentre + *c.dragBy);
            EXPECT_EQ(button->getColor(), c.colorAfterDrag);
        }
        up(kCentre + c.releaseBy);
        EXPECT_EQ(button->getColor(), kWhite);
        step();
        EXPECT_EQ(clicks, c.clicksAtUp);
        EXPECT_EQ(ups, c.upsAtUp);
        button->removeFromParent();
        step();
    }
}

TEST_F(ButtonTest, DarkenUsesTheColourReadAtCreation) {
    VornButtonSprite* button = VornButtonSprite::createWithSpriteFrameName("btn_green.png");
    button->setColor({200, 101, 3});
    auto* tinted = VornButtonSprite::createWithSpriteFrameName("btn_green.png", DARKEN);
    tinted->setPosition(kCentre);
    layer()->addChild(tinted);
    // The tint comes after creation. Were it used for the press, the colour would be (100, 50, 1)
    // rather than kHalf, and the release would restore the tint instead of white.
    tinted->setColor({200, 101, 3});
    down(kCentre);
    // The normal colour was read at creation (white), not at the press.
    EXPECT_EQ(tinted->getColor(), kHalf);
    up(kCentre);
    EXPECT_EQ(tinted->getColor(), kWhite);
    EXPECT_EQ(button->getNormalColor(), kWhite);
}

TEST_F(ButtonTest, SwapFrameShowsTheSecondPictureWhilePressed) {
    auto* byName = VornButtonSprite::createWithSpriteFrameName("btn_green.png", "edittext.png");
    byName->setPosition(kCentre);
    layer()->addChild(byName);
    EXPECT_EQ(byName->getButtonType(), SWAP_FRAME);
    down(kCentre);
    EXPECT_EQ(byName->getPictureName(), "edittext.png");
    up(kCentre);
    EXPECT_EQ(byName->getPictureName(), "btn_green.png");
    byName->removeFromParent();

    auto* byFile = VornButtonSprite::createWithFile("btn_green.png", "boxnotice.png");
    byFile->setPosition(kCentre);
    layer()->addChild(byFile);
    down(kCentre);
    EXPECT_EQ(byFile->getFileName(), "boxnotice.png");
    EXPECT_EQ(byFile->getContentSize(), engine::Size(520, 300));
    // The release at the origin lies outside both pictures, so the first one comes back wherever
    // the finger lifts.
    up({0, 0});
    EXPECT_EQ(byFile->getFileName(), "btn_green.png");
    EXPECT_EQ(byFile->getContentSize(), engine::Size(140, 50));
}

TEST_F(ButtonTest, SwapFrameFromATextureOrAFrameShowsTheSecondAndRestoresTheFirst) {
    // These references keep the textures and frames alive on their own, since the checks below
    // compare addresses and need the same objects throughout both cases.
    engine::RefPtr<engine::Texture> green(VornSprite::createWithFile("btn_green.png")->getTexture());
    engine::RefPtr<engine::Texture> box(VornSprite::createWithFile("boxnotice.png")->getTexture());
    auto& frames = engine::SpriteFrameCache::instance();
    engine::RefPtr<engine::SpriteFrame> greenFrame(frames.getSpriteFrameByName("btn_green.png"));
    engine::RefPtr<engine::SpriteFrame> boxFrame(frames.getSpriteFrameByName("boxnotice.png"));
    ASSERT_TRUE(green && box && greenFrame && boxFrame);

    struct Case {
        const char* name;
        // Creation is deferred to the loop, so each case gets a fresh button.
        std::function<VornButtonSprite*()> make;
        std::function<bool(const VornButtonSprite&)> showsFirst;
        std::function<bool(const VornButtonSprite&)> showsSecond;
    } cases[] = {
        {"textures", [&] { return VornButtonSprite::createWithTexture(green.get(), box.get()); },
         [&](const VornButtonSprite& b) { return b.getTexture() == green.get(); },
         [&](const VornButtonSprite& b) { return b.getTexture() == box.get(); }},
        {"sprite frames", [&] { return VornButtonSprite::createWithSpriteFrame(greenFrame.get(), boxFrame.get()); },
         [&](const VornButtonSprite& b) { return b.isFrameDisplayed(greenFrame.get()); },
         [&](const VornButtonSprite& b) { return b.isFrameDisplayed(boxFrame.get()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = ups = 0;
        VornButtonSprite* button = c.make();
        button->setPosition(kCentre);
        button->setOnTouch([this] { ++clicks; });
        button->setOnUp([this] { ++ups; });
        layer()->addChild(button);
        EXPECT_EQ(button->getButtonType(), SWAP_FRAME);
        EXPECT_TRUE(c.showsFirst(*button));

        down(kCentre);
        EXPECT_TRUE(c.showsSecond(*button));
        EXPECT_EQ(button->getContentSize(), engine::Size(520, 300));
        // An offset of 200 is within half the second picture's width (260) but beyond half the
        // first one's (70), so the result tells which picture the end point was tested against.
        up(kCentre + Point(200, 0));  // inside the larger second picture
        EXPECT_TRUE(c.showsFirst(*button));
        EXPECT_EQ(button->getContentSize(), engine::Size(140, 50));
        step();
        EXPECT_EQ(clicks, 0) << "the end point is tested against the restored first picture";
        EXPECT_EQ(ups, 1);
        button->removeFromParent();
    }
}

TEST_F(ButtonTest, ShrinkScalesDownInATenthAndBackOnRelease) {
    VornButtonSprite* button = addButton(SHRINK);
    down(kCentre);
    driver.stepSeconds(0.1);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.8f);
    up(kCentre);
    // Half of the 0.1 second return has passed here, so the scale must lie strictly between 0.8
    // and 1; the second half completes it.
    driver.stepSeconds(0.05);
    EXPECT_GT(button->getScaleX(), 0.8f);
    EXPECT_LT(button->getScaleX(), 1.f);
    driver.stepSeconds(0.05);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, OnlyTheScrollableRowLetsTheTouchReachTheTableBelow) {
    int below = 0;
    // Counts the touches that get past the button. It accepts each one, as a scrolling table
    // would.
    engine::TouchListener table;
    table.onBegan = [&below](const engine::Touch&) {
        ++below;
        return true;
    };
    engine::EventDispatcher::instance().addTouchListener(table, 10);

    VornButtonSprite* row = addButton(DARKEN_SCROLLABLE);
    tap(kCentre);
    EXPECT_EQ(below, 1);
    EXPECT_EQ(clicks, 1);

    // Changing the type later keeps the listener that does not swallow.
    row->setButtonType(DARKEN);
    tap(kCentre);
    EXPECT_EQ(below, 2);

    row->removeFromParent();
    // Same type as the row had after its change, but created as DARKEN, so it swallows the touch
    // and the count below stays at 2. All three taps clicked, which gives 3.
    addButton(DARKEN);
    tap(kCentre);
    EXPECT_EQ(below, 2);
    EXPECT_EQ(clicks, 3);
}

// Rows of 200 x 60, each holding one scrollable row button at its centre.
class RowSource : public engine::TableViewDataSource {
public:
    static constexpr int kRowTag = 1;
    std::size_t numberOfCellsInTableView(engine::TableView&) override { return 20; }
    engine::Size tableCellSizeForIndex(engine::TableView&, std::size_t) override { return {200, 60}; }
    engine::TableViewCell* tableCellAtIndex(engine::TableView& table, std::size_t) override {
        engine::TableViewCell* cell = table.dequeueCell();
        if (cell != nullptr) return cell;
        cell = engine::TableViewCell::create();
        auto* row = VornButtonSprite::createWithSpriteFrameName("btn_green.png", DARKEN_SCROLLABLE);
        row->setPosition({100, 30});
        row->setTag(kRowTag);
        // The index is read from the cell at click time. A reused cell stands for another row, so
        // an index captured at creation would go stale.
        row->setOnTouch([this, cell] { clicked.push_back(cell->getIdx()); });
        row->setOnUp([this] { ++ups; });
        cell->addChild(row);
        return cell;
    }
    std::vector<std::size_t> clicked;
    int ups = 0;
};

TEST_F(ButtonTest, ARowInsideATableGivesUpItsPressOnceTheTableScrolls) {
    // tableMoved compares the final offset with the starting one. Dragging 20 and returning
    // therefore counts as not moved, yet the click is lost, because a press once given up does not
    // come back. A drag of exactly 5 moves the table and still clicks.
    struct Case {
        const char* name;
        std::vector<Point> path;  // moves after the touch-down, relative to it
        bool tableMoved;          // the table saw the touch too and follows the finger
        bool clicks;
    } cases[] = {
        {"tap", {}, false, true},
        {"drag of exactly 5", {{0, 2}, {0, 5}}, true, true},
        {"drag of 20", {{0, 5}, {0, 10}, {0, 20}}, true, false},
        {"drag of 20 and back", {{0, 10}, {0, 20}, {0, 0}}, false, false},
    };
    // The view covers (100..300, 100..220); row 0 is the top one.
    const Point onRow0{200, 190};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowSource rows;
        engine::TableView* table = engine::TableView::create(&rows, {200, 120});
        // Rows are 60 high, so row 0 spans y 160 to 220 and the touch at (200, 190) hits the
        // centre of its button. Twenty rows make 1200 of content in a view of 120, which leaves
        // room to scroll.
        table->setPosition({100, 100});
        layer()->addChild(table);
        step();
        const Point start = table->getContentOffset();
        auto* row = static_cast<VornButtonSprite*>(table->cellAtIndex(0)->getChildByTag(RowSource::kRowTag));

        down(onRow0);
        EXPECT_EQ(row->getColor(), kHalf);
        for (const Point& by : c.path) {
            move(onRow0 + by);
            step();
        }
        EXPECT_EQ(table->getContentOffset() != start, c.tableMoved);
        EXPECT_EQ(row->getColor(), c.clicks ? kHalf : kWhite);
        // The finger lifts where the last move left it, or at the starting point when the path is
        // empty.
        up(onRow0 + (c.path.empty() ? Point() : c.path.back()));
        step();
        EXPECT_EQ(rows.clicked, c.clicks ? std::vector<std::size_t>{0} : std::vector<std::size_t>{});
        EXPECT_EQ(rows.ups, c.clicks ? 1 : 0);
        // The table goes before rows is destroyed at the end of the iteration.
        table->removeFromParent();
        step();
    }
}

TEST_F(ButtonTest, PassThroughClicksAtDownAndTheNodeBelowStillGetsTheTouch) {
    VornButtonSprite* below = addButton(DARKEN);
    int topClicks = 0;
    VornSprite* top = VornSprite::createWithSpriteFrameName("btn_green.png");
    top->setPosition(kCentre);
    // A plain sprite is registered for touches explicitly here; the buttons in these tests take
    // touches without this call.
    top->registerTouch();
    top->setPassThrough(true);
    top->setOnTouch([&topClicks] { ++topClicks; });
    layer()->addChild(top);

    down(kCentre);
    EXPECT_EQ(below->getColor(), kHalf);
    // The click arrives without any release, and the button below is already pressed by the same
    // touch.
    step();
    EXPECT_EQ(topClicks, 1);
    up(kCentre);
    step();
    EXPECT_EQ(clicks, 1);

    // A pass-through button of another kind clicks at once and lets go.
    top->removeFromParent();
    VornButtonSprite* swap = VornButtonSprite::createWithSpriteFrameName("btn_green.png", SHRINK);
    swap->setPassThrough(true);
    swap->setPosition(kCentre);
    swap->setOnTouch([&topClicks] { ++topClicks; });
    layer()->addChild(swap);
    // The shrinking button clicks from the press alone, and the one below receives the whole tap,
    // so both counts go up by one.
    tap(kCentre);
    EXPECT_EQ(topClicks, 2);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, PassThroughClickOnPressKeepsTheTouch) {
    addButton(DARKEN);
    VornButtonSprite* top = VornButtonSprite::createWithSpriteFrameName("btn_green.png", CLICK_ON_PRESS);
    top->setPassThrough(true);
    top->setPosition(kCentre);
    int topClicks = 0;
    top->setOnTouch([&topClicks] { ++topClicks; });
    layer()->addChild(top);
    tap(kCentre);
    EXPECT_EQ(topClicks, 1);
    // CLICK_ON_PRESS overrides pass-through: the touch ends at the top button and the one below
    // sees nothing.
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, HiddenAncestorsSilenceAButtonUnlessTheGrandparentRuleIsCleared) {
    engine::Node* grandparent = engine::Node::create();
    engine::Node* parent = engine::Node::create();
    layer()->addChild(grandparent);
    grandparent->addChild(parent);
    VornButtonSprite* button = VornButtonSprite::createWithSpriteFrameName("btn_green.png", DARKEN);
    button->setPosition(kCentre);
    button->setOnTouch([this] { ++clicks; });
    parent->addChild(button);

    tap(kCentre);
    EXPECT_EQ(clicks, 1);

    grandparent->setVisible(false);
    tap(kCentre);
    EXPECT_EQ(clicks, 1);
    // Clearing the rule drops only the grandparent check. A hidden parent or a hidden button still
    // blocks the click, as the next steps show.
    button->setRequireGrandparentVisible(false);
    tap(kCentre);
    EXPECT_EQ(clicks, 2);

    parent->setVisible(false);
    tap(kCentre);
    EXPECT_EQ(clicks, 2);
    parent->setVisible(true);
    button->setVisible(false);
    tap(kCentre);
    EXPECT_EQ(clicks, 2);

    // Straight under the scene there is no grandparent at all.
    button->setVisible(true);
    // Holds the button while it has no parent; removal would otherwise release the layer tree's
    // reference before the scene takes it.
    const engine::RefPtr<VornButtonSprite> keep(button);
    button->removeFromParent();
    scene()->addChild(button);
    // With the scene as parent there is nothing above it, and the tap is ignored even though the
    // rule is cleared.
    button->setRequireGrandparentVisible(false);
    tap(kCentre);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, AClickDoesNotRunWhenTheButtonWasRemovedBeforeTheNextStep) {
    VornButtonSprite* button = addButton(CLICK_ON_PRESS);
    down(kCentre);
    // The press was accepted and its click is pending, but leaving the scene before the step
    // cancels it.
    button->removeFromParent(true);
    step();
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, EveryAcceptedTapClicksOnceAtTheNextStepWhateverHappensToTheActions) {
    struct Case {
        const char* name;
        VornButtonType type;
        int taps;
        bool stopActionsAfter;
        bool clickRemovesTheButton;
        int clicks;
    } cases[] = {
        {"two taps on a shrinking button", SHRINK, 2, false, false, 2},
        {"actions stopped after the tap", DARKEN, 1, true, false, 1},
        {"two taps, actions stopped", SWAP_FRAME, 2, true, false, 2},
        {"the first click removes the button", DARKEN, 2, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        // Keeps the button valid after its own click has removed it, since the loop still uses it
        // afterwards.
        const engine::RefPtr<VornButtonSprite> button(addButton(c.type));
        if (c.clickRemovesTheButton) {
            // A raw pointer is captured because a counted one, stored in the button's own
            // callback, would keep the button alive forever.
            button->setOnTouch([this, self = button.get()] {
                ++clicks;
                self->removeFromParent(true);
            });
        }
        // No step runs between the taps, so two clicks are pending at once. When the first removes
        // the button, the second must be dropped, hence the expected 1.
        for (int i = 0; i < c.taps; ++i) {
            down(kCentre);
            up(kCentre);
        }
        // Clicks must not depend on the button's actions, so stopping them may not lose any.
        if (c.stopActionsAfter) button->stopAllActions();
        EXPECT_EQ(clicks, 0);
        step();
        EXPECT_EQ(clicks, c.clicks);
        // Further steps show that a click, once run, is not repeated.
        step(3);
        EXPECT_EQ(clicks, c.clicks);
        button->removeFromParent(true);
    }
}

TEST_F(ButtonTest, TheClickSurvivesACallbackThatReplacesItself) {
    VornButtonSprite* button = addButton(DARKEN);
    // Long enough to live on the heap: run from the button's own slot, the
    // callback would read it after clearing that slot had freed it.
    const std::string name(64, 'n');
    std::string seen;
    button->setOnTouch([this, button, name, &seen] {
        ++clicks;
        button->setOnTouch({});
        // Reads a captured value after the slot holding this callback was emptied. It works only
        // if the button runs a copy or a moved-out callback.
        seen = name;
    });
    tap(kCentre);
    EXPECT_EQ(seen, name);
    tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, UnregisteredButtonsIgnoreTouchesUntilRegisteredAgain) {
    VornButtonSprite* button = addButton(DARKEN);
    EXPECT_TRUE(button->isRegisteredTouch());
    button->unregisterTouch();
    tap(kCentre);
    EXPECT_EQ(clicks, 0);
    button->registerTouch(true);
    button->registerTouch(true);  // no second listener
    tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TextLabelSitsAtTheCentreAndReplacesTheChildren) {
    VornButtonSprite* button = addButton(DARKEN);
    // Gives setText something to replace; the count of 1 below shows that this child is gone.
    button->addChild(engine::Node::create());
    button->setText("Close", "fonts/arial.ttf", 20);
    ASSERT_EQ(button->getChildrenCount(), 1u);
    auto* label = dynamic_cast<engine::Label*>(button->getChildren().front());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Close");
    // The centre of a 140 x 50 button, in the button's own coordinates.
    EXPECT_EQ(label->getPosition(), Point(70, 25));
    EXPECT_EQ(label->getFontSize(), 20.f);
}

}  // namespace
