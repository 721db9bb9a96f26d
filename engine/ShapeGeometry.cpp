/*
 * Turns a progress timer's settings or a nine-slice picture's sizes into flat lists of triangles,
 * with a texture coordinate on every point. progressTriangles reduces the percentage to a fraction
 * and hands it to the bar or the radial builder. Bars and nine-slice patches share pushQuad, while
 * the radial form builds a fan around its midpoint. Nothing is kept between calls.
 */
#include "engine/ShapeGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

void pushQuad(std::vector<ShapePoint>& out, Point p0, Point p1, Point t0, Point t1) {
    const ShapePoint a{{p0.x, p0.y}, {t0.x, t0.y}}, b{{p1.x, p0.y}, {t1.x, t0.y}};
    const ShapePoint c{{p1.x, p1.y}, {t1.x, t1.y}}, d{{p0.x, p1.y}, {t0.x, t1.y}};
    out.insert(out.end(), {a, b, c, a, c, d});
}

void barTriangles(const ProgressShape& s, float alpha, std::vector<ShapePoint>& out) {
    // Places the visible part so that midpoint decides where it grows from: at rate 1 and half
    // progress, midpoint 0.5 gives 0.25 to 0.75 and midpoint 0 gives 0 to 0.5. Rate 0 gives the
    // whole axis whatever the progress.
    auto span = [&](float mid, float rate, float& lo, float& hi) {
        const float r = std::clamp(rate, 0.f, 1.f);
        const float size = (1.f - r) + r * alpha;
        lo = std::clamp(mid, 0.f, 1.f) * (1.f - size);
        hi = lo + size;
    };
    float x0, x1, y0, y1;
    span(s.midpoint.x, s.barChangeRate.x, x0, x1);
    span(s.midpoint.y, s.barChangeRate.y, y0, y1);
    if (x1 <= x0 || y1 <= y0) return;
    pushQuad(out, {x0, y0}, {x1, y1}, {x0, y0}, {x1, y1});
}

// Clockwise angle from straight up, in [0, 2pi).
float clockAngle(Point from, Point to) {
    // x comes before y, the reverse of the usual atan2 order, which makes zero point up and angles
    // grow to the right.
    float a = std::atan2(to.x - from.x, to.y - from.y);
    if (a < 0.f) a += 2.f * kPi;
    return a;
}

// Where a ray from c at clock angle a leaves the unit square.
Point boundaryPoint(Point c, float a) {
    const float dx = std::sin(a), dy = std::cos(a);
    // The nearest side in the ray's direction wins. A side almost parallel to the ray is skipped,
    // which avoids dividing by nearly zero, and the final clamp removes rounding overshoot.
    float t = 1e9f;
    if (dx > 1e-6f) t = std::min(t, (1.f - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -c.x / dx);
    if (dy > 1e-6f) t = std::min(t, (1.f - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -c.y / dy);
    return {std::clamp(c.x + dx * t, 0.f, 1.f), std::clamp(c.y + dy * t, 0.f, 1.f)};
}

void radialTriangles(const ProgressShape& s, float alpha, std::vector<ShapePoint>& out) {
    if (alpha <= 0.f) return;
    const Point c{std::clamp(s.midpoint.x, 0.f, 1.f), std::clamp(s.midpoint.y, 0.f, 1.f)};
    const float sweep = alpha * 2.f * kPi;
    // The fan's rim: the start, every corner passed, and the end.
    std::array<std::pair<float, Point>, 4> corners{};
    const Point cornerPoints[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        Point p = cornerPoints[i];
        // Angles grow clockwise in both modes, so a reversed sweep measures them around the
        // mirrored midpoint and stores the mirrored corner: (1, 1) supplies the angle, but (0, 1)
        // goes into the rim.
        if (s.reverse) p.x = 1.f - p.x;  // mirror, sweep, mirror back
        const Point mc{s.reverse ? 1.f - c.x : c.x, c.y};
        const Point mp{s.reverse ? 1.f - p.x : p.x, p.y};
        corners[static_cast<std::size_t>(i)] = {clockAngle(mc, mp), p};
    }
    // The fan needs its rim in sweep order, and where the midpoint lies changes which corner comes
    // first.
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const Point mc{s.reverse ? 1.f - c.x : c.x, c.y};
    auto unmirror = [&](Point p) { return s.reverse ? Point(1.f - p.x, p.y) : p; };
    // At most the start, four corners and the end.
    std::array<Point, 6> rim{};
    std::size_t n = 0;
    rim[n++] = unmirror(boundaryPoint(mc, 0.f));
    for (const auto& corner : corners)
        if (corner.first > 0.f && corner.first < sweep) rim[n++] = corner.second;
    // The end angle stays just under a full turn, since a full turn would be the start again. At
    // 100 percent the first point is reused, so the fan closes exactly.
    rim[n++] = unmirror(boundaryPoint(mc, std::min(sweep, 2.f * kPi - 1e-6f)));
    if (alpha >= 1.f) rim[n - 1] = rim[0];
    for (std::size_t i = 0; i + 1 < n; ++i) {
        out.push_back({c, c});
        out.push_back({rim[i], rim[i]});
        out.push_back({rim[i + 1], rim[i + 1]});
    }
}

}  // namespace

void progressTriangles(const ProgressShape& shape, std::vector<ShapePoint>& out) {
    out.clear();
    const float alpha = std::clamp(shape.percentage, 0.f, 100.f) / 100.f;
    if (shape.kind == ProgressKind::Bar) {
        barTriangles(shape, alpha, out);
    } else {
        radialTriangles(shape, alpha, out);
    }
}

std::vector<ShapePoint> progressTriangles(const ProgressShape& shape) {
    std::vector<ShapePoint> out;
    progressTriangles(shape, out);
    return out;
}

std::vector<ShapePoint> nineSliceTriangles(const Size& picture, NineSliceInsets in, const Size& target) {
    std::vector<ShapePoint> out;
    if (picture.empty() || target.empty()) return out;
    const float pw = picture.width, ph = picture.height;
    // Left and bottom are clamped first, and right and top get what remains, so opposite insets
    // cannot overlap in the picture.
    in.left = std::clamp(in.left, 0.f, pw);
    in.right = std::clamp(in.right, 0.f, pw - in.left);
    in.bottom = std::clamp(in.bottom, 0.f, ph);
    in.top = std::clamp(in.top, 0.f, ph - in.bottom);
    // Corners shrink together when the target cannot hold them side by side.
    const float sx = in.left + in.right > target.width ? target.width / (in.left + in.right) : 1.f;
    const float sy = in.bottom + in.top > target.height ? target.height / (in.bottom + in.top) : 1.f;
    // Only positions shrink; us and vs keep the full insets. With insets of 30 and 30 on a target
    // 40 wide, sx is 2/3 and each corner is 20 wide, which leaves nothing for the middle column.
    const float xs[4] = {0.f, in.left * sx, target.width - in.right * sx, target.width};
    const float ys[4] = {0.f, in.bottom * sy, target.height - in.top * sy, target.height};
    const float us[4] = {0.f, in.left / pw, 1.f - in.right / pw, 1.f};
    const float vs[4] = {0.f, in.bottom / ph, 1.f - in.top / ph, 1.f};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            pushQuad(out, {xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], vs[row]},
                     {us[col + 1], vs[row + 1]});
        }
    return out;
}

}  // namespace engine
