/*
 * Ties the kit's scene names to the functions that build the offline menu and the table. The type
 * held in the std::any argument decides how the table opens.
 */
#include "table/TableScenes.h"

#include "kit/SceneRegistry.h"
#include "shell/JoinPoll.h"
#include "table/GameScene.h"
#include "table/HomeSceneOff.h"

namespace table {

namespace {
VornScene* openTable(const std::any& argument) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so the
    // accepted types are tried in turn and an empty or foreign argument ends as a null scene.
    if (const auto* room = std::any_cast<roomStruct>(&argument)) return GameScene::createScene(*room);
    // The lobby's joins (and its offline button) hand the record over shared.
    if (const auto* joined = std::any_cast<shell::TableRecord>(&argument))
        return *joined ? GameScene::createScene(**joined) : nullptr;
    const auto* opening = std::any_cast<TableOpening>(&argument);
    if (!opening) return nullptr;
    switch (opening->kind) {
        case 1:
            return GameScene::createSceneWithDiary(opening->room);
        case 2:
            return GameScene::createSceneWithShop(opening->room);
        default:
            return GameScene::createScene(opening->room);
    }
}
}  // namespace

void registerScenes() {
    kit::SceneRegistry::add(kit::scenes::kOfflineHome, [](const std::any&) -> VornScene* { return HomeSceneOff::scene(); });
    kit::SceneRegistry::add(kit::scenes::kTable, openTable);
}

}  // namespace table
