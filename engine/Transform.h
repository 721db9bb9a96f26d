// A 2D affine transform of the design space, used by nodes to map between
// their own space, their parent's and the world, and handed to renderers with
// every draw call.
//   x' = a*x + c*y + tx
//   y' = b*x + d*y + ty
#pragma once

#include "engine/Geometry.h"

namespace engine {

struct Transform {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr Transform identity() { return {}; }
    static Transform translation(float x, float y) {
        Transform t;
        t.tx = x;
        t.ty = y;
        return t;
    }

    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Direction only: the translation is not applied.
    Point applyToVector(const Point& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    // this * other: applies `other` first, then this.
    Transform operator*(const Transform& o) const {
        Transform r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        return r;
    }

    // A degenerate transform (zero scale) maps everything to one point; its
    // inverse is taken as identity so that callers never see NaN.
    Transform inverse() const {
        const float det = a * d - b * c;
        if (det == 0.f) return {};
        Transform r;
        r.a = d / det;
        r.b = -b / det;
        r.c = -c / det;
        r.d = a / det;
        r.tx = (c * ty - d * tx) / det;
        r.ty = (b * tx - a * ty) / det;
        return r;
    }

    // The axis-aligned bounds of a transformed rectangle.
    Rect applyToRect(const Rect& r) const;
};

inline Rect Transform::applyToRect(const Rect& r) const {
    const Point corners[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                              apply({r.maxX(), r.maxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = p.x < minX ? p.x : minX;
        maxX = p.x > maxX ? p.x : maxX;
        minY = p.y < minY ? p.y : minY;
        maxY = p.y > maxY ? p.y : maxY;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
