// The drawing seam: nodes describe themselves to a Renderer, which the SDL
// window backend and the software snapshot renderer implement. The headless
// core never draws a pixel itself. Coordinates handed over are in the node's
// own space together with the node's world transform (design space, origin
// bottom-left, y up).
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "engine/Geometry.h"
#include "engine/Transform.h"

namespace engine {

class Texture;

enum class BlendMode {
    Normal,    // source alpha, one minus source alpha
    Additive,  // source alpha, one
};

// A textured rectangle: `source` is the picture's region in the texture in
// pixels, origin at the image's top-left corner as atlases store it, with the
// picture's own width and height; when `rotated` is set the atlas stored the
// picture turned 90 degrees clockwise, so in the texture the region spans
// source.size.height pixels across and source.size.width down. `quad` is
// where the picture lands in node space (same width and height as source).
struct TexturedQuad {
    const Texture* texture = nullptr;
    Rect source;
    bool rotated = false;
    Rect quad;
};

struct MeshVertex {
    Point position;  // node space
    Point texCoord;  // 0..1 across the texture's pixel size
    Color4 color;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame(const Size& designSize) {}
    virtual void endFrame() {}

    virtual void drawTexturedQuad(const TexturedQuad& quad, const Transform& world, const Color4& color,
                                  BlendMode blend) = 0;
    // A picture whose size is known but whose pixels are not (a manifest
    // placeholder, or no decoder installed): drawn as a labelled box.
    virtual void drawPlaceholder(const std::string& name, const Rect& quad, const Transform& world,
                                 const Color4& color) = 0;
    virtual void drawSolidRect(const Rect& rect, const Transform& world, const Color4& color) = 0;
    // A textured triangle strip (texture may be null for plain colours).
    virtual void drawTriangleStrip(const Texture* texture, const MeshVertex* vertices, std::size_t count,
                                   const Transform& world, const Color4& color, BlendMode blend) = 0;
    // Clips later draws to a rectangle in node space under `world`; clips nest.
    virtual void pushClip(const Rect& rect, const Transform& world) = 0;
    virtual void popClip() = 0;
};

// Helpers the renderers share, so that every backend draws the same.

// Where a quad's corners lie in its texture, as (u, v) in 0..1 from the
// texture's top-left, in the order bottom-left, bottom-right, top-right,
// top-left of `quad.quad` (y up).
std::array<Point, 4> quadTexCoords(const TexturedQuad& quad, float textureWide, float textureHigh);

// Component-wise product of two colours (a tint applied to a colour).
Color4 modulateColor(const Color4& a, const Color4& b);

// How a picture without pixels looks: a box in the colour of its name (the
// same on every run, so snapshots stay comparable) inside a darker frame of
// four bars, all tinted by the node's colour.
struct PlaceholderLook {
    Color4 fill;
    Color4 frame;
    std::array<Rect, 4> bars;
};
Color4 placeholderColorOf(const std::string& name);
PlaceholderLook placeholderLook(const std::string& name, const Rect& quad, const Color4& tint);

}  // namespace engine
