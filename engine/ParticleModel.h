// The simulation behind the particle emitter node: particles are born at a
// steady rate around the emitter, fly with a speed, direction and gravity,
// and fade and shrink over their life. Positions are relative to the
// emitter, so the whole effect moves with its node. Randomness comes from
// the seed alone, so a run is the same every time.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

struct ParticleConfig {
    std::size_t maxParticles = 50;
    float emissionRate = 30.f;  // particles per second
    float duration = -1.f;      // seconds of emission; negative: for ever
    float life = 0.8f, lifeVariance = 0.2f;
    float speed = 80.f, speedVariance = 30.f;
    float angle = 90.f, angleVariance = 180.f;  // degrees, counter-clockwise from +x
    Point gravity{0.f, -60.f};
    Point positionVariance{4.f, 4.f};
    float startSize = 16.f, startSizeVariance = 6.f, endSize = 4.f;
    float spin = 0.f, spinVariance = 180.f;  // degrees per second
    Color4 startColor{255, 230, 120, 255};
    Color4 endColor{255, 200, 40, 0};
};

struct Particle {
    Point position;
    Point velocity;
    float age = 0.f;
    float life = 1.f;
    float size = 0.f;
    float startSize = 0.f;
    float rotation = 0.f;
    float spin = 0.f;
    Color4 color;
};

class ParticleModel {
public:
    // Beyond this the configured maximum is cut, so a bad config cannot
    // claim memory without bound.
    static constexpr std::size_t kParticleCap = 2000;

    explicit ParticleModel(const ParticleConfig& config, std::uint64_t seed = 1);

    void step(float dt);
    void stopEmitting() { emitting_ = false; }
    void reset();
    // Starts again as a new model drawn from `seed` would.
    void reset(std::uint64_t seed) {
        seed_ = seed;
        reset();
    }
    bool isActive() const { return emitting_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    const ParticleConfig& config() const { return config_; }

private:
    float uniform();  // in [-1, 1)
    void emit();

    ParticleConfig config_;
    std::uint64_t seed_;
    std::uint64_t state_;
    std::vector<Particle> particles_;
    float elapsed_ = 0.f;
    float emitDebt_ = 0.f;
    bool emitting_ = true;
};

}  // namespace engine
