/*
 * Drives a table view through real touch events in a running scene. Rows is both data source and
 * delegate: it supplies cells, counts what the table asks of it, and logs taps and button events.
 * The fixture's make places a table at a fixed spot, drag sends a whole gesture through the event
 * dispatcher, and the tests then compare offsets, live cells and Rows' records. Time passes only
 * where a test steps the frame driver, so without that a drag moves the content by exactly its own
 * length.
 */
#include "engine/TableView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EventDispatcher.h"
#include "tests/support/FrameDriver.h"

namespace {

using engine::EventDispatcher;
using engine::Point;
using engine::ScrollDirection;
using engine::Size;
using engine::TableView;
using engine::TableViewCell;

// Rows of 40 x 200 whose cells carry an optional button-like listener.
class Rows : public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    std::size_t numberOfCellsInTableView(TableView&) override { return count; }
    Size tableCellSizeForIndex(TableView&, std::size_t) override {
        ++sizeQuestions;
        return cellSize;
    }
    // A cell that left the view is taken first, and a new one is made only when none is waiting,
    // so created shows how well reuse works. A reused cell still has the button it was made with,
    // which is why buttons are added to new cells only.
    TableViewCell* tableCellAtIndex(TableView& table, std::size_t idx) override {
        TableViewCell* cell = table.dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++created;
            if (withButtons) addButton(*cell);
        }
        return cell;
    }
    void tableCellTouched(TableView&, TableViewCell& cell) override { touched.push_back(cell.getIdx()); }

    // A row button that claims touches on its cell without swallowing them.
    void addButton(TableViewCell& cell) {
        engine::Node* button = engine::Node::create();
        button->setContentSize(cellSize);
        cell.addChild(button);
        engine::TouchListener l;
        l.swallowTouches = false;
        // Touches arrive in world coordinates, so the point is converted before testing it against
        // the button's area. Returning false leaves the touch unclaimed, and the log then stays
        // empty.
        l.onBegan = [this, button](const engine::Touch& t) {
            const Point p = button->convertToNodeSpace(t.location);
            if (!engine::Rect(Point(), button->getContentSize()).contains(p)) return false;
            log.push_back("button.began");
            return true;
        };
        l.onMoved = [this](const engine::Touch&) { log.push_back("button.moved"); };
        l.onEnded = [this](const engine::Touch&) { log.push_back("button.ended"); };
        l.onCancelled = [this](const engine::Touch&) { log.push_back("button.cancelled"); };
        EventDispatcher::instance().addTouchListener(l, button);
    }

    std::size_t count = 100;
    Size cellSize{200, 40};
    bool withButtons = false;
    int created = 0;
    int sizeQuestions = 0;
    std::vector<std::size_t> touched;
    std::vector<std::string> log;
};

class Tables : public testsupport::EngineTest {
protected:
    static EventDispatcher& d() { return EventDispatcher::instance(); }

    // The table has its cells as soon as this returns, with no frame stepped. Row count, cell size
    // and withButtons must therefore be set on rows beforehand, or be followed by reloadData.
    TableView* make(ScrollDirection dir = ScrollDirection::Vertical, Size viewSize = {200, 100}) {
        TableView* t = TableView::create(&rows, viewSize);
        t->setDirection(dir);
        t->setDelegate(&rows);
        t->setPosition({100, 100});  // the view covers (100..300, 100..200)
        scene()->addChild(t);
        return t;
    }
    // Spreads the gesture over equal moves; the last one already reaches the end point, so lifting
    // the finger there adds no distance.
    void drag(Point from, Point to, int steps = 4) {
        d().touchDown(1, from);
        for (int i = 1; i <= steps; ++i) d().touchMove(1, from + (to - from) * (static_cast<float>(i) / steps));
        d().touchUp(1, to);
    }
    Rows rows;
};

TEST_F(Tables, VerticalTableFillsFromTheTopAndMakesOnlyTheCellsInView) {
    TableView* t = make();
    // 100 rows of 40 make 4000 units; with the content's top at the view's top the offset is 100 -
    // 4000 = -3900.
    EXPECT_EQ(t->getContentOffset(), Point(0, 100 - 4000));
    ASSERT_NE(t->cellAtIndex(0), nullptr);
    // Cell 0's top edge meets the view's top edge.
    const Point top = t->convertToNodeSpace(t->cellAtIndex(0)->convertToWorldSpace(Point(0, 40)));
    EXPECT_FLOAT_EQ(top.y, 100.f);
    EXPECT_NE(t->cellAtIndex(2), nullptr);
    EXPECT_EQ(t->cellAtIndex(3), nullptr);
    // A view of 100 over rows of 40 shows two whole cells and half of a third. Every row is asked
    // for its size, but just once, although make sets the direction after create.
    EXPECT_EQ(rows.created, 3);
    EXPECT_EQ(rows.sizeQuestions, 100);
}

TEST_F(Tables, ScrollingReusesCellsThatLeftTheView) {
    TableView* t = make();
    for (int i = 0; i < 20; ++i) drag({150, 110}, {150, 190});  // each drag scrolls 80 units up
    EXPECT_LE(rows.created, 5);
    const float offset = t->getContentOffset().y;
    EXPECT_FLOAT_EQ(offset, -3900.f + 20 * 80.f);
    // After 20 drags the offset is -3900 + 1600 = -2300, which gives (4000 - 2300 - 100) / 40 =
    // 40: forty rows have passed the top edge.
    const auto first = static_cast<std::size_t>((4000.f + offset - 100.f) / 40.f);  // the cell at the view's top
    EXPECT_NE(t->cellAtIndex(first), nullptr);
    EXPECT_EQ(t->cellAtIndex(0), nullptr);
}

TEST_F(Tables, ReloadAsksForCountAndSizesAgainAndKeepsTheOffsetInRange) {
    TableView* t = make();
    drag({150, 110}, {150, 190});
    rows.count = 3;
    rows.cellSize = {200, 20};
    // Cleared so that only the questions asked by reloadData are counted.
    rows.sizeQuestions = 0;
    t->reloadData();
    EXPECT_EQ(rows.sizeQuestions, 3);
    EXPECT_EQ(t->numberOfCells(), 3u);
    // Shorter than the view: it sits at the top.
    EXPECT_EQ(t->getContentOffset(), Point(0, 40));
    EXPECT_NE(t->cellAtIndex(2), nullptr);
}

TEST_F(Tables, DragPastTheTopPullsHalfAndBouncesBack) {
    TableView* t = make();
    const float top = t->getContentOffset().y;
    d().touchDown(1, {150, 150});
    d().touchMove(1, {150, 130});  // downwards: past the start
    EXPECT_FLOAT_EQ(t->getContentOffset().y, top - 10.f);
    d().touchUp(1, {150, 130});
    // Long enough for the bounce to finish.
    driver.stepSeconds(0.3);
    EXPECT_FLOAT_EQ(t->getContentOffset().y, top);
}

TEST_F(Tables, TapOnACellTellsTheDelegateAndADragDoesNot) {
    make();
    d().touchDown(1, {150, 185});  // cell 0: the top 40 units
    // The finger may shift a little, here by 2 and 1 units, and the touch still counts as a tap.
    d().touchUp(1, {152, 186});
    // Cell 2 spans world y 80 to 120, and the view begins at 100.
    d().touchDown(1, {150, 115});  // cell 2, the part inside the view
    d().touchUp(1, {150, 115});
    // This starts on cell 2 as well, but 40 units of travel make it a scroll, so no third entry
    // appears.
    drag({150, 110}, {150, 150});
    EXPECT_EQ(rows.touched, (std::vector<std::size_t>{0, 2}));
}

TEST_F(Tables, TouchOutsideTheViewReachesNoCell) {
    rows.withButtons = true;
    TableView* t = make();
    // Cell 0 now spans world y 180 to 220 while the view ends at 200. A touch at 210 hits the
    // cell's area but not the view, and neither button nor delegate may hear of it.
    t->setContentOffset({0, -3900 + 20}, false);  // cell 0 sticks out 20 units above the view
    ASSERT_NE(t->cellAtIndex(0), nullptr);
    d().touchDown(1, {150, 210});  // on cell 0, above the view
    d().touchUp(1, {150, 210});
    EXPECT_TRUE(rows.log.empty());
    EXPECT_TRUE(rows.touched.empty());
    d().touchDown(1, {150, 195});  // on cell 0, inside the view
    d().touchUp(1, {150, 195});
    EXPECT_EQ(rows.log, (std::vector<std::string>{"button.began", "button.ended"}));
}

TEST_F(Tables, NonSwallowingRowLetsADragReachTheTableViewWhichSendsTheRowNoCancel) {
    rows.withButtons = true;
    TableView* t = make();
    const float before = t->getContentOffset().y;
    // Two moves of 25 units each. The button does not swallow the touch, so the table scrolls the
    // full 50 while the button sees the gesture through to a normal end; the delegate is not told
    // of a tap.
    drag({150, 130}, {150, 180}, 2);
    EXPECT_FLOAT_EQ(t->getContentOffset().y, before + 50.f);
    EXPECT_EQ(rows.log, (std::vector<std::string>{"button.began", "button.moved", "button.moved", "button.ended"}));
    EXPECT_TRUE(rows.touched.empty());
}

TEST_F(Tables, HorizontalTableScrollsAlongXAndAnimatedOffsetLands) {
    rows.cellSize = {50, 100};
    rows.count = 10;
    TableView* t = make(ScrollDirection::Horizontal);
    EXPECT_EQ(t->getContentOffset(), Point(0, 0));
    EXPECT_NE(t->cellAtIndex(3), nullptr);
    EXPECT_EQ(t->cellAtIndex(4), nullptr);
    // The finger also drifts 10 units upwards, which a horizontal table ignores. The view then
    // shows x from 100 to 300, so cell 5 (250 to 300) is the last one in it.
    drag({250, 150}, {150, 160});
    EXPECT_EQ(t->getContentOffset(), Point(-100, 0));
    EXPECT_NE(t->cellAtIndex(5), nullptr);
    driver.stepSeconds(1.0);  // let any glide settle
    t->setContentOffset({-300, 0}, true);
    // The animation has only been started, so the target is not reached yet.
    EXPECT_GT(t->getContentOffset().x, -300.f);
    driver.stepSeconds(0.3);
    EXPECT_EQ(t->getContentOffset(), Point(-300, 0));
    // Ten cells of 50 in a view of 200 give 200 - 500 = -300, and the -900 asked for below is held
    // to that.
    EXPECT_EQ(t->minContainerOffset(), Point(-300, 0));
    t->setContentOffset({-900, 0});
    EXPECT_EQ(t->getContentOffset(), Point(-300, 0));
}

}  // namespace
