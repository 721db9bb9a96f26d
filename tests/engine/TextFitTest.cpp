/*
 * Checks how a node is scaled to fit a given room. The scale is the smallest of room width over
 * text width, room height over text height and the preferred scale, so a text only ever shrinks
 * from its preferred size.
 */
#include "engine/TextFit.h"

#include <gtest/gtest.h>

#include "engine/Node.h"

namespace {

TEST(TextFit, ATextShrinksIntoItsRoomButNeverGrowsPastItsPreferredScale) {
    struct Case {
        const char* what;
        engine::Size text;
        engine::Size room;
        float preferred;
        float scale;
    };
    // Preferred 0.8 with a fit of 0.5 gives 0.5, not their product 0.4. An empty text has no ratio
    // to take and keeps the preferred scale.
    const Case cases[] = {
        {"fits already", {40, 10}, {100, 20}, 1.f, 1.f},
        {"too wide", {200, 10}, {100, 20}, 1.f, 0.5f},
        {"too tall", {40, 40}, {100, 10}, 1.f, 0.25f},
        {"both: the tighter side", {200, 40}, {100, 10}, 1.f, 0.25f},
        {"a width alone", {400, 1000}, {100, engine::kNoLimit}, 1.f, 0.25f},
        {"preferred below the fit", {40, 10}, {100, 20}, 0.8f, 0.8f},
        {"preferred above the fit", {200, 10}, {100, 20}, 0.8f, 0.5f},
        {"no size keeps the preferred", {0, 0}, {100, 20}, 0.9f, 0.9f},
        {"no room leaves none", {40, 10}, {0, 20}, 1.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Node node;
        node.setContentSize(c.text);
        engine::fitInto(&node, c.room, c.preferred);
        EXPECT_FLOAT_EQ(node.getScale(), c.scale);
    }
}

TEST(TextFit, FitWidthLeavesTheHeightFree) {
    engine::Node node;
    node.setContentSize({300, 500});
    // Only 150 / 300 counts; the height of 500 is ignored.
    engine::fitWidth(&node, 150);
    EXPECT_FLOAT_EQ(node.getScale(), 0.5f);
}

}  // namespace
