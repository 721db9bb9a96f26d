/*
 * Sizes a plain layer to the design area and lets the coloured kind fill its content rectangle,
 * keeping the fill as the node's own colour and opacity.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

Layer* Layer::create() {
    return createNode<Layer>();
}

bool Layer::init() {
    setContentSize(Director::kDesignSize);
    return true;
}

ColorLayer* ColorLayer::create(const Color4& color) {
    return create(color, Director::kDesignSize.width, Director::kDesignSize.height);
}

ColorLayer* ColorLayer::create(const Color4& color, float width, float height) {
    return createNodeWith(new ColorLayer(), &ColorLayer::initWithColor, color, width, height);
}

bool ColorLayer::initWithColor(const Color4& color, float width, float height) {
    if (!Layer::init()) return false;
    // Must follow Layer::init(), which sets the design size.
    setContentSize({width, height});
    // The alpha becomes the node's opacity: {0, 0, 0, 150} is black at opacity 150.
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void ColorLayer::draw(Renderer& renderer, const Transform& world) {
    const Size& size = getContentSize();
    const Color3& c = getDisplayedColor();
    renderer.drawSolidRect(Rect(0, 0, size.width, size.height), world, {c.r, c.g, c.b, getDisplayedOpacity()});
}

}  // namespace engine
