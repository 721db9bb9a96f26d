// A picture stretched to any size with its corners kept: the edges stretch
// along one axis and the centre along both. Edit-box backgrounds and
// resizable panels use it. Without pixels it draws as one placeholder of
// the requested size.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/ShapeGeometry.h"
#include "engine/Sprite.h"

namespace engine {

class NineSliceSprite : public Node {
public:
    // Insets of zero everywhere mean a third of the picture on each side.
    static NineSliceSprite* create(const std::string& fileName, const NineSliceInsets& insets = {});
    static NineSliceSprite* createWithSpriteFrameName(const std::string& frameName, const NineSliceInsets& insets = {});
    [[nodiscard]] bool initWithPicture(Sprite* picture, const NineSliceInsets& insets);

    // The size to draw at (the content size); it starts as the picture's size.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    const NineSliceInsets& getInsets() const { return insets_; }
    Size getPictureSize() const;
    // The source picture (not a child), for tools that ask what a node shows.
    const Sprite* getPicture() const { return picture_.get(); }

    void draw(Renderer& renderer, const Transform& world) override;

private:
    RefPtr<Sprite> picture_;  // the source picture, not a child
    NineSliceInsets insets_;
};

}  // namespace engine
