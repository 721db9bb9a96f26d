// Drives the engine in tests with a fixed time step, so that every test
// controls time exactly: step N frames, step a span of seconds, or step until
// a condition holds (with a bound, never an open-ended wait). EngineTest is a
// fixture that gives each test a clean engine with a running scene.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "engine/Scene.h"

namespace testsupport {

constexpr float kFrameStep = 1.f / 60.f;

class FrameDriver {
public:
    explicit FrameDriver(float dt = kFrameStep) : dt_(dt) {}

    void step(int frames = 1);
    // Steps whole frames until at least `seconds` have passed.
    void stepSeconds(double seconds);
    // Steps until `done` holds, checking before each frame; false when it
    // still does not hold after `maxFrames`.
    bool stepUntil(const std::function<bool()>& done, int maxFrames);
    // Steps until `done` holds while other threads (workers, servers) do
    // their part, letting them run between frames; false when it still does
    // not hold after `limit` of real time.
    bool stepUntilWithin(const std::function<bool()>& done,
                         std::chrono::milliseconds limit = std::chrono::seconds(5));

    int frames() const { return frames_; }
    double elapsed() const { return frames_ * static_cast<double>(dt_); }

private:
    float dt_;
    int frames_ = 0;
};

// Back to a clean engine: no scene, listeners, schedules, actions, hooks or cached
// pictures and fonts; the shipped assets as the search path, default clocks; the
// release pool drained.
void resetEngine();

// A test with a clean engine and a running empty scene.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    engine::Scene* scene() const { return scene_; }

    FrameDriver driver;

private:
    engine::Scene* scene_ = nullptr;
};

}  // namespace testsupport
