/*
 * Lays a grid of triangle strips over a picture and on each update shifts its texture coordinates
 * while the vertices stay still, so the image seems to ripple. create loads the texture first,
 * because the mesh needs its size, then starts the timer chain and the updates. Timer and touches
 * both feed addRipple, which appends to ripples_; update applies each entry, ages it, removes it
 * at the end of its life and appends its reflections.
 */
#include "play/RippleSprite.h"

#include <algorithm>
#include <cmath>

#include "engine/Clock.h"
#include "engine/Random.h"
#include "engine/TextureCache.h"

namespace {

constexpr double kTwoPi = 6.28318530717958647692;
constexpr const char* kAutoRipple = "autoRipple";

}  // namespace

RippleSprite* RippleSprite::create(const std::string& imageFile) {
    auto* sprite = engine::createNodeWith(new RippleSprite(), &RippleSprite::initWithFile, imageFile);
    if (!sprite) return nullptr;
    sprite->tesselate();
    sprite->autoRipple();
    sprite->scheduleUpdate();
    return sprite;
}

bool RippleSprite::initWithFile(const std::string& imageFile) {
    engine::Texture* texture = engine::TextureCache::instance().addImage(imageFile);
    if (!initWithTexture(texture)) return false;
    // One strip is a row of quads: 61 columns of two vertices, 122 in all. tesselate must fill the
    // mesh in the same layout.
    setStripLength((kQuadsX + 1) * 2);
    if (texture) {
        size_ = texture->contentSize();
        maxS_ = texture->maxS();
        maxT_ = texture->maxT();
    }
    setContentSize(size_);
    setAnchorPoint({0.5f, 0.5f});

    engine::TouchListener listener;
    listener.onBegan = [this](const engine::Touch& touch) {
        if (!isTouchInsideSprite(touch)) return false;
        touchMoved(touch);
        return true;
    };
    listener.onMoved = [this](const engine::Touch& touch) { touchMoved(touch); };
    engine::EventDispatcher::instance().addTouchListener(listener, this);
    return true;
}

void RippleSprite::tesselate() {
    const std::size_t perStrip = (kQuadsX + 1) * 2;
    const std::size_t count = kQuadsY * perStrip;
    auto& mesh = vertices();
    mesh.assign(count, engine::MeshVertex{});
    baseTexCoords_.assign(count, {});
    edge_.assign(count, 0);
    std::size_t i = 0;
    for (int r = 0; r < kQuadsY; ++r) {
        for (int q = 0; q <= kQuadsX; ++q) {
            for (int k = 0; k < 2; ++k, ++i) {
                const float u = static_cast<float>(q) / kQuadsX;
                // The top of strip r and the bottom of strip r + 1 get the same v, hence the same
                // position and displacement, so no seam opens between strips.
                const float v = static_cast<float>(r + k) / kQuadsY;
                mesh[i].position = {u * size_.width, v * size_.height};
                mesh[i].color = {255, 255, 255, 255};
                // The texture's t runs downwards while y runs upwards, so the bottom row takes
                // maxT_ and the top row 0.
                baseTexCoords_[i] = {u * maxS_, maxT_ - v * maxT_};
                mesh[i].texCoord = baseTexCoords_[i];
                // Marks the outer border of the grid; update leaves these vertices alone, which
                // keeps the picture's rim still.
                edge_[i] = q == 0 || q == kQuadsX || (r == 0 && k == 0) || (r == kQuadsY - 1 && k == 1);
            }
        }
    }
}

engine::Point RippleSprite::toTexture(const engine::Point& p) const {
    // An empty size would divide by zero; 1 stands in for it.
    const float w = size_.width > 0.f ? size_.width : 1.f;
    const float h = size_.height > 0.f ? size_.height : 1.f;
    return {p.x / w * maxS_, maxT_ - p.y / h * maxT_};
}

void RippleSprite::addRipple(const engine::Point& point, RIPPLE_TYPE type, float strength) {
    // A ripple without a radius would divide by it.
    if (!(strength > 0.f) || !std::isfinite(strength)) return;
    RIPPLE_DATA ripple;
    ripple.type = type;
    ripple.centre = point;
    ripple.texCentre = toTexture(point);
    // Strength sets the reach as well as the force: 2 gives a ring that grows towards 200 units
    // over its lifespan.
    ripple.radius = strength * 100.f;
    ripple.strength = strength;
    ripples_.push_back(ripple);
}

void RippleSprite::addRippleChild(const RIPPLE_DATA& parent, RIPPLE_CHILD side) {
    RIPPLE_DATA child = parent;  // radius, run time and ring size as the parent's
    // A child makes no reflections of its own, so the list can't grow by echoes of echoes.
    child.parent = false;
    child.childCreated = {};
    const engine::Point c = parent.centre;
    switch (side) {
        // The centre is mirrored across the edge. With the parent at x = 100 the child sits at x =
        // -100, and having the same radius both rings meet the edge at the same place.
        case CHILD_LEFT: child.centre = {-c.x, c.y}; break;
        case CHILD_TOP: child.centre = {c.x, 2 * size_.height - c.y}; break;
        case CHILD_RIGHT: child.centre = {2 * size_.width - c.x, c.y}; break;
        case CHILD_BOTTOM: child.centre = {c.x, -c.y}; break;
    }
    child.texCentre = toTexture(child.centre);
    child.strength *= 0.25f;
    ripples_.push_back(child);
}

void RippleSprite::autoRipple() {
    engine::Random& random = engine::Random::shared();
    const int w = static_cast<int>(size_.width * 10);
    const int h = static_cast<int>(size_.height * 10);
    // The point is drawn in tenths of a unit. The + 1 includes the far edge and keeps the modulus
    // above zero for an empty size.
    const engine::Point point{static_cast<float>(random.nextInt31() % (w + 1)) / 10.f,
                              static_cast<float>(random.nextInt31() % (h + 1)) / 10.f};
    // Strength falls in 1.1 to 2.0, and the delay below in 0.1 to 1.0 seconds.
    addRipple(point, RIPPLE_DAMPED, static_cast<float>(11 + random.nextInt31() % 10) / 10.f);
    const float next = static_cast<float>(1 + random.nextInt31() % 10) / 10.f;
    scheduleOnce(kAutoRipple, [this](float) { autoRipple(); }, next);
}

void RippleSprite::stopAutoRipple() {
    unschedule(kAutoRipple);
}

bool RippleSprite::isPointInsideSprite(const engine::Point& point) const {
    return point.x >= 0.f && point.x <= size_.width && point.y >= 0.f && point.y <= size_.height;
}

bool RippleSprite::isTouchInsideSprite(const engine::Touch& touch) const {
    return isPointInsideSprite(convertToNodeSpace(touch.location));
}

void RippleSprite::touchMoved(const engine::Touch& touch) {
    // Game time, not the wall clock: the trail follows the frames.
    const double now = engine::Clock::instance().frameTime();
    // Moves arrive faster than ripples are wanted, and each ripple costs a pass over the whole
    // mesh. The very negative start value lets the first touch through.
    if (now - lastTouchRipple_ <= kTouchInterval) return;
    addRipple(convertToNodeSpace(touch.location), RIPPLE_DAMPED, 2.f);
    lastTouchRipple_ = now;
}

void RippleSprite::restoreBase() {
    auto& mesh = vertices();
    for (std::size_t i = 0; i < mesh.size(); ++i) mesh[i].texCoord = baseTexCoords_[i];
}

void RippleSprite::update(float dt) {
    if (ripples_.empty()) {
        // One restore after the last ripple ends; later idle frames cost nothing.
        if (displaced_) restoreBase();
        displaced_ = false;
        return;
    }
    // Each frame starts from the undisturbed coordinates, otherwise the shifts would pile up from
    // frame to frame.
    restoreBase();
    displaced_ = true;
    auto& mesh = vertices();
    // Walked from the back, so erasing entry n moves only entries already handled, and reflections
    // appended at the end wait until the next update.
    for (std::size_t n = ripples_.size(); n-- > 0;) {
        RIPPLE_DATA& rp = ripples_[n];
        const float R = rp.currentRadius;
        if (R > 0.f) {
            for (std::size_t i = 0; i < mesh.size(); ++i) {
                if (edge_[i]) continue;
                const float dx = mesh[i].position.x - rp.centre.x;
                const float dy = mesh[i].position.y - rp.centre.y;
                const float d = std::sqrt(dx * dx + dy * dy);
                if (d > R) continue;
                float s = 0.f;
                // Zero at the ring's front and one full turn per wavelength inwards. Radius 200,
                // cycle 0.15 and lifespan 1.4 give a wavelength of about 21.4 units.
                const float phase = static_cast<float>((R - d) * kTwoPi / rp.radius * rp.lifespan / rp.rippleCycle);
                switch (rp.type) {
                    case RIPPLE_UNIFORM:
                        s = static_cast<float>(std::sin(rp.runTime * kTwoPi / rp.rippleCycle));
                        break;
                    case RIPPLE_RINGS: s = std::sin(phase); break;
                    case RIPPLE_DAMPED: {
                        const float gap = R - d;
                        // Full force within one wavelength of the front, then falling with the
                        // square of the distance: a quarter at two wavelengths.
                        const float g = gap > 0.f ? std::min(1.f, rp.radius * rp.rippleCycle / rp.lifespan / gap) : 1.f;
                        s = g * g * std::sin(phase);
                        break;
                    }
                }
                // Fades to nothing at the ring's front and at the end of the lifespan. With
                // strength 2, halfway out and at half the lifespan, the factor on s is 0.5 * 0.5 *
                // 0.1 * 2 = 0.05.
                const float a = s * (1.f - d / R) * (1.f - rp.runTime / rp.lifespan) * 0.1f * rp.strength;
                engine::Point& t = mesh[i].texCoord;
                const float ox = t.x - rp.texCentre.x;
                const float oy = t.y - rp.texCentre.y;
                const float len = std::sqrt(ox * ox + oy * oy);
                // The vertex under the centre has no direction to move in.
                if (!(len > 0.f)) continue;
                // Moves the coordinate by a along the line from the ripple's centre, on top of
                // what other ripples did this frame; the clamp keeps it within the picture.
                t.x = std::clamp(t.x + ox * a / len, 0.f, maxS_);
                t.y = std::clamp(t.y + oy * a / len, 0.f, maxT_);
            }
        }
        rp.currentRadius = rp.runTime * rp.radius / rp.lifespan;
        rp.runTime += dt;
        if (rp.runTime >= rp.lifespan) {
            ripples_.erase(ripples_.begin() + static_cast<std::ptrdiff_t>(n));
            continue;
        }
        if (!rp.parent) continue;
        // Copied out because addRippleChild may reallocate ripples_ and leave rp dangling; the
        // loop below indexes the list afresh for the same reason.
        const float r = rp.currentRadius;
        const engine::Point c = rp.centre;
        // The order must match RIPPLE_CHILD, since the loop index is cast to it.
        const bool passed[4] = {r > c.x, r > size_.height - c.y, r > size_.width - c.x, r > c.y};
        for (int side = 0; side < 4; ++side) {
            if (ripples_[n].childCreated[side] || !passed[side]) continue;
            ripples_[n].childCreated[side] = true;
            const RIPPLE_DATA copy = ripples_[n];  // appending may move the list
            addRippleChild(copy, static_cast<RIPPLE_CHILD>(side));
        }
    }
}
