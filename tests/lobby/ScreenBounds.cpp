/*
 * Carries a node's content box to the screen corner by corner, boxes the result, and tells from
 * two such boxes whether the nodes meet.
 */
#include "tests/lobby/ScreenBounds.h"

#include <algorithm>

namespace lobbytest {

engine::Rect worldBoundsOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    // All four corners are needed: under a rotation the lowest x may come from any of them.
    for (const engine::Point& corner : {engine::Point(0, 0), engine::Point(size.width, 0),
                                        engine::Point(0, size.height), engine::Point(size.width, size.height)}) {
        const engine::Point p = node->convertToWorldSpace(corner);
        // The first corner replaces the zeros, which would otherwise stretch the box to the
        // origin.
        minX = first ? p.x : std::min(minX, p.x);
        minY = first ? p.y : std::min(minY, p.y);
        maxX = first ? p.x : std::max(maxX, p.x);
        maxY = first ? p.y : std::max(maxY, p.y);
        first = false;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool overlapOnScreen(const engine::Node* a, const engine::Node* b) {
    const engine::Rect ra = worldBoundsOf(a);
    const engine::Rect rb = worldBoundsOf(b);
    return ra.minX() < rb.maxX() && rb.minX() < ra.maxX() && ra.minY() < rb.maxY() && rb.minY() < ra.maxY();
}

}  // namespace lobbytest
