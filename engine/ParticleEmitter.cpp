/*
 * Runs a particle simulation as a scene node and draws each particle as a square, textured when
 * the picture has pixels. The factories build the model and schedule the node, each frame's update
 * then steps the model, and draw reads the particles without changing them.
 */
#include "engine/ParticleEmitter.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/TextureCache.h"

namespace engine {

ParticleEmitter* ParticleEmitter::create(const std::string& picture, const ParticleConfig& config) {
    const auto seed = static_cast<std::uint64_t>(Random::effects().nextInt31());
    return create(picture, config, seed);
}

ParticleEmitter* ParticleEmitter::create(const std::string& picture, const ParticleConfig& config, std::uint64_t seed) {
    return createNodeWith(new ParticleEmitter(), &ParticleEmitter::initWithPicture, picture, config, seed);
}

// Succeeds even when no texture comes back, since draw can do without one. The model must be made
// here because the other methods use it without a null check.
bool ParticleEmitter::initWithPicture(const std::string& picture, const ParticleConfig& config, std::uint64_t seed) {
    picture_ = picture;
    texture_ = TextureCache::instance().addImage(picture);
    model_ = std::make_unique<ParticleModel>(config, seed);
    scheduleUpdate();
    return true;
}

void ParticleEmitter::update(float dt) {
    model_->step(dt);
    // Checked after the step, so the frame in which the last particle dies already posts the
    // removal. The flag keeps later frames from posting it again.
    if (!autoRemove_ || model_->isActive() || removalPosted_ || !getParent()) return;
    // Not from inside this update: the scheduler is still walking its list.
    // The task's reference keeps the emitter alive until it has left.
    removalPosted_ = true;
    Director::instance().post([self = RefPtr<Node>(this)] { self->removeFromParent(); });
}

void ParticleEmitter::draw(Renderer& renderer, const Transform& world) {
    const Color3& tint = getDisplayedColor();
    const std::uint8_t opacity = getDisplayedOpacity();
    const Size picture = texture_ ? texture_->contentSize() : Size(1.f, 1.f);
    for (const Particle& p : model_->particles()) {
        // Each particle: turned clockwise by its rotation about its centre.
        const float r = p.rotation * 3.14159265f / 180.f;
        Transform local;
        local.a = std::cos(r);
        local.b = -std::sin(r);
        local.c = std::sin(r);
        local.d = std::cos(r);
        local.tx = p.position.x;
        local.ty = p.position.y;
        // Particle positions are relative to the emitter, so the node's world transform carries
        // the whole effect along.
        const Transform t = world * local;
        const float half = p.size / 2.f;
        const Rect quad(-half, -half, p.size, p.size);
        // Products are computed as int and the division truncates: red 200 under tint 128 gives
        // 25600 / 255 = 100. Full tint and opacity leave the colour unchanged.
        const Color4 color{
            static_cast<std::uint8_t>(p.color.r * tint.r / 255), static_cast<std::uint8_t>(p.color.g * tint.g / 255),
            static_cast<std::uint8_t>(p.color.b * tint.b / 255), static_cast<std::uint8_t>(p.color.a * opacity / 255)};
        if (texture_ && texture_->hasPixels()) {
            renderer.drawTexturedQuad({texture_.get(), Rect(Point(), picture), false, quad}, t, color, blend_);
        } else {
            // Without the picture a particle is a small square of its colour.
            renderer.drawSolidRect(quad, t, color);
        }
    }
}

}  // namespace engine
