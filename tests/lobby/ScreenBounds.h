// Where nodes lie on the screen, for the layout tests of the lobby screens:
// a test that two texts do not meet holds a mended overlap.
#pragma once

#include "engine/Geometry.h"
#include "engine/Node.h"

namespace lobbytest {

// A node's own bounds (its content box, children aside) on the screen,
// after every transform: the axis-aligned box around its four corners.
engine::Rect worldBoundsOf(const engine::Node* node);
// Whether two nodes' screen bounds overlap by more than a touching edge.
bool overlapOnScreen(const engine::Node* a, const engine::Node* b);

}  // namespace lobbytest
