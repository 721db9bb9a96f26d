/*
 * Turns each renderer call into a DrawCall appended to one list, so the list's order is the
 * drawing order, clips included. Nothing is drawn or clipped. Starting a frame empties the list,
 * so it holds the latest frame only.
 */
#include "tests/support/RecordingRenderer.h"

#include "engine/Texture.h"

namespace testsupport {

namespace {

using Kind = DrawCall::Kind;

// Fills what the kinds share; the rest keeps DrawCall's defaults, such as normal blending and zero
// vertices, unless the caller sets it.
DrawCall makeCall(Kind kind, const std::string& name, const engine::Rect& rect, const engine::Transform& world,
                  const engine::Color4& color) {
    DrawCall call;
    call.kind = kind;
    call.name = name;
    call.rect = rect;
    call.world = world;
    call.color = color;
    return call;
}

// Returns a copy, so a record stays readable after its texture is gone; no texture gives an empty
// name.
std::string nameOf(const engine::Texture* texture) {
    return texture ? texture->name() : std::string();
}

}  // namespace

void RecordingRenderer::drawTexturedQuad(const engine::TexturedQuad& quad, const engine::Transform& world,
                                         const engine::Color4& color, engine::BlendMode blend) {
    DrawCall call = makeCall(Kind::Quad, nameOf(quad.texture), quad.quad, world, color);
    call.source = quad.source;
    call.rotated = quad.rotated;
    call.blend = blend;
    calls.push_back(call);
}

void RecordingRenderer::drawPlaceholder(const std::string& name, const engine::Rect& quad,
                                        const engine::Transform& world, const engine::Color4& color) {
    calls.push_back(makeCall(Kind::Placeholder, name, quad, world, color));
}

void RecordingRenderer::drawSolidRect(const engine::Rect& rect, const engine::Transform& world,
                                      const engine::Color4& color) {
    calls.push_back(makeCall(Kind::SolidRect, {}, rect, world, color));
}

// The vertices themselves are not kept, only their count, and the rectangle stays at its default.
void RecordingRenderer::drawTriangleStrip(const engine::Texture* texture, const engine::MeshVertex*, std::size_t count,
                                          const engine::Transform& world, const engine::Color4& color,
                                          engine::BlendMode blend) {
    DrawCall call = makeCall(Kind::TriangleStrip, nameOf(texture), {}, world, color);
    call.blend = blend;
    call.vertexCount = count;
    calls.push_back(call);
}

// What a clip covers is read from the list: the calls between this entry and its matching PopClip.
// Calls outside the rectangle are recorded all the same.
void RecordingRenderer::pushClip(const engine::Rect& rect, const engine::Transform& world) {
    calls.push_back(makeCall(Kind::PushClip, {}, rect, world, {}));
}

void RecordingRenderer::popClip() {
    calls.push_back(makeCall(Kind::PopClip, {}, {}, {}, {}));
}

std::vector<std::string> RecordingRenderer::pictureNames() const {
    std::vector<std::string> names;
    for (const auto& call : calls) {
        // Strips are left out although they carry a texture name. A quad without a texture adds an
        // empty name, so positions still match the quads and placeholders drawn.
        if (call.kind == Kind::Quad || call.kind == Kind::Placeholder) names.push_back(call.name);
    }
    return names;
}

}  // namespace testsupport
