// A software rasteriser into an RGBA buffer: textured, tinted triangles with
// alpha blending and a clip rectangle. The headless renderer draws the node
// tree with it (snapshots, render textures), so drawing can be checked
// pixel by pixel without a display. Sampling is nearest-texel at pixel
// centres; a pixel whose centre lies on a shared edge is drawn once.
#pragma once

#include <cstdint>
#include <initializer_list>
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
    // Writing into the picture directly makes no promise about its alpha.
    Image& image() {
        opaque_ = false;
        return target_;
    }

    void clear(const Color4& color);
    void setClip(const PixelRect& clip);
    void clearClip();

    // Texture may be null: the vertex colours alone are drawn.
    void drawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const PixelView* texture);
    void drawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const Image* texture) {
        const PixelView view = texture ? texture->view() : PixelView{};
        drawTriangle(a, b, c, texture ? &view : nullptr);
    }
    // A quad given round its edge, drawn as the triangles a-b-c and a-c-d
    // would draw it.
    // One that lies along the pixel grid in one colour, with its texture
    // running along the axes (any scale, flip or quarter turn), is drawn
    // row by row from tables of texel offsets: sprites, layers and text.
    void drawQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d, const PixelView* texture);
    // Additive blending adds the source (times its alpha) to the target.
    void setAdditive(bool additive) { additive_ = additive; }

private:
    struct Bounds {
        int x0, y0, x1, y1;
    };
    Bounds drawable() const;
    // The drawable pixels round a shape with these corners, a pixel wider.
    Bounds drawableAround(std::initializer_list<float> xs, std::initializer_list<float> ys) const;
    bool drawAlignedQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d, const PixelView* texture);
    // Any other quad in one colour whose corners and texture coordinates form
    // a parallelogram (a sprite turned or sheared by its transform): one run
    // of pixels a row inside its four edges, the texture stepped in fixed
    // point along it.
    bool drawParallelogram(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d,
                           const PixelView* texture);

    Image target_;
    bool clipped_ = false;
    bool additive_ = false;
    // Every pixel has alpha 255 (cleared so, and blending keeps it so).
    bool opaque_ = false;
    PixelRect clip_;
    // Kept between draws, so that the row path allocates nothing per frame.
    std::vector<std::size_t> columnOffsets_;
    std::vector<std::size_t> rowOffsets_;
};

}  // namespace engine
