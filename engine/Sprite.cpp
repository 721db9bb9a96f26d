/*
 * Turns a file name, frame name, texture or sprite frame into the picture state that draw hands to
 * the renderer. Names are resolved through the caches first, and a failed lookup is reported to
 * the asset catalogue. Setting a texture or a frame ends in setTextureRect, which also gives the
 * node its content size, so layout follows the picture. An empty sprite has no texture and size
 * zero, and draw skips it.
 */
#include "engine/Sprite.h"

#include "engine/AssetCatalogue.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

Texture* loadPicture(const std::string& fileName) {
    Texture* texture = TextureCache::instance().addImage(fileName);
    if (!texture) AssetCatalogue::instance().reportMissing(fileName);
    return texture;
}

SpriteFrame* loadFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(frameName);
    if (!frame) AssetCatalogue::instance().reportMissing(frameName);
    return frame;
}

}  // namespace

Sprite* Sprite::create() {
    return createNodeWith(new Sprite(), &Sprite::init);
}
Sprite* Sprite::create(const std::string& fileName) {
    return createNodeWith(new Sprite(), &Sprite::initWithFile, fileName);
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createNodeWith(new Sprite(), &Sprite::initWithSpriteFrameName, frameName);
}
Sprite* Sprite::createWithTexture(Texture* texture) {
    return createNodeWith(new Sprite(), &Sprite::initWithTexture, texture);
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createNodeWith(new Sprite(), &Sprite::initWithSpriteFrame, frame);
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

// A missing picture does not make this fail; the sprite is just empty. The name is stored last
// because initWithTexture writes the name itself.
bool Sprite::initWithFile(const std::string& fileName) {
    if (!initWithTexture(loadPicture(fileName))) return false;
    pictureName_ = fileName;
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    if (!initWithSpriteFrame(loadFrame(frameName))) return false;
    pictureName_ = frameName;
    return true;
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!init()) return false;
    // The qualified call bypasses a subclass's setTexture override, so that override does not run
    // during initialisation.
    Sprite::setTexture(texture);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init()) return false;
    if (frame) {
        Sprite::setSpriteFrame(frame);
    } else {
        // setSpriteFrame ignores null, so the empty case has to be cleared here.
        clearPicture();
    }
    return true;
}

void Sprite::clearPicture() {
    texture_.reset();
    frame_.reset();
    rect_ = Rect();
    rotated_ = false;
    frameOffset_ = Point();
    pictureName_.clear();
    setContentSize(Size());
}

void Sprite::setTexture(Texture* texture) {
    if (!texture) {
        clearPicture();
        return;
    }
    // If the caller passes the texture this sprite already shows, dropping the old frame could
    // release its last other owner; the hold keeps it alive meanwhile.
    RefPtr<Texture> hold(texture);
    frame_.reset();
    texture_ = texture;
    pictureName_ = texture->name();
    const Size size = texture->contentSize();
    setTextureRect(Rect(0, 0, size.width, size.height));
}

void Sprite::setTexture(const std::string& fileName) {
    setTexture(loadPicture(fileName));
    // Replaces the texture's own name, set by the call above, with the name that was asked for.
    pictureName_ = texture_ ? fileName : std::string();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    RefPtr<SpriteFrame> hold(frame);
    frame_ = frame;
    texture_ = frame->getTexture();
    pictureName_ = frame->getName();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    // Must come after setTextureRect, which zeroes the offset.
    frameOffset_ = frame->getOffset();
}

void Sprite::setSpriteFrameByName(const std::string& frameName) {
    setSpriteFrame(loadFrame(frameName));
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    frameOffset_ = Point();
    // Content size is the untrimmed size, so frames trimmed differently still share one anchor and
    // layout.
    setContentSize(untrimmedSize);
}

void Sprite::draw(Renderer& renderer, const Transform& world) {
    if (!texture_) return;
    const Size& content = getContentSize();
    // Example: content 100 by 80, picture 60 by 40 and offset (5, -10) put the quad's corner at
    // (25, 10).
    const Size& picture = rect_.size;
    // A trimmed picture sits at its offset from the centre of the untrimmed one.
    const Rect quad((content.width - picture.width) / 2.f + frameOffset_.x,
                    (content.height - picture.height) / 2.f + frameOffset_.y, picture.width, picture.height);
    const Color3& c = getDisplayedColor();
    const Color4 color{c.r, c.g, c.b, getDisplayedOpacity()};
    if (!texture_->hasPixels()) {
        renderer.drawPlaceholder(pictureName_, quad, world, color);
        return;
    }
    renderer.drawTexturedQuad({texture_.get(), rect_, rotated_, quad}, world, color, blend_);
}

}  // namespace engine
