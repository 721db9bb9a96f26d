// One picture inside a texture: the region it occupies (in pixels, origin at
// the texture's top-left), whether the atlas stored it turned by 90 degrees,
// and, for trimmed atlas pictures, the offset of the region's centre from
// the centre of the untrimmed picture (y up) and the untrimmed size. Sprites
// show frames; frame animations are lists of them.
#pragma once

#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // Autoreleased. The texture may be null only for an empty frame.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, const Point& offset,
                               const Size& originalSize);
    // The whole picture of a texture.
    static SpriteFrame* createWithTexture(Texture* texture);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Point& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // The name it is known by in the frame cache, or its file name.
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

private:
    SpriteFrame() = default;

    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Point offset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace engine
