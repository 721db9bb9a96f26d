/*
 * Draws shapes and bitmap text into a byte buffer of four channels per pixel. A shape passes
 * fillArea a bounding box and a function that turns a pixel centre into a coverage, usually a
 * signed distance put through edgeCoverage; fillArea clips the box to the raster and hands covered
 * pixels to blend. Text is built from small filled squares, so it takes the same path, while
 * verticalGradient calls blend directly, row by row. Since blend is the one place that writes
 * pixels, later calls lie over earlier ones, and anything outside the raster is dropped.
 */
#include "app/artgen/Raster.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace artgen {

namespace {

float clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

// Clamping first keeps the rounded value within 0 to 255, so the cast cannot wrap; 0.5 gives
// 127.5, which rounds to 128.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.f)); }

// Coverage of a pixel whose centre lies `distance` outside an edge (negative
// inside): a one-pixel ramp gives smooth edges without supersampling.
float edgeCoverage(float distance) { return clamp01(0.5f - distance); }

// One glyph: seven rows of five columns, '#' for a lit pixel.
struct Glyph {
    char ch;
    // Each string needs at least five characters, because text() reads columns 0 to 4 without
    // checking the length.
    const char* rows[7];
};

// clang-format off
const Glyph kFont[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {'%', {"##   ", "##  #", "   # ", "  #  ", " #   ", "#  ##", "   ##"}},
    {'<', {"   # ", "  #  ", " #   ", "#    ", " #   ", "  #  ", "   # "}},
    {'>', {" #   ", "  #  ", "   # ", "    #", "   # ", "  #  ", " #   "}},
    {'#', {" # # ", " # # ", "#####", " # # ", "#####", " # # ", " # # "}},
    {'*', {"     ", "# # #", " ### ", "#####", " ### ", "# # #", "     "}},
    {'$', {"  #  ", " ####", "# #  ", " ### ", "  # #", "#### ", "  #  "}},
};
// clang-format on

const Glyph* findGlyph(char ch) {
    // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
    // char may hold for bytes above 127.
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const Glyph& g : kFont)
        if (g.ch == up) return &g;
    // A space has no entry either, so it ends here too, and text() leaves its cell blank.
    return nullptr;
}

// Distance from p to the segment ab.
float segmentDistance(Vec p, Vec a, Vec b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    // t is the position of p's projection along ab, 0 at a and 1 at b. Coinciding ends would
    // divide by zero, so t stays 0 and the result is the distance to that point.
    float t = len2 > 0.f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.f;
    // Clamping makes points beyond an end measure to the end itself, which is what gives line()
    // its round caps.
    t = clamp01(t);
    const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// Signed distance to a rounded rectangle (negative inside).
float roundRectDistance(float px, float py, float x, float y, float w, float h, float r) {
    // A radius above half the shorter side would make the corner arcs overlap, so a large radius
    // simply gives a pill shape.
    r = std::min(r, std::min(w, h) * 0.5f);
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    // By symmetry one quadrant is enough: qx and qy measure how far the point lies beyond the
    // inner rectangle left after shrinking by r on each side.
    const float qx = std::fabs(px - cx) - (w * 0.5f - r);
    const float qy = std::fabs(py - cy) - (h * 0.5f - r);
    const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    // The root covers points beyond the inner rectangle and the min term those within it;
    // subtracting r moves the edge back out. For a 10 x 10 square at the origin with r = 0, the
    // centre (9.5, 5) gives -0.5 and full coverage, and (10.5, 5) gives 0.5 and none, so
    // rectangles on whole pixels have crisp edges.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

// An ellipse's signed distance, approximated by scaling the circle's: good
// enough for a one-pixel edge ramp.
float ellipseDistance(float px, float py, float cx, float cy, float rx, float ry) {
    // The huge distance makes coverage zero, so an ellipse with no extent draws nothing and the
    // divisions below are avoided.
    if (rx <= 0.f || ry <= 0.f) return 1e9f;
    const float nx = (px - cx) / rx, ny = (py - cy) / ry;
    const float k = std::sqrt(nx * nx + ny * ny);
    return (k - 1.f) * std::min(rx, ry);
}

}  // namespace

Rgba fromHsv(float hue, float saturation, float value, std::uint8_t alpha) {
    hue = std::fmod(hue, 360.f);
    // fmod keeps the sign of its argument, so -30 has to be moved up to 330.
    if (hue < 0.f) hue += 360.f;
    const float c = value * saturation;
    // x is the channel that rises or falls within a 60 degree sector, while c is the full one. Hue
    // 90 at full saturation and value gives c = 1 and x = 0.5, hence (128, 255, 0).
    const float x = c * (1.f - std::fabs(std::fmod(hue / 60.f, 2.f) - 1.f));
    const float m = value - c;
    float r = 0, g = 0, b = 0;
    if (hue < 60) r = c, g = x;
    else if (hue < 120) r = x, g = c;
    else if (hue < 180) g = c, b = x;
    else if (hue < 240) g = x, b = c;
    else if (hue < 300) r = x, b = c;
    else r = c, b = x;
    return {toByte(r + m), toByte(g + m), toByte(b + m), alpha};
}

Rgba mix(const Rgba& a, const Rgba& b, float t) {
    t = clamp01(t);
    auto m = [t](std::uint8_t p, std::uint8_t q) {
        // The difference is taken in float because q may be smaller than p.
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(p) + (static_cast<float>(q) - p) * t));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Rgba shade(const Rgba& c, float factor) {
    // The excess over 1 is the share of white: 1.25 goes a quarter of the way, and 2 or more is
    // pure white. Below 1 the colour is scaled towards black, reached at 0. The end colours carry
    // c's alpha, so it does not change.
    if (factor >= 1.f) return mix(c, Rgba{255, 255, 255, c.a}, factor - 1.f);
    return mix(Rgba{0, 0, 0, c.a}, c, factor);
}

Rgba withAlpha(const Rgba& c, std::uint8_t alpha) { return {c.r, c.g, c.b, alpha}; }

// Sizes below 1 become 1, so there is at least one pixel. The buffer starts as transparent black,
// and its size relies on width_ and height_ being declared, and so initialised, before pixels_.
Raster::Raster(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), pixels_(std::size_t(width_) * height_ * 4, 0) {}

// Reading outside the raster gives transparent black instead of failing.
Rgba Raster::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// "Over" compositing of straight colours.
void Raster::blend(int x, int y, const Rgba& c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float sa = clamp01(coverage) * static_cast<float>(c.a) / 255.f;
    // Leaving here also guarantees that oa, the divisor below, is above zero.
    if (sa <= 0.f) return;
    std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
    const float da = static_cast<float>(p[3]) / 255.f;
    const float oa = sa + da * (1.f - sa);
    auto channel = [&](std::uint8_t s, std::uint8_t d) {
        // Colours are weighted by alpha and then divided by the resulting alpha, because they are
        // stored unmultiplied. White at half coverage over an empty pixel stays 255 in colour with
        // alpha 128, so no dark fringe appears.
        const float v = (static_cast<float>(s) * sa + static_cast<float>(d) * da * (1.f - sa)) / oa;
        return static_cast<std::uint8_t>(std::lround(std::min(v, 255.f)));
    };
    p[0] = channel(c.r, p[0]);
    p[1] = channel(c.g, p[1]);
    p[2] = channel(c.b, p[2]);
    p[3] = toByte(oa);
}

template <class Coverage>
void Raster::fillArea(float x0, float y0, float x1, float y1, const Rgba& c, Coverage coverage) {
    // The box grows by a pixel on each side so that the soft edge is not cut off. A box wholly
    // outside the raster leaves an empty range, and the loops do nothing.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(width_ - 1, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(height_ - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            // Distances are measured at the pixel's centre, hence the half.
            const float cov = coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            if (cov > 0.f) blend(x, y, c, cov);
        }
}

void Raster::fillRect(float x, float y, float w, float h, const Rgba& c) { fillRoundRect(x, y, w, h, 0.f, c); }

void Raster::fillRoundRect(float x, float y, float w, float h, float radius, const Rgba& c) {
    if (w <= 0.f || h <= 0.f) return;
    fillArea(x, y, x + w, y + h, c,
             [&](float px, float py) { return edgeCoverage(roundRectDistance(px, py, x, y, w, h, radius)); });
}

void Raster::strokeRoundRect(float x, float y, float w, float h, float radius, float thickness, const Rgba& c) {
    if (w <= 0.f || h <= 0.f) return;
    const float half = thickness * 0.5f;
    const float in = half;
    fillArea(x, y, x + w, y + h, c, [&](float px, float py) {
        // The measured outline is inset by half the thickness, radius included, so the stroke's
        // outer edge falls on the given rectangle. With x = 0 and thickness 2, the band runs from
        // 0 to 2.
        const float d = roundRectDistance(px, py, x + in, y + in, w - 2 * in, h - 2 * in, std::max(radius - in, 0.f));
        return edgeCoverage(std::fabs(d) - half);
    });
}

void Raster::fillEllipse(float cx, float cy, float rx, float ry, const Rgba& c) {
    fillArea(cx - rx, cy - ry, cx + rx, cy + ry, c,
             [&](float px, float py) { return edgeCoverage(ellipseDistance(px, py, cx, cy, rx, ry)); });
}

void Raster::strokeEllipse(float cx, float cy, float rx, float ry, float thickness, const Rgba& c) {
    const float half = thickness * 0.5f;
    // Unlike the rounded rectangle, this stroke straddles the given outline, so the box has to
    // grow by half the thickness.
    fillArea(cx - rx - half, cy - ry - half, cx + rx + half, cy + ry + half, c, [&](float px, float py) {
        return edgeCoverage(std::fabs(ellipseDistance(px, py, cx, cy, rx, ry)) - half);
    });
}

void Raster::fillPolygon(const std::vector<Vec>& points, const Rgba& c) {
    if (points.size() < 3) return;
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const Vec& p : points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    fillArea(x0, y0, x1, y1, c, [&](float px, float py) {
        bool inside = false;
        float nearest = 1e9f;
        // j trails i by one and starts at the last point, which closes the polygon without
        // repeating the first point.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Vec& a = points[i];
            const Vec& b = points[j];
            // Even-odd test: each edge crossed to the right of the pixel flips the state, so
            // winding direction is irrelevant and concave shapes work. The strict comparison
            // counts a shared vertex once and skips horizontal edges, which would otherwise divide
            // by zero.
            if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) inside = !inside;
            nearest = std::min(nearest, segmentDistance({px, py}, a, b));
        }
        // The crossing test supplies the sign that the distance to the nearest edge lacks.
        return edgeCoverage(inside ? -nearest : nearest);
    });
}

void Raster::line(Vec a, Vec b, float thickness, const Rgba& c) {
    const float half = thickness * 0.5f;
    fillArea(std::min(a.x, b.x) - half, std::min(a.y, b.y) - half, std::max(a.x, b.x) + half,
             std::max(a.y, b.y) + half, c,
             [&](float px, float py) { return edgeCoverage(segmentDistance({px, py}, a, b) - half); });
}

void Raster::verticalGradient(float y0, float y1, const Rgba& top, const Rgba& bottom) {
    // A span of at least 1 avoids dividing by zero when y0 and y1 meet.
    const float span = std::max(y1 - y0, 1.f);
    for (int y = std::max(0, static_cast<int>(y0)); y < std::min(height_, static_cast<int>(std::ceil(y1))); ++y) {
        // Sampling at row centres, a gradient from 0 to 4 uses t = 0.125, 0.375, 0.625 and 0.875.
        // Rows are blended over the full width, so translucent colours let earlier drawing show
        // through.
        const Rgba c = mix(top, bottom, (static_cast<float>(y) + 0.5f - y0) / span);
        for (int x = 0; x < width_; ++x) blend(x, y, c, 1.f);
    }
}

float Raster::textWidth(const std::string& text, int scale) {
    // Without this, the unsigned size() * 6 - 1 would wrap round to a huge width.
    if (text.empty()) return 0.f;
    // A character takes five columns and a one-column gap, with no gap after the last: three
    // characters at scale 2 measure 17 * 2 = 34. Characters missing from the font count as well,
    // matching the blank cells text() leaves.
    return static_cast<float>(text.size() * 6 - 1) * static_cast<float>(scale);
}

void Raster::text(const std::string& text, float x, float y, int scale, const Rgba& c) {
    const float s = static_cast<float>(scale);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = findGlyph(text[i]);
        if (!g) continue;
        const float gx = x + static_cast<float>(i * 6) * s;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g->rows[row][col] == '#') fillRect(gx + col * s, y + row * s, s, s, c);
    }
}

void Raster::textCentred(const std::string& text, float cx, float cy, int scale, const Rgba& c, bool outline) {
    // Rounding puts the font's squares on whole pixels, where their edges stay sharp.
    const float x = std::round(cx - textWidth(text, scale) * 0.5f);
    const float y = std::round(cy - textHeight(scale) * 0.5f);
    if (outline) {
        const Rgba dark{20, 20, 30, c.a};
        // The outline is the text drawn again in a dark colour, shifted half a font pixel, and at
        // least one pixel, in four directions. It must come before the main text, and it reaches
        // beyond the size that textWidth and textHeight report.
        const float o = static_cast<float>(std::max(1, scale / 2));
        for (const Vec d : {Vec{-o, 0}, Vec{o, 0}, Vec{0, -o}, Vec{0, o}}) this->text(text, x + d.x, y + d.y, scale, dark);
    }
    this->text(text, x, y, scale, c);
}

// Tries the next scale until it no longer fits or 16 is reached. Four characters in a 100 x 40 box
// give 4, since 23 * 4 = 92 fits and 23 * 5 = 115 does not. Scale 1 is returned even when the text
// is too big for the box.
int Raster::fitScale(const std::string& text, float maxWidth, float maxHeight) {
    int scale = 1;
    while (scale < 16 && textWidth(text, scale + 1) <= maxWidth && textHeight(scale + 1) <= maxHeight) ++scale;
    return scale;
}

}  // namespace artgen
