// The root of what the director shows: one scene runs at a time, and screens
// replace one another through the Director. A scene covers the 800 x 480
// design area.
#pragma once

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    [[nodiscard]] bool init() override;
};

}  // namespace engine
