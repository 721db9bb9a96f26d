// Shrinks a one-line text to the room its place gives it: a seat's money
// beside its icon, a name in its box, a price on a button. Used by the seats
// and by the table's boxes.
#pragma once

#include "engine/Node.h"

namespace play {

// Scales the node down (never up) so that it is at most `width` wide. Call
// again after each change of the text.
void fitWidth(engine::Node* text, float width);

}  // namespace play
