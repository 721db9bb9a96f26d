// Shrinks a one-line text to the room its place gives it: a seat's money
// beside its icon, a name in its box, a price on a button. Used by the seats
// and by the table's boxes.
#pragma once

#include <limits>

#include "engine/Node.h"

namespace play {

// The scale (at most 1) at which the node's natural size fits `width` by
// `height`; 1 for a node or a room of no size.
float fitScale(const engine::Node* text, float width, float height = std::numeric_limits<float>::infinity());

// Scales the node down (never up) so that it is at most `width` wide. Call
// again after each change of the text.
void fitWidth(engine::Node* text, float width);

// The same, and at most `height` high: for a text whose line is taller than
// the row it stands in.
void fitWithin(engine::Node* text, float width, float height);

}  // namespace play
