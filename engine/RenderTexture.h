// A picture that nodes are drawn into: begin(), draw nodes (each at its own
// position in the render texture's space, one unit per pixel, origin
// bottom-left), end(). The result is an ordinary texture with pixels, shown
// by the render texture's own sprite child or by any other sprite. Drawing
// happens in the software renderer, so it works without a display.
#pragma once

#include <memory>

#include "engine/Node.h"
#include "engine/SoftwareRenderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace engine {

class RenderTexture : public Node {
public:
    // Sides are clamped to [1, kMaxSide].
    static constexpr int kMaxSide = 4096;

    static RenderTexture* create(int pixelsWide, int pixelsHigh);
    [[nodiscard]] bool initWithSize(int pixelsWide, int pixelsHigh);

    // Starts drawing; with `clearFirst` the picture starts transparent.
    void begin(bool clearFirst = true);
    void clear(const Color4& color);
    // Draws the node and its subtree; only between begin() and end().
    void drawNode(Node& node);
    // Copies the drawn pixels into the texture.
    void end();
    bool isDrawing() const { return drawing_; }

    Texture* getTexture() const { return texture_.get(); }
    Sprite* getSprite() const { return sprite_; }

private:
    std::unique_ptr<SoftwareRenderer> renderer_;
    RefPtr<Texture> texture_;
    Sprite* sprite_ = nullptr;  // a child
    bool drawing_ = false;
};

}  // namespace engine
