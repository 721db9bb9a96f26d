/*
 * Draws a picture at the node's content size by cutting it into patches and sending each as its
 * own textured quad. The source sprite only supplies the texture, region and name; it is held by
 * reference and never added as a child, so this node's colour, opacity and transform are what
 * count. Pictures without pixels and rotated regions take a simpler path with a single quad.
 */
#include "engine/NineSliceSprite.h"

namespace engine {

NineSliceSprite* NineSliceSprite::create(const std::string& fileName, const NineSliceInsets& insets) {
    return createNodeWith(new NineSliceSprite(), &NineSliceSprite::initWithPicture, Sprite::create(fileName), insets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& frameName,
                                                            const NineSliceInsets& insets) {
    return createNodeWith(new NineSliceSprite(), &NineSliceSprite::initWithPicture,
                          Sprite::createWithSpriteFrameName(frameName), insets);
}

bool NineSliceSprite::initWithPicture(Sprite* picture, const NineSliceInsets& insets) {
    picture_ = picture;
    setAnchorPoint({0.5f, 0.5f});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // Read after picture_ is set, since getPictureSize() looks there.
    const Size size = getPictureSize();
    insets_ = insets;
    // Only when all four are zero do the thirds apply: a 90 by 60 picture gets 30 left and right,
    // 20 top and bottom. One nonzero inset keeps the others at zero.
    if (insets.left == 0.f && insets.right == 0.f && insets.top == 0.f && insets.bottom == 0.f)
        insets_ = {size.width / 3.f, size.width / 3.f, size.height / 3.f, size.height / 3.f};
    setContentSize(size);
    return true;
}

Size NineSliceSprite::getPictureSize() const {
    return picture_ && picture_->hasPicture() ? picture_->getTextureRect().size : Size();
}

void NineSliceSprite::draw(Renderer& renderer, const Transform& world) {
    if (!picture_ || !picture_->hasPicture() || getContentSize().empty()) return;
    const Color3& c = getDisplayedColor();
    const Color4 color{c.r, c.g, c.b, getDisplayedOpacity()};
    const Texture* texture = picture_->getTexture();
    const Rect& region = picture_->getTextureRect();
    // The patches need an upright region with pixels. Otherwise the whole content rectangle is
    // filled at once, and the corners stretch with it.
    if (!texture->hasPixels() || picture_->isTextureRectRotated()) {
        // Turned atlas regions are rare for panels; they are stretched whole.
        if (!texture->hasPixels()) {
            renderer.drawPlaceholder(picture_->getPictureName(), Rect(Point(), getContentSize()), world, color);
        } else {
            renderer.drawTexturedQuad({texture, region, true, Rect(Point(), getContentSize())}, world, color,
                                      BlendMode::Normal);
        }
        return;
    }
    const auto points = nineSliceTriangles(region.size, insets_, getContentSize());
    // Six points a patch: the first is its bottom-left, the third its top-right.
    for (std::size_t i = 0; i + 5 < points.size(); i += 6) {
        // For a region starting at y 10 and 30 high, a bottom patch with uv y from 0 to 1/3 reads
        // from 10 + 2/3 * 30 = 30 for 10 rows, the lowest part of the region.
        const ShapePoint& lo = points[i];
        const ShapePoint& hi = points[i + 2];
        // Patch uv runs up from the bottom; the texture region from its top.
        const Rect source(region.minX() + lo.uv.x * region.size.width,
                          region.minY() + (1.f - hi.uv.y) * region.size.height, (hi.uv.x - lo.uv.x) * region.size.width,
                          (hi.uv.y - lo.uv.y) * region.size.height);
        // The quad comes from the patch positions, already fitted to the content size, so
        // stretching is simply the difference between source and quad size.
        const Rect quad(lo.position, Size(hi.position.x - lo.position.x, hi.position.y - lo.position.y));
        renderer.drawTexturedQuad({texture, source, false, quad}, world, color, BlendMode::Normal);
    }
}

}  // namespace engine
