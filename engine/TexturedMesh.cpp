/*
 * Draws vertices supplied by the mesh's owner as one or more triangle strips, tinted with the
 * node's displayed colour and opacity. The texture sets the content size, which is zero without
 * one.
 */
#include "engine/TexturedMesh.h"

#include <algorithm>

#include "engine/TextureCache.h"

namespace engine {

TexturedMesh* TexturedMesh::create(const std::string& fileName) {
    return createWithTexture(TextureCache::instance().addImage(fileName));
}

TexturedMesh* TexturedMesh::createWithTexture(Texture* texture) {
    return createNodeWith(new TexturedMesh(), &TexturedMesh::initWithTexture, texture);
}

bool TexturedMesh::initWithTexture(Texture* texture) {
    texture_ = texture;
    setContentSize(texture ? texture->contentSize() : Size());
    return true;
}

void TexturedMesh::draw(Renderer& renderer, const Transform& world) {
    if (vertices_.size() < 3) return;
    const Color3& c = getDisplayedColor();
    const Color4 color{c.r, c.g, c.b, getDisplayedOpacity()};
    const std::size_t strip = stripLength_ >= 3 ? stripLength_ : vertices_.size();
    // A tail too short for a triangle is skipped: with strips of 4, 10 vertices draw two strips,
    // while 11 add a last one of 3.
    for (std::size_t start = 0; start + 3 <= vertices_.size(); start += strip) {
        const std::size_t count = std::min(strip, vertices_.size() - start);
        renderer.drawTriangleStrip(texture_.get(), &vertices_[start], count, world, color, blend_);
    }
}

}  // namespace engine
