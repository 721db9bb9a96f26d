// What the lucky wheel shows: its prize segments, each labelled with the
// coins it wins, and the pointer above it. A spin of (five turns − draw
// value) degrees clockwise brings the wheel's own angle `draw value`
// (clockwise from the top) under the pointer at the top, so the segment of
// the prize table that holds the draw value is the one that stops there.
// The wheel screen builds its face with these, and pays with prizeForDraw.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Node.h"

namespace lobby {

// Degrees [first, last] of the wheel, clockwise from the pointer.
struct WheelSegment {
    int first;
    int last;
    std::uint32_t coins;
};

// The coins a draw value wins.
std::uint32_t prizeForDraw(std::uint32_t drawValue);

// The segments in order round the wheel from 0 to 359 degrees; the
// one-degree gaps between ranges are left out, too narrow to label.
std::vector<WheelSegment> wheelSegments();

// Adds a label of each segment's coins on `wheel` (its children turn with
// it), reading outwards along the segment's middle.
void labelWheel(engine::Node* wheel);

// A marker pointing down at the top of a wheel of `radius` centred on `centre`, for the wheel's parent.
engine::Node* createWheelPointer(const engine::Point& centre, float radius);

}  // namespace lobby
