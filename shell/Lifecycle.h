// The game's launch and its background and foreground handling, on our engine
// layer. The host calls these three operations; everything they need comes
// in at construction, so tests run a launch headless.
#pragma once

#include <functional>
#include <string>

#include "engine/Geometry.h"
#include "shell/HostBridge.h"

namespace engine {
class Director;
class Scene;
class Settings;
}  // namespace engine
class GameConfig;

namespace shell {

// The host's window, as far as launch needs it.
class HostView {
public:
    virtual ~HostView() = default;
    virtual bool exists() const = 0;
    virtual void create(const std::string& title, const engine::Size& frame) = 0;
};

class Lifecycle {
public:
    static constexpr engine::Size kFrameSize{800.f, 480.f};
    static constexpr double kFrameInterval = 1.0 / 60.0;

    struct Collaborators {
        engine::Director& director;
        engine::Settings& settings;
        const GameConfig& config;
        HostView& view;
        // Seconds since the epoch; seeds the random source.
        std::function<long()> clock;
        // Starts the ping thread and then the supervisor.
        std::function<void()> startThreads;
        // Pause and resume of the running scene (the scene base's operations).
        std::function<void(engine::Scene&)> pauseScene;
        std::function<void(engine::Scene&)> resumeScene;
        // The first scene, opened by name; null when none is registered yet.
        std::function<engine::Scene*()> firstScene;
        // Where the host's payment and social-login results go on the engine thread.
        HostBridge::Handlers hostHandlers;
    };

    explicit Lifecycle(Collaborators collaborators) : c_(std::move(collaborators)) {}
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    // The launch steps, in order; returns true.
    bool launch();
    void enterBackground();
    void enterForeground();

private:
    // The director hands the shared settings store to its writer thread at
    // the end of every frame that changed it; going to the background flushes
    // it and waits for the write.
    Collaborators c_;
};

}  // namespace shell
