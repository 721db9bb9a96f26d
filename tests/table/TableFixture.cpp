/*
 * Puts the engine's shared state into a known condition around each test and offers helpers that
 * open the offline table and act on it. SetUp must run before a table is opened, because it fills
 * the scene registry from which openTable creates. The helpers then work on the running scene
 * through touches and fixed frame steps. Settings live in a file in the fixture's own folder, so a
 * second SetUp meets the same file unless dir is replaced first.
 */
#include "tests/table/TableFixture.h"

#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "play/FishData.h"
#include "play/NumberedName.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "table/OfflineProgress.h"
#include "table/TableScenes.h"

namespace tabletest {

// Both numbers are cut to eight bits: an id of 300 would arrive as 44, so keep them within 0 to
// 255.
ClientFishInfo_s fishRecord(int id, int type) {
    ClientFishInfo_s r;
    r.fishId = static_cast<std::uint8_t>(id);
    r.fishType = static_cast<std::uint8_t>(type);
    r.mirror = 3;
    r.pathId = 1;
    return r;
}

void TableTest::SetUp() {
    testsupport::resetEngine();
    kit::Texts::setLookup({});
    kit::SceneRegistry::clear();
    table::registerScenes();
    engine::Settings::shared().setPath(dir->file("settings"));
    // Without this, opening a table would bring up the guide box over it.
    engine::Settings::shared().setBool(table::keys::kGuide, true);
    engine::Clock::instance().fixToday(kToday);
    engine::Random::shared().seed(7);
}

void TableTest::TearDown() {
    kit::SceneRegistry::clear();
    testsupport::resetEngine();
    engine::Settings::shared().saveIfChanged();
}

// The kind selects what stands open: the layout tests use 1 for the diary tab and 2 for the shop.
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

void TableTest::fixPictureSizes() {
    const auto install = [](const std::string& name, int w, int h) {
        // Four bytes a pixel, all 255. Type 4, for example, gets frames of 62 by 32.
        engine::Texture* texture =
            engine::Texture::createWithPixels(name, w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 255));
        engine::SpriteFrameCache::instance().addSpriteFrame(engine::SpriteFrame::createWithTexture(texture), name);
    };
    for (int type = 1; type <= play::FishData::kTypeCount; ++type) {
        const FishTypeInfo* info = play::FishData::shared().type(type);
        // A type without data installs nothing. Death frames continue the numbering after the swim
        // frames.
        for (int frame = 1; info && frame <= info->swimFrames + info->deathFrames; ++frame)
            install(play::numberedName("fish%d (%d).png", {type, frame}), 30 + 8 * type, 16 + 4 * type);
    }
    const struct {
        const char* name;
        int w, h;
    } fixed[] = {{"snare (1).png", 120, 120}, {"snare (2).png", 120, 120}, {"range-item.png", 160, 160},
                 {"box-shark.png", 560, 420}, {"treasure0.png", 120, 110}, {"treasure1.png", 120, 110},
                 {"treasure2.png", 120, 110}, {"box-maiden.png", 600, 400}, {"menu-maiden.png", 260, 300},
                 {"button-quay-maiden.png", 140, 56}, {"bubble.png", 56, 56}, {"treasure (1).png", 70, 60}};
    for (const auto& f : fixed) install(f.name, f.w, f.h);
}

void TableTest::restartStore() {
    // Saving comes first, or changes not yet in the file would be missing when it is read back.
    engine::Settings::shared().saveIfChanged();
    engine::Settings::shared().setPath(dir->file("settings"));
}

void TableTest::tapNode(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    // The centre is taken in the node's own coordinates, so the conversion accounts for its
    // parents and scale.
    tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
}

Fish* TableTest::stillFish(table::GameScene* scene, int type, const engine::Point& at, int id) {
    Fish* fish = scene->obtainFish(type);
    if (!fish) return nullptr;
    fish->setIdText(std::to_string(id));
    // The fish gets a real route to the right; the stun of a million seconds is what holds it in
    // place.
    fish->setWaypoints({{at.x + 2000, at.y}});
    fish->setPosition(at);
    fish->startMove();
    fish->setStartPoint(at);
    fish->stun(1e6f);
    return fish;
}

}  // namespace tabletest
