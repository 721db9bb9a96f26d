/*
 * Simulates particles from a config and a seed. Each step ages and moves the living ones, erases
 * the expired, then emits new ones from a fractional debt. All randomness passes through uniform
 * and state_, so the same seed and the same sequence of steps give the same run.
 */
#include "engine/ParticleModel.h"

#include <algorithm>
#include <cmath>

namespace engine {

ParticleModel::ParticleModel(const ParticleConfig& config, std::uint64_t seed)
    : config_(config), seed_(seed), state_(seed) {
    // Cut before the reserve, which would otherwise claim the uncut amount.
    config_.maxParticles = std::min(config_.maxParticles, kParticleCap);
    particles_.reserve(config_.maxParticles);
}

void ParticleModel::reset() {
    particles_.clear();
    // Rewinding the generator makes the run after a reset repeat the first.
    state_ = seed_;
    elapsed_ = 0.f;
    emitDebt_ = 0.f;
    emitting_ = true;
}

float ParticleModel::uniform() {
    // splitmix64: small, fast, and the same on every platform.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly: 0 gives -1, 8388608 gives 0.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 23) - 1.f;
}

// Each birth takes seven draws in a fixed order; reordering them changes every seeded run. At the
// cap nothing is drawn.
void ParticleModel::emit() {
    if (particles_.size() >= config_.maxParticles) return;
    Particle p;
    p.position = {config_.positionVariance.x * uniform(), config_.positionVariance.y * uniform()};
    const float angle = (config_.angle + config_.angleVariance * uniform()) * 3.14159265f / 180.f;
    const float speed = config_.speed + config_.speedVariance * uniform();
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    // The floor keeps step from dividing by a zero life.
    p.life = std::max(0.05f, config_.life + config_.lifeVariance * uniform());
    p.startSize = std::max(0.f, config_.startSize + config_.startSizeVariance * uniform());
    p.size = p.startSize;
    p.spin = config_.spin + config_.spinVariance * uniform();
    p.color = config_.startColor;
    particles_.push_back(p);
}

namespace {
std::uint8_t lerp(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(std::lround(a + (static_cast<float>(b) - a) * t));
}
}  // namespace

void ParticleModel::step(float dt) {
    if (dt <= 0.f) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += config_.gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        const float t = std::min(1.f, p.age / p.life);
        p.size = p.startSize + (config_.endSize - p.startSize) * t;
        const Color4& a = config_.startColor;
        const Color4& b = config_.endColor;
        p.color = {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
    }
    // Erasing before emission lets new particles take the freed slots in the same step.
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
        particles_.end());
    if (!emitting_) return;
    elapsed_ += dt;
    emitDebt_ += config_.emissionRate * dt;
    // At 30 per second, a dt of 0.05 adds 1.5: one birth now, 0.5 carried over.
    while (emitDebt_ >= 1.f) {
        emit();
        // Paid even when emit refuses at the cap, or the loop would not end.
        emitDebt_ -= 1.f;
    }
    // At the cap no debt piles up, or a burst would follow every free slot.
    if (particles_.size() >= config_.maxParticles) emitDebt_ = std::min(emitDebt_, 1.f);
    // Checked after emission, so a duration of 0 still emits during its first step.
    if (config_.duration >= 0.f && elapsed_ >= config_.duration) emitting_ = false;
}

}  // namespace engine
