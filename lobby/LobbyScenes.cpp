#include "lobby/LobbyScenes.h"

#include <any>

#include "engine/Director.h"
#include "kit/SceneRegistry.h"
#include "lobby/BonusScene.h"
#include "lobby/HomeScene.h"
#include "lobby/LuckyBonusScene.h"
#include "lobby/MainScene.h"
#include "lobby/TopScene.h"
#include "shell/RuntimeHooks.h"

namespace lobby {

void registerLobbyScenes() {
    using kit::SceneRegistry;
    SceneRegistry::add(kit::scenes::kLogin, [](const std::any&) -> VornScene* { return HomeScene::scene(); });
    // The main menu opens with its top-up when the argument says so.
    SceneRegistry::add(kit::scenes::kMainMenu, [](const std::any& withTopUp) -> VornScene* {
        const bool* recharge = std::any_cast<bool>(&withTopUp);
        return recharge != nullptr && *recharge ? MainScene::sceneWithRecharge() : MainScene::scene();
    });
    SceneRegistry::add(kit::scenes::kTop, [](const std::any&) -> VornScene* { return TopScene::scene(); });
    SceneRegistry::add(kit::scenes::kBonus, [](const std::any&) -> VornScene* { return BonusScene::scene(); });
    SceneRegistry::add(kit::scenes::kLuckyBonus, [](const std::any&) -> VornScene* { return LuckyBonusScene::scene(); });
    shell::setBalanceRefreshHook([] {
        if (auto* menu = dynamic_cast<MainScene*>(engine::Director::instance().getRunningScene())) {
            menu->refreshPlayerInfo();
        }
    });
}

}  // namespace lobby
