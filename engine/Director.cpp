#include "engine/Director.h"

#include <algorithm>

#include "engine/Clock.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Settings.h"

namespace engine {

Director& Director::instance() {
    // Never destroyed: nodes released by other objects' destructors at exit
    // still reach the scheduler and action manager through it. It stays
    // reachable, so leak checkers do not report what it holds.
    static Director* const director = new Director();
    return *director;
}

Director::Director() = default;

// --- scenes -------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    running_->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    pending_ = scene;
}

void Director::replaceScene(Scene* scene, float fadeSeconds, const Color3& color) {
    if (!scene) return;
    if (!running_ || fadeSeconds <= 0.f) {
        replaceScene(scene);
        return;
    }
    pending_.reset();
    if (transition_.active && transition_.switched) {
        // The previous fade already shows its scene: fade from that one.
        transition_ = Transition{};
    }
    // A fade that has not switched yet simply gets the newer scene.
    transition_.active = true;
    transition_.duration = fadeSeconds;
    transition_.color = color;
    transition_.incoming = scene;
    if (transition_.elapsed == 0.0) transition_.countFromNextStep = inStep_;
}

void Director::swapTo(RefPtr<Scene> next) {
    RefPtr<Scene> old = std::move(running_);
    if (old == next.get()) {
        running_ = std::move(old);
        return;
    }
    if (old) {
        old->onExit();
        old->cleanup();
    }
    running_ = std::move(next);
    if (running_) running_->onEnter();
}

void Director::advanceScenes(double dt) {
    if (pending_) {
        RefPtr<Scene> next = std::move(pending_);
        transition_ = Transition{};
        swapTo(std::move(next));
    }
    if (transition_.active) advanceTransition(dt);
}

void Director::advanceTransition(double dt) {
    if (transition_.countFromNextStep) {
        transition_.countFromNextStep = false;
    } else {
        transition_.elapsed += dt;
    }
    const double tolerance = 1e-6;
    if (!transition_.switched && transition_.elapsed + tolerance >= transition_.duration / 2.0) {
        transition_.switched = true;
        swapTo(std::move(transition_.incoming));
    }
    if (transition_.elapsed + tolerance >= transition_.duration) transition_ = Transition{};
}

// --- frame loop ---------------------------------------------------------------

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0.0) animationInterval_ = seconds;
}

void Director::step(float dt) {
    inStep_ = true;
    runPostedTasks();
    if (animating_) {
        const float clamped = dt >= 0.f ? std::min(dt, maxFrameStep_) : 0.f;  // NaN counts as no time
        // Game time stands still with the actions and timers it measures.
        Clock::instance().advanceFrame(paused_ ? 0.f : clamped);
        if (!paused_) {
            scheduler_.tick(clamped);
            actionManager_.update(clamped);
        }
        advanceScenes(clamped);
        ++frameCount_;
    }
    ReleasePool::instance().drain();
    runEndOfFrameHooks();
    // Last, so that a change made by a hook goes with its own frame's; the
    // store's writer thread does the write, and nothing when nothing changed.
    Settings::shared().saveSoon();
    inStep_ = false;
    if (resetRequested_) reset();
}

void Director::render(Renderer& renderer) {
    renderer.beginFrame(designSize_);
    if (running_) running_->visit(renderer, Transform::identity());
    if (transition_.active && transition_.duration > 0.0) {
        // Opaque at the switch, clear at both ends.
        const double half = transition_.duration / 2.0;
        const double distance = std::abs(transition_.elapsed - half) / half;
        const double alpha = std::clamp(1.0 - distance, 0.0, 1.0);
        const Color4 veil{transition_.color.r, transition_.color.g, transition_.color.b,
                          static_cast<std::uint8_t>(alpha * 255.0 + 0.5)};
        renderer.drawSolidRect(Rect(0, 0, designSize_.width, designSize_.height), Transform::identity(), veil);
    }
    renderer.endFrame();
}

// --- screen -------------------------------------------------------------------

void Director::setDesignResolution(const Size& size, FitPolicy policy) {
    (void)policy;  // exact fit is the only policy the game uses
    if (!size.empty()) designSize_ = size;
}

Point Director::convertFromFramePixels(const Point& pixel) const {
    if (frameSize_.empty()) return pixel;
    return {pixel.x * designSize_.width / frameSize_.width,
            (frameSize_.height - pixel.y) * designSize_.height / frameSize_.height};
}

// --- other threads and hooks --------------------------------------------------

void Director::post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard<std::mutex> guard(postedLock_);
    posted_.push_back(std::move(task));
}

void Director::runPostedTasks() {
    {
        std::lock_guard<std::mutex> guard(postedLock_);
        runningTasks_.swap(posted_);
    }
    // Tasks posted by these tasks wait for the next step.
    for (auto& task : runningTasks_) task();
    runningTasks_.clear();
}

int Director::addEndOfFrameHook(std::function<void()> hook) {
    const int id = ++nextHookId_;
    hooks_.push_back(std::make_unique<Hook>(Hook{id, std::move(hook), false}));
    return id;
}

void Director::removeEndOfFrameHook(int id) {
    for (auto& hook : hooks_) {
        if (hook->id == id) {
            hook->dead = true;
            hooksChanged_ = true;
        }
    }
}

void Director::runEndOfFrameHooks() {
    const std::size_t count = hooks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Hook* hook = hooks_[i].get();
        if (!hook->dead && hook->call) hook->call();
    }
    if (!hooksChanged_) return;
    hooksChanged_ = false;
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const auto& h) { return h->dead; }), hooks_.end());
}

void Director::reset() {
    // Called from a callback of this step (a hook, a posted task, a timer),
    // the reset would clear lists under their own loops and free objects
    // autoreleased this frame that the caller still uses: it waits for the
    // end of the step instead.
    if (inStep_) {
        resetRequested_ = true;
        return;
    }
    resetRequested_ = false;
    transition_ = Transition{};
    pending_.reset();
    if (running_) {
        RefPtr<Scene> old = std::move(running_);
        old->onExit();
        old->cleanup();
    }
    scheduler_.unscheduleEverything();
    actionManager_.removeAllActions();
    {
        std::lock_guard<std::mutex> guard(postedLock_);
        posted_.clear();
    }
    hooks_.clear();
    hooksChanged_ = false;
    animating_ = true;
    paused_ = false;
    frameCount_ = 0;
    maxFrameStep_ = kDefaultMaxFrameStep;
    animationInterval_ = 1.0 / 60.0;
    designSize_ = kDesignSize;
    frameSize_ = kDesignSize;
    ReleasePool::instance().drain();
}

}  // namespace engine
