/*
 * Moves the engine forward in fixed steps and returns its shared singletons to a clean state
 * around each test. Engine time is the frame count times the step, so it does not depend on the
 * machine's speed; only stepUntilWithin looks at the real clock, because other threads do not
 * follow engine time.
 */
#include "tests/support/FrameDriver.h"

#include <thread>

#include "engine/AssetCatalogue.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Files.h"
#include "engine/FontCache.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "tests/support/ProjectPaths.h"

namespace testsupport {

void FrameDriver::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine::Director::instance().step(dt_);
        ++frames_;
    }
}

bool FrameDriver::stepUntilWithin(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        step();
        std::this_thread::yield();
    }
    return true;
}

void FrameDriver::stepSeconds(double seconds) {
    // The small slack keeps rounding from costing an extra frame when the span ends on a frame
    // boundary.
    const double end = elapsed() + seconds - 1e-9;
    while (elapsed() < end) step();
}

bool FrameDriver::stepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        step();
    }
    // Checks once more, so that a condition met by the last allowed frame counts.
    return done();
}

void resetEngine() {
    // Listeners first: they point at nodes the director is about to free.
    engine::EventDispatcher::instance().reset();
    engine::Director::instance().reset();
    engine::SpriteFrameCache::instance().removeAll();
    engine::TextureCache::instance().removeAll();
    engine::TextureCache::instance().setDecoder(nullptr);
    engine::FontCache::instance().removeAll();
    engine::Files::instance().reset();
    // The shipped assets wherever the test runs from, not only under CTest.
    engine::Files::instance().setSearchPaths({projectAssetsDir()});
    engine::AssetCatalogue::instance().reload();
    engine::Clock::instance().reset();
    // Drained last, to include whatever the resets above left in the pool.
    engine::ReleasePool::instance().drain();
}

void EngineTest::SetUp() {
    // Also reset before the test, since one without this fixture may have left state behind.
    resetEngine();
    scene_ = engine::Scene::create();
    engine::Director::instance().runWithScene(scene_);
}

void EngineTest::TearDown() {
    resetEngine();
}

}  // namespace testsupport
