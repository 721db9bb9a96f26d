// A small particle effect drawn from one picture (stars for the coin
// effect): particles are born around the emitter and move with it. The
// randomness comes from a seed, by default drawn from the effects' own
// random source, so a seeded run looks the same every time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/ParticleModel.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

class ParticleEmitter : public Node {
public:
    static ParticleEmitter* create(const std::string& picture, const ParticleConfig& config = {});
    static ParticleEmitter* create(const std::string& picture, const ParticleConfig& config, std::uint64_t seed);
    [[nodiscard]] bool initWithPicture(const std::string& picture, const ParticleConfig& config, std::uint64_t seed);

    void stopSystem() { model_->stopEmitting(); }
    void resetSystem() { model_->reset(); }
    // Starts again with new randomness, as a new emitter drawing `seed` would.
    void resetSystem(std::uint64_t seed) { model_->reset(seed); }
    bool isActive() const { return model_->isActive(); }
    // Leaves its parent once the last particle is gone after emission stopped.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    const ParticleModel& getModel() const { return *model_; }
    void setBlendFunc(BlendMode blend) { blend_ = blend; }

    void update(float dt) override;
    void draw(Renderer& renderer, const Transform& world) override;

private:
    std::unique_ptr<ParticleModel> model_;
    RefPtr<Texture> texture_;
    std::string picture_;
    bool autoRemove_ = false;
    bool removalPosted_ = false;
    BlendMode blend_ = BlendMode::Additive;
};

}  // namespace engine
