// Finds what a script's tap-picture step taps: among the nodes of a scene
// that are visible (themselves and every ancestor, not scaled to nothing,
// centre on the screen), listen for touches and show a picture, the ones
// whose picture is NAME, front-most first (the
// order the dispatcher asks them in). NAME matches the picture's file or
// frame name, or the last part of a file name given with folders.
#pragma once

#include <optional>
#include <string>

#include "engine/Geometry.h"

namespace engine {
class Node;
}

namespace app {

// The centre of the n-th such node (1 for the front-most) in design space,
// or nothing when there are fewer than n.
std::optional<engine::Point> findShownPicture(engine::Node& scene, const std::string& name, int n);

}  // namespace app
