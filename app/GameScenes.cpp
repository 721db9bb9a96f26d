#include "app/GameScenes.h"

#include <any>

#include "app/OfflineStandInScene.h"
#include "kit/SceneRegistry.h"
#include "lobby/LobbyScenes.h"
#include "shell/FirstScene.h"
#include "shell/LogoScene.h"
#include "table/TableScenes.h"

namespace app {

void registerGameScenes() {
    lobby::registerLobbyScenes();
    kit::SceneRegistry::add(kit::scenes::kLogo, [](const std::any&) -> VornScene* { return LogoScene::create(); });
    kit::SceneRegistry::add(kit::scenes::kLoading, [](const std::any&) -> VornScene* { return FirstScene::create(); });
    kit::SceneRegistry::add(kit::scenes::kOfflineHome,
                            [](const std::any&) -> VornScene* { return OfflineStandInScene::create(); });
    // The offline menu and the table; registered last, so they replace any stand-in.
    table::registerScenes();
}

}  // namespace app
