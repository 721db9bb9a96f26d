// A node that draws its own triangle strips over a texture: vertex
// positions (node space) and texture coordinates that its owner may change
// every frame. The water ripple of the login screen is built on it.
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

class TexturedMesh : public Node {
public:
    // The picture's texture (a missing file gives a mesh without one).
    static TexturedMesh* create(const std::string& fileName);
    static TexturedMesh* createWithTexture(Texture* texture);
    [[nodiscard]] bool initWithTexture(Texture* texture);

    Texture* getTexture() const { return texture_.get(); }
    // The vertices of every strip, one strip after another.
    std::vector<MeshVertex>& vertices() { return vertices_; }
    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    // All strips have this many vertices; 0 draws the whole list as one strip.
    void setStripLength(std::size_t vertices) { stripLength_ = vertices; }
    std::size_t getStripLength() const { return stripLength_; }
    void setBlendFunc(BlendMode blend) { blend_ = blend; }

    void draw(Renderer& renderer, const Transform& world) override;

private:
    RefPtr<Texture> texture_;
    std::vector<MeshVertex> vertices_;
    std::size_t stripLength_ = 0;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
