// The frame step with a busy table: 1,000 sprites each running a move,
// rotate and fade sequence for ever. Reports the step's cost as a fraction of
// the 16.7 ms frame budget ("budget"), next to a baseline of the same step
// with an empty scene measured in the same run ("vs_empty"), and the heap
// allocations a step makes ("allocs_per_step": the step keeps what it needs).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/CountingAllocator.h"
#include "engine/AssetCatalogue.h"
#include "engine/CompositeActions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Tween.h"

namespace {

using namespace engine;

constexpr double kFrameBudgetSeconds = 1.0 / 60.0;
constexpr float kStep = 1.f / 60.f;

double emptyStepSeconds = 0.0;

void buildTable(int sprites) {
    Director::instance().reset();
    AssetCatalogue::instance().addManifestText("bench-fish.png 64 32\n");
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    for (int i = 0; i < sprites; ++i) {
        Sprite* s = Sprite::create("bench-fish.png");
        s->setPosition({static_cast<float>(i % 800), static_cast<float>(i % 480)});
        scene->addChild(s);
        auto* cycle = Sequence::create({MoveBy::create(0.5f + 0.001f * static_cast<float>(i % 100), {40, 10}),
                                        RotateBy::create(0.4f, 90), FadeTo::create(0.3f, 80),
                                        MoveBy::create(0.5f, {-40, -10}), FadeTo::create(0.3f, 255)});
        s->runAction(RepeatForever::create(cycle));
    }
    Director::instance().step(kStep);
}

double secondsPerStep(benchmark::State& state) {
    const auto start = std::chrono::steady_clock::now();
    const std::int64_t allocationsBefore = benchsupport::allocations.load();
    std::int64_t steps = 0;
    for (auto _ : state) {
        Director::instance().step(kStep);
        ++steps;
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    if (steps == 0) return 0.0;
    state.counters["allocs_per_step"] =
        static_cast<double>(benchsupport::allocations.load() - allocationsBefore) / static_cast<double>(steps);
    return spent.count() / static_cast<double>(steps);
}

void BM_StepEmptyScene(benchmark::State& state) {
    buildTable(0);
    emptyStepSeconds = secondsPerStep(state);
    state.counters["budget"] = emptyStepSeconds / kFrameBudgetSeconds;
    Director::instance().reset();
}

void BM_StepThousandSprites(benchmark::State& state) {
    buildTable(1000);
    const double perStep = secondsPerStep(state);
    state.counters["budget"] = perStep / kFrameBudgetSeconds;
    if (emptyStepSeconds > 0.0) state.counters["vs_empty"] = perStep / emptyStepSeconds;
    Director::instance().reset();
}

BENCHMARK(BM_StepEmptyScene);
BENCHMARK(BM_StepThousandSprites);

}  // namespace

BENCHMARK_MAIN();
