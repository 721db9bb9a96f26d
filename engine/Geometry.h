// Plain value types of the 2D design space: points, sizes, rectangles and
// colours. The design space is 800 x 480 units, origin bottom-left, y up.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

struct Point {
    float x = 0.f;
    float y = 0.f;

    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}

    constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator-() const { return {-x, -y}; }
    constexpr Point operator*(float s) const { return {x * s, y * s}; }
    // The divisor must not be zero: float division then yields infinity or NaN rather than an
    // error.
    constexpr Point operator/(float s) const { return {x / s, y / s}; }
    Point& operator+=(const Point& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Point& operator-=(const Point& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison with no tolerance: points reached by different calculations may differ in
    // the last bit, and a NaN coordinate makes a point unequal even to itself.
    constexpr bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Point& o) const { return !(*this == o); }

    // The square root makes this dearer than dot(); for (3, 4) it returns 5.
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Point& o) const { return (*this - o).length(); }
    // Zero for perpendicular vectors and negative when they point apart; a vector's dot with
    // itself is its squared length, without the square root.
    constexpr float dot(const Point& o) const { return x * o.x + y * o.y; }
};

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    // One side of zero or less is enough, so 10 x 0 is empty, and so is a default Size.
    constexpr bool empty() const { return width <= 0.f || height <= 0.f; }
};

struct Rect {
    Point origin;  // bottom-left corner
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Point& o, const Size& s) : origin(o), size(s) {}

    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    // Computed from origin and size on each call, so moving or resizing the rectangle needs no
    // further update.
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width / 2.f; }
    constexpr float midY() const { return origin.y + size.height / 2.f; }

    // Edges are inside: a point on the border is contained.
    constexpr bool contains(const Point& p) const {
        // Needs a size that is not negative: with a negative width maxX() lies below minX() and no
        // point passes. A rectangle of zero size still contains its own origin.
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Looks for a gap on either axis and reports an overlap when there is none. The comparisons
    // are strict, so touching edges count: a rectangle from x 0 to 10 meets one that starts at x
    // 10, because 10 < 10 is false.
    constexpr bool intersects(const Rect& o) const {
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

struct Color3 {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3& o) const { return !(*this == o); }
};

// Giving three values leaves alpha at 255, which is opaque.
struct Color4 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

namespace colors {
constexpr Color3 kWhite{255, 255, 255};
constexpr Color3 kBlack{0, 0, 0};
constexpr Color3 kRed{255, 0, 0};
constexpr Color3 kGreen{0, 255, 0};
constexpr Color3 kBlue{0, 0, 255};
constexpr Color3 kYellow{255, 255, 0};
}  // namespace colors

}  // namespace engine
