// A software rasteriser into an RGBA buffer: textured, tinted triangles with
// alpha blending and a clip rectangle. The headless renderer draws the node
// tree with it (snapshots, render textures), so drawing can be checked
// pixel by pixel without a display.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

// Borrowed RGBA pixels (an Image's or a texture's), for drawing from.
struct PixelView {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    bool empty() const { return !data || width <= 0 || height <= 0; }
};

// Straight (not premultiplied) RGBA, 4 bytes a pixel, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Image() = default;
    Image(int w, int h) : width(w > 0 ? w : 0), height(h > 0 ? h : 0), pixels(std::size_t(width) * height * 4, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    Color4 at(int x, int y) const;
    PixelView view() const { return {pixels.data(), width, height}; }
};

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;  // y down from the top row
};

class PixelCanvas {
public:
    // Positions in pixels, y down; u, v in [0, 1] over the texture with v = 0
    // on its top row.
    struct Vertex {
        float x = 0.f, y = 0.f;
        float u = 0.f, v = 0.f;
        Color4 color;
    };

    PixelCanvas(int width, int height) : target_(width, height) {}

    int width() const { return target_.width; }
    int height() const { return target_.height; }
    const Image& image() const { return target_; }
    Image& image() { return target_; }

    void clear(const Color4& color);
    void setClip(const PixelRect& clip);
    void clearClip();

    // Texture may be null: the vertex colours alone are drawn.
    void drawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const PixelView* texture);
    void drawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const Image* texture) {
        const PixelView view = texture ? texture->view() : PixelView{};
        drawTriangle(a, b, c, texture ? &view : nullptr);
    }
    // Additive blending adds the source (times its alpha) to the target.
    void setAdditive(bool additive) { additive_ = additive; }

private:
    static void blendPixel(std::uint8_t* pixel, const std::uint32_t src[4]);
    static void addPixel(std::uint8_t* pixel, const std::uint32_t src[4]);

    Image target_;
    bool clipped_ = false;
    bool additive_ = false;
    PixelRect clip_;
};

}  // namespace engine
