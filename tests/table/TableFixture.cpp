#include "tests/table/TableFixture.h"

#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "table/OfflineProgress.h"
#include "table/TableScenes.h"

namespace tabletest {

void TableTest::SetUp() {
    testsupport::resetEngine();
    kit::Texts::setLookup({});
    kit::SceneRegistry::clear();
    table::registerScenes();
    engine::Settings::shared().setPath(dir->file("settings"));
    engine::Settings::shared().setBool(table::keys::kGuide, true);
    engine::Clock::instance().fixToday(kToday);
    engine::Random::shared().seed(7);
}

void TableTest::TearDown() {
    kit::SceneRegistry::clear();
    testsupport::resetEngine();
    engine::Settings::shared().saveIfChanged();
}

table::GameScene* TableTest::openTable(int kind) {
    EXPECT_TRUE(kit::SceneRegistry::has(kit::scenes::kTable));
    VornScene* scene =
        kit::SceneRegistry::create(kit::scenes::kTable, table::TableOpening{table::offlineRoom(), kind});
    auto* table = dynamic_cast<table::GameScene*>(scene);
    EXPECT_NE(table, nullptr);
    engine::Director::instance().runWithScene(table);
    step();
    return table;
}

table::GameScene* TableTest::openQuietTable() {
    table::GameScene* scene = openTable();
    if (scene) scene->pauseGameOff();
    return scene;
}

void TableTest::restartStore() {
    engine::Settings::shared().saveIfChanged();
    engine::Settings::shared().setPath(dir->file("settings"));
}

void TableTest::tapNode(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
}

Fish* TableTest::stillFish(table::GameScene* scene, int type, const engine::Point& at, int id) {
    Fish* fish = scene->obtainFish(type);
    if (!fish) return nullptr;
    fish->setIdText(std::to_string(id));
    fish->setWaypoints({{at.x + 2000, at.y}});
    fish->setPosition(at);
    fish->startMove();
    fish->setStartPoint(at);
    fish->stun(1e6f);
    return fish;
}

}  // namespace tabletest
