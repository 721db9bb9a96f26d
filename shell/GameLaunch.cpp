/*
 * Builds the production Lifecycle by filling its collaborators with the process's director,
 * settings and configuration and with small callbacks. Host results, pauses and resumes reach a
 * screen through a cast to VornScene, so a plain engine scene ignores them. makeGameLaunch
 * installs the purchase report sender and the text lookup before it returns, so both are in place
 * when launch() later opens the first scene.
 */
#include "shell/GameLaunch.h"

#include <ctime>

#include "engine/Director.h"
#include "engine/Settings.h"
#include "kit/PurchaseReport.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "kit/VornScene.h"
#include "shell/GameConfig.h"
#include "shell/RequestWorkers.h"
#include "shell/Runtime.h"
#include "shell/WXmlReader.h"

namespace shell {

namespace {

// Null both when no scene runs and when the running one is not a VornScene, since a dynamic_cast
// of a null pointer gives null; callers need only one test.
VornScene* runningVornScene() {
    return dynamic_cast<VornScene*>(engine::Director::instance().getRunningScene());
}

void reportPurchase(const kit::PurchaseInfo& info) {
    WorkerArgs args;
    args.username = info.username;
    args.deviceId = info.deviceId;
    args.productCode = info.productCode;
    args.text = info.itemCode;
    startWorker(WorkerId::ReportPurchase, std::move(args));
}

}  // namespace

// Collaborators stores the configuration by reference, which is why it is a static here; an
// ordinary local would dangle as soon as this function returned.
Lifecycle::Collaborators gameCollaborators(HostView& view) {
    // The configuration in force for the process lives as long as the process.
    static const GameConfig config = GameConfig::shared();
    HostBridge::Handlers handlers;
    // The scene is looked up when the result arrives, not captured now, so a result that comes
    // after a scene change goes to the scene then running.
    handlers.paymentCompleted = [](int first, int second) {
        if (VornScene* scene = runningVornScene()) scene->onSMSResultCallback(first, second);
    };
    handlers.loginFacebook = [](int result, const std::string& token) {
        if (VornScene* scene = runningVornScene()) scene->onLoginFacebook(result, token);
    };
    return {engine::Director::instance(),
            engine::Settings::shared(),
            config,
            view,
            [] { return static_cast<long>(std::time(nullptr)); },
            [] { Runtime::shared().start(); },
            [](engine::Scene& scene) {
                if (auto* vorn = dynamic_cast<VornScene*>(&scene)) vorn->pauseGame();
            },
            [](engine::Scene& scene) {
                if (auto* vorn = dynamic_cast<VornScene*>(&scene)) vorn->resumeGame();
            },
            []() -> engine::Scene* {
                // Until the host registers the logo screen, a plain screen stands in under its name.
                if (!kit::SceneRegistry::has(kit::scenes::kLogo)) {
                    kit::SceneRegistry::add(kit::scenes::kLogo,
                                            [](const std::any&) -> VornScene* { return VornScene::create(); });
                }
                return kit::SceneRegistry::create(kit::scenes::kLogo);
            },
            std::move(handlers)};
}

std::unique_ptr<Lifecycle> makeGameLaunch(HostView& view) {
    kit::PurchaseReport::setSender(reportPurchase);
    // Every text the kit shows comes from string.xml, by key; a launch reads the file afresh once.
    WXmlReader::reload();
    kit::Texts::setLookup([](const std::string& key) { return WXmlReader::getString(key); });
    return std::make_unique<Lifecycle>(gameCollaborators(view));
}

}  // namespace shell
