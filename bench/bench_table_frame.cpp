// A busy offline table: 256 fish on their paths, 40 bullets in flight, the
// nets they open and the coins of the catches flying to the gun, with the
// table's own rules deciding every catch from a seeded random source. Each
// step runs the table's full update, the arrivals' hit tests and the
// actions through the director. Reports the step's cost as a share of the
// 16.7 ms frame budget ("budget") and against an empty step of the same run
// ("vs_empty"), the software renderer's cost of drawing that frame at
// 800 x 480, and the heap allocations per step or frame ("allocs_per_step").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/FishPictures.h"
#include "bench/SecondsPerStep.h"
#include "engine/AssetCatalogue.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Files.h"
#include "engine/FontCache.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/SoftwareRenderer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "table/GameScene.h"
#include "table/OfflineProgress.h"
#include "table/TableScenes.h"

namespace {

constexpr double kFrameBudgetSeconds = 1.0 / 60.0;
constexpr float kStep = 1.f / 60.f;
constexpr std::size_t kFish = 256;
constexpr int kBullets = 40;
// Types up to 16: the bigger ones open event boxes that halt the field.
constexpr int kFishTypes = 16;

double emptyStepSeconds = 0.0;

void cleanEngine() {
    engine::EventDispatcher::instance().reset();
    engine::Director::instance().reset();
    engine::SpriteFrameCache::instance().removeAll();
    engine::TextureCache::instance().removeAll();
    engine::FontCache::instance().removeAll();
    engine::Files::instance().reset();
    engine::AssetCatalogue::instance().reload();
    engine::Clock::instance().reset();
}

std::string settingsFile() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "table-frame-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        return std::filesystem::path(made ? made : std::filesystem::temp_directory_path().string());
    }();
    return (dir / "settings").string();
}

struct Table {
    table::GameScene* scene = nullptr;
    int nextTarget = 0;
    int nextFishId = 1;
};

bool inFlight(const engine::Sprite* bullet) {
    static engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    return bullet->isVisible() && !bullet->isFrameDisplayed(frames.getSpriteFrameByName("snare (1).png")) &&
           !bullet->isFrameDisplayed(frames.getSpriteFrameByName("snare (2).png"));
}

int bulletsInFlight(const Table& t) {
    int n = 0;
    for (const auto& b : t.scene->bullets()) n += inFlight(b.get()) ? 1 : 0;
    return n;
}

// What the spawner would send: a fish on one of the shipped paths. The
// spawner itself is stopped so that the field stays at its size.
void fillField(Table& t) {
    for (int tries = 0; t.scene->liveFishCount() < kFish && tries < 64; ++tries) {
        const int k = t.nextFishId;
        ClientFishInfo_s fish;
        fish.fishId = static_cast<std::uint8_t>(k % table::GameScene::kMaxFishId + 1);
        fish.fishType = static_cast<std::uint8_t>(1 + (k * 7) % kFishTypes);
        fish.pathId = static_cast<std::uint8_t>(1 + (k * 11) % 30);
        fish.mirror = static_cast<std::uint8_t>(k % 4);
        fish.speed = static_cast<std::uint8_t>((k * 13) % 60);
        fish.offsetX = static_cast<std::uint8_t>((k * 29) % 200);
        fish.offsetY = static_cast<std::uint8_t>((k * 31) % 200);
        fish.burstPeriod = static_cast<std::uint8_t>(15 + (k * 17) % 150);
        ++t.nextFishId;
        t.scene->createFish(fish);
    }
}

// Shots as the table fires them, a drawn bullet and its hit-test twin, until
// 40 bullets fly.
void feedBullets(Table& t) {
    ClientPlayerInfoEX_s* me = t.scene->getInfoMyselft();
    if (!me) return;
    const int level = t.scene->guns().front()->getLevel();
    const int gunType = std::min(level / 3, 2) + 1;
    for (int flying = bulletsInFlight(t); flying < kBullets; flying += 2) {
        const int k = t.nextTarget++;
        const engine::Point target{static_cast<float>(40 + (k * 97) % 720), static_cast<float>(180 + (k * 53) % 280)};
        t.scene->fireBullet(me->name, gunType, level, target, true);
        t.scene->fireBullet(me->name, gunType, level, target, false);
    }
}

void tableStep(Table& t) {
    fillField(t);
    feedBullets(t);
    engine::Director::instance().step(kStep);
}

Table& openTable() {
    static Table t;
    t = Table();
    cleanEngine();
    kit::Texts::setLookup({});
    kit::SceneRegistry::clear();
    table::registerScenes();
    engine::Settings::shared().setPath(settingsFile());
    engine::Settings::shared().setBool(table::keys::kGuide, true);
    engine::Clock::instance().fixToday({2026, 12, 25});
    engine::Random::shared().seed(7);
    engine::Random::effects().seed(11);
    VornScene* scene =
        kit::SceneRegistry::create(kit::scenes::kTable, table::TableOpening{table::offlineRoom(), 0});
    t.scene = dynamic_cast<table::GameScene*>(scene);
    if (!t.scene) return t;
    benchsupport::installFishPictures();
    engine::Director::instance().runWithScene(t.scene);
    engine::Director::instance().step(kStep);
    t.scene->pauseGameOff();
    // A purse that lasts the run, so that every shot is paid for and flies.
    if (ClientPlayerInfoEX_s* me = t.scene->getInfoMyselft()) me->money = 2000000000u;
    // Three seconds of play, so that nets and coins are in flight too.
    for (int s = 0; s < 180; ++s) tableStep(t);
    return t;
}

using benchsupport::secondsPer;

// What is on the table at the end of the run, so that the figures say what
// was measured.
void reportField(benchmark::State& state, const Table& t) {
    static engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    int nets = 0;
    for (const auto& b : t.scene->bullets()) nets += b->isVisible() && !inFlight(b.get()) ? 1 : 0;
    int coins = 0;
    for (const engine::Node* n : t.scene->gameLayer()->getChildren()) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(n);
        // Kept coins wait hidden for the next catch: only those in flight count.
        for (int f = 1; sprite && sprite->isVisible() && f <= 5; ++f)
            coins += sprite->isFrameDisplayed(frames.getSpriteFrameByName(
                         "coin-ingame (" + std::to_string(f) + ").png"))
                         ? 1
                         : 0;
    }
    state.counters["fish"] = static_cast<double>(t.scene->liveFishCount());
    state.counters["bullets"] = bulletsInFlight(t);
    state.counters["nets"] = nets;
    state.counters["coins"] = coins;
}

void BM_EmptyStep(benchmark::State& state) {
    cleanEngine();
    engine::Director::instance().runWithScene(engine::Scene::create());
    engine::Director::instance().step(kStep);
    emptyStepSeconds = secondsPer(state, [] { engine::Director::instance().step(kStep); });
    state.counters["budget"] = emptyStepSeconds / kFrameBudgetSeconds;
    engine::Director::instance().reset();
}

void BM_TableStep(benchmark::State& state) {
    Table& t = openTable();
    if (!t.scene) {
        state.SkipWithError("the table did not open: run from the repository root");
        return;
    }
    const double perStep = secondsPer(state, [&] { tableStep(t); });
    state.counters["budget"] = perStep / kFrameBudgetSeconds;
    if (emptyStepSeconds > 0.0) state.counters["vs_empty"] = perStep / emptyStepSeconds;
    reportField(state, t);
    cleanEngine();
}

void BM_DrawTable800x480(benchmark::State& state) {
    Table& t = openTable();
    if (!t.scene) {
        state.SkipWithError("the table did not open: run from the repository root");
        return;
    }
    engine::SoftwareRenderer renderer(800, 480);
    const double perFrame = secondsPer(state, [&] {
        renderer.beginFrame({800, 480});
        t.scene->visit(renderer, engine::Transform());
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.image().pixels.data());
    });
    state.counters["budget"] = perFrame / kFrameBudgetSeconds;
    reportField(state, t);
    cleanEngine();
}

BENCHMARK(BM_EmptyStep);
BENCHMARK(BM_TableStep);
BENCHMARK(BM_DrawTable800x480)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
