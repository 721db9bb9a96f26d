/*
 * Turns a sprite's picture into a partly revealed triangle mesh, and animates how much of it
 * shows. Setters store the shape's settings and mark the mesh stale; the next getVertices call,
 * which draw also makes, rebuilds it once however many settings changed. The action at the end
 * drives the same path by setting the percentage on each update.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return createNodeWith(new ProgressTimer(), &ProgressTimer::initWithSprite, sprite);
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    sprite_ = sprite;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(sprite ? sprite->getContentSize() : Size());
    return true;
}

void ProgressTimer::setType(ProgressKind kind) {
    shape_.kind = kind;
    dirty_ = true;
}

void ProgressTimer::setMidpoint(const Point& midpoint) {
    shape_.midpoint = {std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f)};
    dirty_ = true;
}

void ProgressTimer::setBarChangeRate(const Point& rate) {
    shape_.barChangeRate = {std::clamp(rate.x, 0.f, 1.f), std::clamp(rate.y, 0.f, 1.f)};
    dirty_ = true;
}

void ProgressTimer::setPercentage(float percentage) {
    const float p = std::clamp(percentage, 0.f, 100.f);
    // Compared after clamping, so passing 120 when already at 100 keeps the built mesh.
    if (p == shape_.percentage) return;
    shape_.percentage = p;
    dirty_ = true;
}

void ProgressTimer::setReverseDirection(bool reverse) {
    shape_.reverse = reverse;
    dirty_ = true;
}

const std::vector<MeshVertex>& ProgressTimer::getVertices() {
    if (dirty_) rebuild();
    return vertices_;
}

void ProgressTimer::rebuild() {
    dirty_ = false;
    // Emptied before the picture check, so a timer with no picture yields no vertices and draw
    // returns early.
    vertices_.clear();
    if (!sprite_ || !sprite_->hasPicture()) return;
    const Size size = getContentSize();
    const Texture* texture = sprite_->getTexture();
    const Rect& region = sprite_->getTextureRect();
    // At least 1, so the divisions below cannot divide by zero. With a region 64 wide starting at
    // 32 in a 128-wide texture, uv.x 0.5 becomes (32 + 32) / 128 = 0.5.
    const float tw = std::max(1, texture->pixelsWide()), th = std::max(1, texture->pixelsHigh());
    progressTriangles(shape_, shapePoints_);
    for (const ShapePoint& p : shapePoints_) {
        MeshVertex v;
        v.position = {p.position.x * size.width, p.position.y * size.height};
        // The shape's v runs up; the texture's rows run down.
        v.texCoord = {(region.minX() + p.uv.x * region.size.width) / tw,
                      (region.minY() + (1.f - p.uv.y) * region.size.height) / th};
        vertices_.push_back(v);
    }
}

void ProgressTimer::draw(Renderer& renderer, const Transform& world) {
    const std::vector<MeshVertex>& v = getVertices();
    if (v.empty()) return;
    const Color3& c = getDisplayedColor();
    const Color4 color{c.r, c.g, c.b, getDisplayedOpacity()};
    // Each triangle is a strip of three.
    for (std::size_t i = 0; i + 2 < v.size(); i += 3)
        renderer.drawTriangleStrip(sprite_->getTexture(), &v[i], 3, world, color, sprite_->getBlendFunc());
}

ProgressTo* ProgressTo::create(double duration, float percentage) {
    auto* action = new ProgressTo(duration, percentage);
    action->autorelease();
    return action;
}

// The starting percentage is read here, not at creation, so the action continues from the timer's
// current value.
void ProgressTo::startWithTarget(Node* target) {
    DurationAction::startWithTarget(target);
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) from_ = timer->getPercentage();
}

// From 20 to 80, t = 0.25 gives 35. A t outside 0 to 1 may overshoot, but setPercentage clamps the
// result.
void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

// The start value is not copied, since startWithTarget reads it afresh from a timer.
ProgressTo* ProgressTo::clone() const {
    return ProgressTo::create(getDuration(), to_);
}

}  // namespace engine
