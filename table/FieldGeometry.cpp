/*
 * Answers the table's plane questions and carries fish routes between engine points and the
 * vectors of the shared rules. For turned rectangles, checkRectCollide builds both outlines with
 * turnedOutline, finds where the lines of each pair of edges cross, and asks checkOutLine whether
 * that point lies on both edges. The functions keep no state between calls.
 */
#include "table/FieldGeometry.h"

#include <cmath>

#include "kit/VornSupport.h"
#include "rules/FishRoute.h"

namespace table {

bool checkOutLine(const engine::Point& p, const engine::Point& q, const engine::Point& r) {
    // A small tolerance: a crossing computed on an edge must count as on it.
    const float along = VornSupport::countDistance(p, r) + VornSupport::countDistance(r, q);
    // From p (0,0) to q (10,0), r (5,0) sums to 10 and is on the segment, while r (5,1) sums to
    // about 10.2 and is off it.
    return along > VornSupport::countDistance(q, p) + 1e-3f;
}

std::optional<engine::Point> lineIntersection(const engine::Point& a1, const engine::Point& a2,
                                              const engine::Point& b1, const engine::Point& b2) {
    const float d1x = a2.x - a1.x, d1y = a2.y - a1.y;
    const float d2x = b2.x - b1.x, d2y = b2.y - b1.y;
    const float denominator = d1x * d2y - d1y * d2x;
    // Near zero the lines are parallel or one pair of points coincides, and the division below
    // would have no usable result.
    if (std::fabs(denominator) < 1e-9f) return std::nullopt;
    // t is 0 at a1 and 1 at a2 and is not clamped, so the crossing may lie beyond either segment.
    // With a from (0,0) to (10,0) and b from (4,-2) to (4,2), t is 16 / 40 = 0.4 and the crossing
    // is (4,0).
    const float t = ((b1.x - a1.x) * d2y - (b1.y - a1.y) * d2x) / denominator;
    return engine::Point{a1.x + t * d1x, a1.y + t * d1y};
}

bool checkContain(const std::array<engine::Point, 4>& quad, const engine::Point& point) {
    const auto crossing = lineIntersection(quad[0], quad[2], quad[1], quad[3]);
    if (!crossing) return false;
    return VornSupport::countDistance(*crossing, point) <= VornSupport::countDistance(quad[0], quad[2]);
}

std::array<engine::Point, 4> turnedOutline(const engine::Rect& rect, float angle) {
    const float minX = rect.origin.x, minY = rect.origin.y;
    const float maxX = minX + rect.size.width, maxY = minY + rect.size.height;
    const engine::Point centre{(minX + maxX) / 2, (minY + maxY) / 2};
    // All four corners of a rectangle are equally far from its centre, so one radius serves them
    // all.
    const float radius = VornSupport::countDistance(centre, {maxX, maxY});
    const std::array<engine::Point, 4> corners = {{{minX, maxY}, {maxX, maxY}, {maxX, minY}, {minX, minY}}};
    std::array<engine::Point, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) {
        const float direction = VornSupport::getDirectionByRotate(centre.x, centre.y, corners[i].x, corners[i].y);
        out[i] = VornSupport::getPointInCircle(centre.x, centre.y, radius, direction + angle);
    }
    return out;
}

bool checkRectCollide(const engine::Rect& a, const engine::Rect& b, float angleA, float angleB, bool rotated) {
    if (!rotated) return a.intersects(b);
    const auto pa = turnedOutline(a, angleA);
    const auto pb = turnedOutline(b, angleB);
    for (std::size_t i = 0; i < 4; ++i) {
        const engine::Point& a1 = pa[i];
        // The corner before i, wrapping round: i = 0 pairs with corner 3, which closes the
        // outline.
        const engine::Point& a2 = pa[(i + 3) % 4];
        for (std::size_t j = 0; j < 4; ++j) {
            const engine::Point& b1 = pb[j];
            const engine::Point& b2 = pb[(j + 3) % 4];
            const auto crossing = lineIntersection(a1, a2, b1, b2);
            if (crossing && !checkOutLine(a1, a2, *crossing) && !checkOutLine(b1, b2, *crossing)) return true;
        }
    }
    return false;
}

FishRoute routeFor(const std::vector<engine::Point>& shape, const ClientFishInfo_s& info) {
    std::vector<rules::Vec2> points;
    points.reserve(shape.size());
    for (const engine::Point& p : shape) points.push_back({p.x, p.y});
    const rules::FishRoute shared = rules::routeFor(points, info.mirror, info.offsetX, info.offsetY);
    FishRoute route;
    route.waypoints.reserve(shared.waypoints.size());
    for (const rules::Vec2& p : shared.waypoints) route.waypoints.push_back({p.x, p.y});
    route.start = {shared.start.x, shared.start.y};
    return route;
}

}  // namespace table
