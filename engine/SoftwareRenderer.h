// Draws the node tree into an RGBA picture without a display: the window
// shows its frames, the headless snapshot writes them to PNG files, and
// render textures draw nodes into their own pixels with it. Design space is
// mapped onto the picture stretched in both directions (exact fit).
#pragma once

#include <vector>

#include "engine/PixelCanvas.h"
#include "engine/Renderer.h"

namespace engine {

class SoftwareRenderer final : public Renderer {
public:
    SoftwareRenderer(int pixelsWide, int pixelsHigh);

    void setClearColor(const Color4& color) { clearColor_ = color; }
    // When false, beginFrame keeps the picture (a render texture drawn in steps).
    void setClearOnBegin(bool clear) { clearOnBegin_ = clear; }

    const Image& image() const { return canvas_.image(); }
    PixelCanvas& canvas() { return canvas_; }

    void beginFrame(const Size& designSize) override;
    void endFrame() override {}

    void drawTexturedQuad(const TexturedQuad& quad, const Transform& world, const Color4& color,
                          BlendMode blend) override;
    void drawPlaceholder(const std::string& name, const Rect& quad, const Transform& world,
                         const Color4& color) override;
    void drawSolidRect(const Rect& rect, const Transform& world, const Color4& color) override;
    void drawTriangleStrip(const Texture* texture, const MeshVertex* vertices, std::size_t count,
                           const Transform& world, const Color4& color, BlendMode blend) override;
    void pushClip(const Rect& rect, const Transform& world) override;
    void popClip() override;

    // The colour a picture without pixels is drawn in: the same for a name
    // on every run, so snapshots stay comparable.
    static Color4 placeholderColor(const std::string& name);

private:
    PixelCanvas::Vertex toPixel(const Transform& world, const Point& p, float u, float v, const Color4& c) const;
    void fillQuad(const Rect& rect, const Transform& world, const Color4& color);
    void drawName(const std::string& name, const Rect& quad, const Transform& world);
    void applyClip();

    PixelCanvas canvas_;
    Size design_{800.f, 480.f};
    float sx_ = 1.f;
    float sy_ = 1.f;
    Color4 clearColor_{0, 0, 0, 255};
    bool clearOnBegin_ = true;
    std::vector<PixelRect> clips_;
};

}  // namespace engine
