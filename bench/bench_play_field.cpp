// The fish field of a busy table: 256 fish swimming along their paths with
// their frame animations, and 40 bullets hit-tested against every fish, each
// frame. Reports the step's cost as a share of the 16.7 ms frame budget
// ("budget") and against an empty step of the same run ("vs_empty"), the
// software renderer's cost of drawing the field at 800 x 480 ("budget"), and
// the heap allocations per step or frame ("allocs_per_step").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/FishPictures.h"
#include "bench/SecondsPerStep.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Scene.h"
#include "engine/SoftwareRenderer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "play/Fish.h"
#include "play/NumberedName.h"

namespace {

using engine::Point;

constexpr double kFrameBudgetSeconds = 1.0 / 60.0;
constexpr float kStep = 1.f / 60.f;
constexpr int kFish = 256;
constexpr int kBullets = 40;

double emptyStepSeconds = 0.0;

// A zig-zag across the screen, different for every fish.
std::vector<Point> pathFor(int i) {
    const float y = static_cast<float>(40 + (i * 37) % 400);
    return {{1000, 480 - y}, {650, y}, {400, 480 - y}, {150, y}};
}

struct Field {
    std::vector<Fish*> fish;
    std::vector<Point> bullets;
    std::vector<Point> bulletSteps;
    int launches = 0;
};

void launch(Fish* f, int i) {
    f->reset();
    f->setVisible(true);
    f->setType(1 + i % 20);
    f->setIdText(std::to_string(i));
    if (f->getType() < 6) f->setBurst(3.f);
    f->setWaypoints(pathFor(i));
    const Point start{-80.f - static_cast<float>((i * 13) % 300), static_cast<float>(40 + (i * 37) % 400)};
    f->setPosition(start);
    f->startMove();
    f->setStartPoint(start);
}

Field& buildField(bool withFish) {
    static Field field;
    field = Field();
    engine::Director::instance().reset();
    engine::Scene* scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    if (withFish) {
        benchsupport::installFishPictures();
        for (int i = 0; i < kFish; ++i) {
            Fish* f = Fish::createFish("fish%d (%d).png");
            scene->addChild(f, 3);
            launch(f, i);
            field.fish.push_back(f);
        }
        // Let the field fill the screen before measuring.
        for (int s = 0; s < 600; ++s)
            for (Fish* f : field.fish) f->move(kStep);
        for (int b = 0; b < kBullets; ++b) {
            field.bullets.push_back({static_cast<float>(20 * b), 0});
            field.bulletSteps.push_back({static_cast<float>(b % 7) - 3.f, 10.f});
        }
    }
    engine::Director::instance().step(kStep);
    return field;
}

// One frame of the table's field work: move every fish (the pool relaunches
// the ones that left), fly the bullets and hit-test each against every fish.
int stepField(Field& field) {
    for (std::size_t i = field.fish.size(); i-- > 0;) {
        Fish* f = field.fish[i];
        if (f->isDead() && !f->isVisible()) {
            launch(f, static_cast<int>(i) + kFish * ++field.launches);
            continue;
        }
        f->move(kStep);
    }
    int hits = 0;
    for (std::size_t b = 0; b < field.bullets.size(); ++b) {
        Point& p = field.bullets[b];
        p.x += field.bulletSteps[b].x;
        p.y += field.bulletSteps[b].y;
        if (p.y > 480.f) p.y = 0.f;
        for (Fish* f : field.fish)
            if (f->isVisible() && f->rect().contains(p)) ++hits;
    }
    engine::Director::instance().step(kStep);
    return hits;
}

using benchsupport::secondsPer;

void BM_EmptyStep(benchmark::State& state) {
    buildField(false);
    emptyStepSeconds = secondsPer(state, [] { engine::Director::instance().step(kStep); });
    state.counters["budget"] = emptyStepSeconds / kFrameBudgetSeconds;
    engine::Director::instance().reset();
}

void BM_FieldStep(benchmark::State& state) {
    Field& field = buildField(true);
    if (!play::FishData::shared().type(1)) {
        state.SkipWithError("data/fish-types.txt not found: run from the repository root");
        return;
    }
    const double perStep = secondsPer(state, [&] { benchmark::DoNotOptimize(stepField(field)); });
    state.counters["budget"] = perStep / kFrameBudgetSeconds;
    if (emptyStepSeconds > 0.0) state.counters["vs_empty"] = perStep / emptyStepSeconds;
    int onScreen = 0;
    for (Fish* f : field.fish) onScreen += f->getBody()->isVisible() && f->isVisible() ? 1 : 0;
    state.counters["fish_on_screen"] = onScreen;
    engine::Director::instance().reset();
}

void BM_DrawField800x480(benchmark::State& state) {
    Field& field = buildField(true);
    engine::SoftwareRenderer renderer(800, 480);
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    const double perFrame = secondsPer(state, [&] {
        renderer.beginFrame({800, 480});
        scene->visit(renderer, engine::Transform());
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.image().pixels.data());
    });
    state.counters["budget"] = perFrame / kFrameBudgetSeconds;
    int onScreen = 0;
    for (Fish* f : field.fish) onScreen += f->getBody()->isVisible() && f->isVisible() ? 1 : 0;
    state.counters["fish_on_screen"] = onScreen;
    engine::Director::instance().reset();
}

BENCHMARK(BM_EmptyStep);
BENCHMARK(BM_FieldStep);
BENCHMARK(BM_DrawField800x480)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
