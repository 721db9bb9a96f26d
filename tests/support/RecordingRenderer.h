// A Renderer for tests: records every draw call with its arguments, so a test
// can check what a tree draws, in which order, where and how.
#pragma once

#include <string>
#include <vector>

#include "engine/Renderer.h"

namespace testsupport {

struct DrawCall {
    enum class Kind { Quad, Placeholder, SolidRect, TriangleStrip, PushClip, PopClip };
    Kind kind = Kind::Quad;
    std::string name;   // placeholder name, or the texture's name for quads
    engine::Rect rect;  // quad or rectangle in node space
    engine::Rect source;
    bool rotated = false;
    engine::Transform world;
    engine::Color4 color;
    engine::BlendMode blend = engine::BlendMode::Normal;
    std::size_t vertexCount = 0;

    // Where a node-space point of this call lands in the world.
    engine::Point toWorld(const engine::Point& p) const { return world.apply(p); }
};

class RecordingRenderer : public engine::Renderer {
public:
    void beginFrame(const engine::Size&) override { calls.clear(); }
    void drawTexturedQuad(const engine::TexturedQuad& quad, const engine::Transform& world, const engine::Color4& color,
                          engine::BlendMode blend) override;
    void drawPlaceholder(const std::string& name, const engine::Rect& quad, const engine::Transform& world,
                         const engine::Color4& color) override;
    void drawSolidRect(const engine::Rect& rect, const engine::Transform& world, const engine::Color4& color) override;
    void drawTriangleStrip(const engine::Texture* texture, const engine::MeshVertex* vertices, std::size_t count,
                           const engine::Transform& world, const engine::Color4& color,
                           engine::BlendMode blend) override;
    void pushClip(const engine::Rect& rect, const engine::Transform& world) override;
    void popClip() override;

    // The names of the quads and placeholders, in drawing order.
    std::vector<std::string> pictureNames() const;

    std::vector<DrawCall> calls;
};

}  // namespace testsupport
