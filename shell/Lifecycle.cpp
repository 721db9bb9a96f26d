/*
 * Starts the game on the engine and moves it to the background and back. launch() prepares the
 * window and director, then sets the engine queue, host handlers and server endpoints, and only
 * then starts the threads, which could otherwise run before these are in place; the first scene
 * comes last. The background and foreground calls mirror each other and skip the scene step when
 * no scene runs or no callback was given.
 */
#include "shell/Lifecycle.h"

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "shell/GameConfig.h"
#include "shell/GameInfo.h"
#include "shell/HostBridge.h"
#include "shell/RuntimeHooks.h"

namespace shell {

namespace {

ServerEndpoints endpointsOf(const GameConfig& config) {
    ServerEndpoints at;
    at.host = config.serverHost();
    at.gamePort = config.gamePort();
    at.registerPort = config.registrationPort();
    at.clientKey = config.clientKey();
    at.connectTimeout = std::chrono::seconds(config.connectTimeoutSeconds());
    return at;
}

}  // namespace

bool Lifecycle::launch() {
    engine::Director& director = c_.director;
    // A window that already exists keeps its size; the steps after this block run either way.
    if (!c_.view.exists()) {
        c_.view.create(c_.config.productTitle(), kFrameSize);
        director.setFrameSize(kFrameSize);
    }
    director.setDesignResolution(engine::Director::kDesignSize, engine::FitPolicy::ExactFit);
    // Without a clock the seed is 0, so every such launch starts from the same seed.
    engine::Random::shared().seed(c_.clock ? c_.clock() : 0);
    director.setAnimationInterval(kFrameInterval);
    // Cleared before the threads start, so the ping stays idle until a screen sets it.
    GameInfo::mUserInfo.online = false;

    // Background threads reach the engine thread only through its queue.
    auto post = [&director](std::function<void()> task) { director.post(std::move(task)); };
    // The callback refers to the director and is kept beyond this call, so the director must
    // outlive whatever may still post.
    setEnginePost(post);
    HostBridge::setPoster(post);
    HostBridge::setHandlers(c_.hostHandlers);
    setServerEndpoints(endpointsOf(c_.config));
    if (c_.startThreads) c_.startThreads();

    engine::Scene* first = c_.firstScene ? c_.firstScene() : nullptr;
    // Until the logo scene is registered, a plain scene keeps the engine running.
    director.runWithScene(first != nullptr ? first : engine::Scene::create());
    return true;
}

void Lifecycle::enterBackground() {
    c_.director.stopAnimation();
    engine::AudioEngine::shared().pauseBackgroundMusic();
    c_.settings.flush();
    engine::Scene* running = c_.director.getRunningScene();
    if (running != nullptr && c_.pauseScene) c_.pauseScene(*running);
}

// The running scene is asked for afresh, not remembered from enterBackground(), so a scene that
// replaced the paused one gets the resume.
void Lifecycle::enterForeground() {
    c_.director.startAnimation();
    engine::AudioEngine::shared().resumeBackgroundMusic();
    engine::Scene* running = c_.director.getRunningScene();
    if (running != nullptr && c_.resumeScene) c_.resumeScene(*running);
}

}  // namespace shell
