/*
 * Fills the scene registry with a factory per lobby screen name, so a screen can be opened without
 * including its class. Each factory gets a std::any argument: the main menu reads a bool from it,
 * the two room choices an int, and the others ignore it. The same call sets the hook that redraws
 * the menu's player data when the balance is refreshed.
 */
#include "lobby/LobbyScenes.h"

#include <any>

#include "engine/Director.h"
#include "kit/SceneRegistry.h"
#include "lobby/BonusScene.h"
#include "lobby/ChooseRoomScene.h"
#include "lobby/FriendScene.h"
#include "lobby/HomeScene.h"
#include "lobby/InventoryScene.h"
#include "lobby/LuckyBonusScene.h"
#include "lobby/MainScene.h"
#include "lobby/ShopScene.h"
#include "lobby/TopScene.h"
#include "shell/RuntimeHooks.h"

namespace lobby {

void registerLobbyScenes() {
    using kit::SceneRegistry;
    SceneRegistry::add(kit::scenes::kLogin, [](const std::any&) -> VornScene* { return HomeScene::scene(); });
    // The main menu opens with its top-up when the argument says so.
    SceneRegistry::add(kit::scenes::kMainMenu, [](const std::any& withTopUp) -> VornScene* {
        // The pointer form of any_cast gives null for an empty or differently typed argument
        // instead of throwing, so such a call opens the plain menu.
        const bool* recharge = std::any_cast<bool>(&withTopUp);
        return recharge != nullptr && *recharge ? MainScene::sceneWithRecharge() : MainScene::scene();
    });
    SceneRegistry::add(kit::scenes::kMainMenuWithRecharge,
                       [](const std::any&) -> VornScene* { return MainScene::sceneWithRecharge(); });
    // The room choice takes the game id (0 or 1).
    const auto gameIdOf = [](const std::any& argument) {
        // The stored type must be exactly int; an unsigned 1 would read as game 0.
        const int* gameId = std::any_cast<int>(&argument);
        return gameId != nullptr ? *gameId : 0;
    };
    // gameIdOf is captured by copy, as the local is gone when the factory runs.
    SceneRegistry::add(kit::scenes::kChooseRoom, [gameIdOf](const std::any& argument) -> VornScene* {
        return ChooseRoomScene::createScene(gameIdOf(argument));
    });
    SceneRegistry::add(kit::scenes::kChooseRoomFromGame, [gameIdOf](const std::any& argument) -> VornScene* {
        return ChooseRoomScene::createSceneFromGame(gameIdOf(argument));
    });
    SceneRegistry::add(kit::scenes::kFriends, [](const std::any&) -> VornScene* { return FriendScene::scene(); });
    SceneRegistry::add(kit::scenes::kShop, [](const std::any&) -> VornScene* { return ShopScene::scene(); });
    SceneRegistry::add(kit::scenes::kInventory, [](const std::any&) -> VornScene* { return InventoryScene::scene(); });
    SceneRegistry::add(kit::scenes::kTop, [](const std::any&) -> VornScene* { return TopScene::scene(); });
    SceneRegistry::add(kit::scenes::kBonus, [](const std::any&) -> VornScene* { return BonusScene::scene(); });
    SceneRegistry::add(kit::scenes::kLuckyBonus, [](const std::any&) -> VornScene* { return LuckyBonusScene::scene(); });
    shell::setBalanceRefreshHook([] {
        // With another scene running the cast gives null and nothing is done; the menu reads the
        // balance afresh when it is built.
        if (auto* menu = dynamic_cast<MainScene*>(engine::Director::instance().getRunningScene())) {
            menu->refreshPlayerInfo();
        }
    });
}

}  // namespace lobby
