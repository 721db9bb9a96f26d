/*
 * Steps the particle model by hand with fixed time steps and no scene. The tests check that a seed
 * fixes the whole run, that emission keeps to its rate, cap and duration, and that a particle
 * falls, shrinks and fades as it ages.
 */
#include "engine/ParticleModel.h"

#include <gtest/gtest.h>

using engine::ParticleConfig;
using engine::ParticleModel;

TEST(ParticleModel, SameSeedGivesTheSameRunAndAnotherSeedDiffers) {
    ParticleConfig config;
    ParticleModel a(config, 7), b(config, 7), c(config, 8);
    for (int i = 0; i < 30; ++i) {
        a.step(1.f / 60.f);
        b.step(1.f / 60.f);
        c.step(1.f / 60.f);
    }
    ASSERT_EQ(a.particles().size(), b.particles().size());
    ASSERT_FALSE(a.particles().empty());
    for (std::size_t i = 0; i < a.particles().size(); ++i) {
        // Compared without a tolerance: the same seed and the same steps have to give identical
        // values.
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
        EXPECT_EQ(a.particles()[i].size, b.particles()[i].size);
    }
    EXPECT_NE(a.particles()[0].position, c.particles()[0].position);
    // The reset has to rewind the random sequence too, or the second run would differ from b's
    // first.
    a.reset();
    for (int i = 0; i < 30; ++i) a.step(1.f / 60.f);
    EXPECT_EQ(a.particles()[0].position, b.particles()[0].position);
}

TEST(ParticleModel, EmitsAtItsRateUpToTheCapAndDiesOutAfterItsDuration) {
    ParticleConfig config;
    config.emissionRate = 60.f;
    config.maxParticles = 20;
    config.life = 10.f;
    config.lifeVariance = 0.f;
    config.duration = 1.f;
    ParticleModel m(config, 3);
    for (int i = 0; i < 10; ++i) m.step(1.f / 60.f);
    EXPECT_NEAR(static_cast<double>(m.particles().size()), 10.0, 1.0);
    for (int i = 0; i < 60; ++i) m.step(1.f / 60.f);
    // Particles live 10 seconds, so none has died yet: the cap sets this count, not the rate.
    EXPECT_EQ(m.particles().size(), 20u);
    // Brings the total to 670 steps, about 11.2 seconds, past the end of emission plus a full
    // life.
    for (int i = 0; i < 600; ++i) m.step(1.f / 60.f);
    EXPECT_TRUE(m.particles().empty());
    EXPECT_FALSE(m.isActive());

    config.maxParticles = 1u << 30;
    EXPECT_EQ(ParticleModel(config).config().maxParticles, ParticleModel::kParticleCap);
}

TEST(ParticleModel, ParticlesFallAndFadeTowardTheEndColour) {
    ParticleConfig config;
    config.speed = 0.f;
    config.speedVariance = 0.f;
    config.positionVariance = {0.f, 0.f};
    config.life = 1.f;
    config.lifeVariance = 0.f;
    config.emissionRate = 1000.f;
    config.maxParticles = 1;
    ParticleModel m(config, 1);
    m.step(0.001f);
    ASSERT_EQ(m.particles().size(), 1u);
    // Half of the one-second life, so alpha must lie strictly between its limits. The starting
    // speed is zero, so the fall comes from acceleration alone.
    for (int i = 0; i < 30; ++i) m.step(1.f / 60.f);
    const auto& p = m.particles()[0];
    EXPECT_LT(p.position.y, 0.f);
    EXPECT_LT(p.color.a, 255);
    EXPECT_GT(p.color.a, 0);
    EXPECT_LT(p.size, p.startSize);
}
