/*
 * Builds autoreleased sprite frames from a texture and a region of it, the whole-picture form
 * going through the general one.
 */
#include "engine/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, const Point& offset,
                                 const Size& originalSize) {
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    // A first name only: the frame cache replaces it through setName when it registers the frame.
    if (texture) frame->name_ = texture->name();
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    const Size size = texture ? texture->contentSize() : Size();
    return create(texture, Rect(0, 0, size.width, size.height), false, Point(), size);
}

}  // namespace engine
