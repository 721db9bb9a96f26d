// Fitting a text into the room its layout gives it: where a screen places a
// label at a fixed point, a long name, a price or a sentence that would run
// over its neighbour or out of its frame is scaled down to fit instead
// (never above its preferred scale). Screens, seats, rows and boxes call it
// after each change of the text; it works on any node by its content size.
#pragma once

#include <limits>

#include "engine/Geometry.h"
#include "engine/Node.h"

namespace engine {

// A side of a room without a limit.
constexpr float kNoLimit = std::numeric_limits<float>::infinity();

// The scale, at most `preferred`, at which the node's own size fits `room`.
// A node of no size keeps `preferred`; a room of no size leaves no room (0).
float fitScale(const Node* text, const Size& room, float preferred = 1.f);
// Sets the node's scale to fitScale.
void fitInto(Node* text, const Size& room, float preferred = 1.f);
// The same for a width alone.
void fitWidth(Node* text, float width, float preferred = 1.f);

}  // namespace engine
