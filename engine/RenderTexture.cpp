/*
 * Drawing collects in a private software renderer and reaches the texture when end() copies the
 * pixels over. Renderer and texture are reused, so a picture can grow over several begin/end
 * passes. Without a begin(), drawNode() and end() do nothing.
 */
#include "engine/RenderTexture.h"

#include <algorithm>

namespace engine {

RenderTexture* RenderTexture::create(int pixelsWide, int pixelsHigh) {
    return createNodeWith(new RenderTexture(), &RenderTexture::initWithSize, pixelsWide, pixelsHigh);
}

bool RenderTexture::initWithSize(int pixelsWide, int pixelsHigh) {
    const int w = std::clamp(pixelsWide, 1, kMaxSide), h = std::clamp(pixelsHigh, 1, kMaxSide);
    renderer_ = std::make_unique<SoftwareRenderer>(w, h);
    // The renderer must not clear by itself, or begin(false) would lose the earlier passes.
    renderer_->setClearOnBegin(false);
    renderer_->canvas().clear({0, 0, 0, 0});
    texture_ = Texture::createWithPixels("render texture", w, h, renderer_->image().pixels);
    setContentSize({static_cast<float>(w), static_cast<float>(h)});
    sprite_ = Sprite::createWithTexture(texture_.get());
    sprite_->setAnchorPoint({0.f, 0.f});
    addChild(sprite_);
    return true;
}

void RenderTexture::begin(bool clearFirst) {
    drawing_ = true;
    renderer_->beginFrame(getContentSize());
    if (clearFirst) renderer_->canvas().clear({0, 0, 0, 0});
}

void RenderTexture::clear(const Color4& color) {
    renderer_->canvas().clear(color);
}

void RenderTexture::drawNode(Node& node) {
    if (!drawing_) return;
    // Starting from identity leaves out the transforms of the node's parents, so its position
    // counts from the picture's origin.
    node.visit(*renderer_, Transform::identity());
}

void RenderTexture::end() {
    if (!drawing_) return;
    drawing_ = false;
    renderer_->endFrame();
    const Image& image = renderer_->image();
    texture_->setPixels(image.width, image.height, image.pixels);
}

}  // namespace engine
