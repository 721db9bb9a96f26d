// Runs the game: holds the running scene, the scheduler and the action
// manager, and advances everything by one step(dt) per frame, in this order:
//   1. tasks posted from other threads,
//   2. the scheduler (per-frame updates, then interval and one-shot callbacks),
//   3. the running actions,
//   4. scene replacement and the fade transition,
//   5. the release pool,
//   6. the end-of-frame hooks,
//   7. the shared settings store, handed to its writer thread when a value
//      changed this frame.
// Drawing (render) reads the tree after a step. A scene replacement takes
// effect in phase 4, so a scene may replace itself from any of its callbacks
// and stays alive until that callback has returned.
//
// The host creates nothing else: it calls step and render from its frame
// loop and feeds input to the dispatcher. Engine thread only, except post().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/ActionRunner.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"

namespace engine {

class Renderer;
class Scene;

enum class FitPolicy {
    ExactFit,  // the design area is stretched to the frame in both directions
};

class Director {
public:
    static constexpr Size kDesignSize{800.f, 480.f};
    // A longer frame (a stall, a debugger stop) counts as this long, so that
    // actions do not jump to their ends.
    static constexpr float kDefaultMaxFrameStep = 0.1f;

    static Director& instance();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    Scheduler& getScheduler() { return scheduler_; }
    ActionRunner& getActionManager() { return actionManager_; }

    // --- scenes ----------------------------------------------------------
    // The first scene starts at once; with a scene running this replaces it.
    void runWithScene(Scene* scene);
    // The swap happens in the scene phase of the current step (or of the next
    // one when called between steps).
    void replaceScene(Scene* scene);
    // Fades the old scene out to `color` over the first half, then the new
    // one in; the old scene keeps running until the new one shows.
    void replaceScene(Scene* scene, float fadeSeconds, const Color3& color = colors::kBlack);
    Scene* getRunningScene() const { return running_.get(); }
    bool isInTransition() const { return transition_.active; }

    // --- frame loop ------------------------------------------------------
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    // While stopped, a step only runs posted tasks, drains the pool and
    // calls the hooks: nothing moves.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // While paused, the scheduler and actions stand still; transitions finish.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    void setMaxFrameStep(float seconds) { maxFrameStep_ = seconds > 0.f ? seconds : kDefaultMaxFrameStep; }

    void step(float dt);
    void render(Renderer& renderer);
    std::uint64_t getFrameCount() const { return frameCount_; }

    // --- screen ----------------------------------------------------------
    void setDesignResolution(const Size& size, FitPolicy policy);
    const Size& getWinSize() const { return designSize_; }
    // The host window's size in pixels.
    void setFrameSize(const Size& pixels) { frameSize_ = pixels; }
    const Size& getFrameSize() const { return frameSize_; }
    // A window pixel (origin top-left, y down) in design units.
    Point convertFromFramePixels(const Point& pixel) const;

    // --- other threads and frame hooks -----------------------------------
    // Runs `task` on the engine thread at the start of the next step.
    void post(std::function<void()> task);
    // Called at the end of every step; returns an id for removal.
    int addEndOfFrameHook(std::function<void()> hook);
    void removeEndOfFrameHook(int id);

    // Ends the running scene and drops every schedule, action, posted task
    // and hook, then drains the release pool: a clean engine for the next
    // test, or for shutdown. Called during a step, it happens as the step's
    // last act.
    void reset();

private:
    Director();

    struct Transition {
        bool active = false;
        bool switched = false;
        bool countFromNextStep = false;
        double duration = 0.0;
        double elapsed = 0.0;
        Color3 color;
        RefPtr<Scene> incoming;
    };

    void runPostedTasks();
    void advanceScenes(double dt);
    void advanceTransition(double dt);
    void swapTo(RefPtr<Scene> next);
    void runEndOfFrameHooks();

    Scheduler scheduler_;
    ActionRunner actionManager_;
    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;  // replacement without transition
    Transition transition_;

    double animationInterval_ = 1.0 / 60.0;
    float maxFrameStep_ = kDefaultMaxFrameStep;
    bool animating_ = true;
    bool paused_ = false;
    bool inStep_ = false;
    bool resetRequested_ = false;
    std::uint64_t frameCount_ = 0;
    Size designSize_ = kDesignSize;
    Size frameSize_ = kDesignSize;

    std::mutex postedLock_;  // guards posted_
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> runningTasks_;  // engine thread only; kept to avoid allocation

    struct Hook {
        int id;
        std::function<void()> call;
        bool dead;
    };
    // Boxed so that a hook added by a hook does not move the running one.
    std::vector<std::unique_ptr<Hook>> hooks_;
    int nextHookId_ = 0;
    bool hooksChanged_ = false;
};

}  // namespace engine
