/*
 * Checks the arithmetic behind scrolling tables, with no scene or touches involved. TableLayout
 * turns cell sizes into rectangles, offset limits and the range of cells in view, with y growing
 * upwards and cell 0 at the top of a vertical table. ScrollMotion moves one number between two
 * limits: it is dragged or set, then advanced by step until it comes to rest.
 */
#include "engine/TableLayout.h"

#include <gtest/gtest.h>

#include "engine/ScrollMotion.h"

using engine::Point;
using engine::Rect;
using engine::ScrollDirection;
using engine::ScrollMotion;
using engine::Size;
using engine::TableLayout;

TEST(TableLayout, VerticalTableFillsFromTheTop) {
    TableLayout t;
    t.reset(ScrollDirection::Vertical, Size(100, 100), {Size(100, 40), Size(100, 60), Size(100, 50)});
    EXPECT_EQ(t.contentSize(), Size(100, 150));
    // The content is 40 + 60 + 50 = 150 high and cell 0 hangs from its top, so its bottom edge is
    // at 150 - 40 = 110.
    EXPECT_EQ(t.cellRect(0), Rect(0, 110, 100, 40));
    EXPECT_EQ(t.cellRect(2), Rect(0, 0, 100, 50));
    // An index past the last cell gives an empty rectangle.
    EXPECT_EQ(t.cellRect(3), Rect());
    EXPECT_EQ(t.minOffset(), Point(0, -50));  // the top of the content at the top of the view
    EXPECT_EQ(t.maxOffset(), Point(0, 0));

    // Shorter content stays at the top: one offset only.
    t.reset(ScrollDirection::Vertical, Size(100, 100), {Size(100, 30)});
    // 100 - 30 = 70 lifts the single cell to the top of the view; the upper limit is the same, so
    // clamping has one answer.
    EXPECT_EQ(t.minOffset(), Point(0, 70));
    EXPECT_EQ(t.clampOffset(Point(0, -500)), Point(0, 70));
}

TEST(TableLayout, VisibleRangeFollowsTheOffset) {
    TableLayout t;
    t.reset(ScrollDirection::Vertical, Size(100, 100), std::vector<Size>(10, Size(100, 40)));
    struct Case {
        float offsetY;
        // The range is half open: last is one past the final visible cell. At offset -260 the view
        // shows content from 260 to 360; cell 0 starts at 360 and merely touches the edge, so it
        // is left out and cells 1 to 3 remain.
        std::size_t first, last;
    } cases[] = {{-300.f, 0, 3}, {-290.f, 0, 3}, {-260.f, 1, 4}, {0.f, 7, 10}, {-100.f, 5, 8}};
    for (const auto& c : cases) {
        const auto r = t.visibleRange(Point(0, c.offsetY));
        EXPECT_EQ(r.first, c.first) << c.offsetY;
        EXPECT_EQ(r.last, c.last) << c.offsetY;
    }
    TableLayout h;
    h.reset(ScrollDirection::Horizontal, Size(100, 50), std::vector<Size>(6, Size(30, 50)));
    EXPECT_EQ(h.cellRect(2), Rect(60, 0, 30, 50));
    EXPECT_EQ(h.minOffset(), Point(-80, 0));
    // The view shows x from 35 to 135: cell 1 (30 to 60) is cut at the left and cell 4 (120 to
    // 150) at the right.
    const auto r = h.visibleRange(Point(-35, 0));
    EXPECT_EQ(r.first, 1u);
    EXPECT_EQ(r.last, 5u);
    TableLayout empty;
    empty.reset(ScrollDirection::Vertical, Size(100, 100), {});
    EXPECT_EQ(empty.visibleRange(Point()).last, 0u);
}

TEST(ScrollMotion, DragPastAnEndPullsHalfAndBouncesBack) {
    ScrollMotion m;
    m.setLimits(-100.f, 0.f);
    m.setValue(-100.f, false);
    m.beginDrag();
    m.drag(-20.f);
    // The value starts on the lower limit, so the whole drag of -20 lies beyond it and counts
    // half.
    EXPECT_FLOAT_EQ(m.value(), -110.f);
    m.step(1.f / 60.f);
    m.endDrag();
    EXPECT_TRUE(m.isMoving());
    // The bounce is still under way after 11 steps and over after 13, ending on the limit itself.
    for (int i = 0; i < 11; ++i) m.step(1.f / 60.f);
    EXPECT_GT(m.value(), -110.f);
    EXPECT_LT(m.value(), -100.f);
    for (int i = 0; i < 2; ++i) m.step(1.f / 60.f);
    EXPECT_FLOAT_EQ(m.value(), -100.f);
    EXPECT_FALSE(m.isMoving());
}

TEST(ScrollMotion, FlickGlidesAndStopsAtTheLimit) {
    ScrollMotion m;
    m.setLimits(-1000.f, 0.f);
    m.setValue(-1000.f, false);
    m.beginDrag();
    m.drag(10.f);
    // The step has to come between drag and endDrag: it supplies the time that turns the distance
    // into a speed.
    m.step(1.f / 60.f);  // 600 units per second
    m.endDrag();
    EXPECT_TRUE(m.isMoving());
    float last = m.value();
    for (int i = 0; i < 30; ++i) {
        m.step(1.f / 60.f);
        EXPECT_GE(m.value(), last);
        last = m.value();
    }
    // The drag itself ended at -990, so the glide alone must have added more than 20.
    EXPECT_GT(last, -990.f + 20.f);
    for (int i = 0; i < 600; ++i) m.step(1.f / 60.f);
    EXPECT_FALSE(m.isMoving());
    EXPECT_LE(m.value(), 0.f);
}

TEST(ScrollMotion, AnimatedSetLandsExactlyOnTheClampedTarget) {
    ScrollMotion m;
    m.setLimits(-100.f, 0.f);
    m.setValue(50.f, false);
    EXPECT_FLOAT_EQ(m.value(), 0.f);
    m.setValue(-500.f, true);
    // An animated set changes nothing until the first step.
    EXPECT_FLOAT_EQ(m.value(), 0.f);
    for (int i = 0; i < 9; ++i) m.step(1.f / 60.f);
    EXPECT_FLOAT_EQ(m.value(), -100.f);
    EXPECT_FALSE(m.isMoving());
}
