// Layers group the nodes of a screen. A Layer covers the design area and is
// placed by its bottom-left corner (anchor (0, 0)); a ColorLayer also fills
// its rectangle with a colour and opacity (toast strips, dark overlays).
#pragma once

#include "engine/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    [[nodiscard]] bool init() override;
};

class ColorLayer : public Layer {
public:
    // The whole design area.
    static ColorLayer* create(const Color4& color);
    static ColorLayer* create(const Color4& color, float width, float height);
    [[nodiscard]] bool initWithColor(const Color4& color, float width, float height);

    void draw(Renderer& renderer, const Transform& world) override;
};

}  // namespace engine
