// Triangle lists for the drawing nodes that are more than one quad: the
// visible part of a bar or radial progress timer, and the nine patches of a
// nine-slice picture. Plain numbers in, triangles out, so the shapes are
// checked without a node tree; the nodes map them onto their pictures.
#pragma once

#include <vector>

#include "engine/Geometry.h"

namespace engine {

// A point of a shape and the matching place on the picture, both as
// fractions in [0, 1] of the picture's rectangle (u right, v up).
struct ShapePoint {
    Point position;
    Point uv;
};

enum class ProgressKind { Bar, Radial };

struct ProgressShape {
    ProgressKind kind = ProgressKind::Bar;
    Point midpoint{0.5f, 0.5f};
    // Bar only: 1 on an axis lets that axis grow with the percentage, 0 keeps it whole.
    Point barChangeRate{1.f, 1.f};
    float percentage = 0.f;  // 0 to 100
    bool reverse = false;    // radial only: sweep counter-clockwise
};

// Three points per triangle. Radial timers sweep clockwise from twelve
// o'clock around the midpoint; bars grow outwards from the midpoint. The
// second form refills `out`, keeping its storage (timers animate every frame).
std::vector<ShapePoint> progressTriangles(const ProgressShape& shape);
void progressTriangles(const ProgressShape& shape, std::vector<ShapePoint>& out);

struct NineSliceInsets {
    float left = 0.f, right = 0.f, top = 0.f, bottom = 0.f;
};

// The picture of size `picture` drawn at `target` size: the corners keep
// their size (shrunk evenly when the target is smaller than two corners),
// the edges stretch along one axis and the centre along both. Positions are
// in target units from the bottom-left; uv are fractions of the picture.
// Negative or oversized insets are clamped to the picture.
std::vector<ShapePoint> nineSliceTriangles(const Size& picture, NineSliceInsets insets, const Size& target);

}  // namespace engine
