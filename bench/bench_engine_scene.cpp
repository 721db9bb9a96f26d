// Replacing the running scene by another one of the same size: the old
// scene's nodes leave (exit, cleanup, destruction) and the new one's enter.
// The scene is shaped like a busy screen: half of the nodes have a per-frame
// update, a quarter run an action and an eighth a timer.
// "replace_ms" is what the replacement adds to the frames it falls in, next
// to a plain frame of the same scene measured alongside ("frame_ms"). The work per node should not
// grow with the size of the scene: "per_node_vs_1000" divides the
// replacement's cost per node at this size by that of a 1,000-node scene
// measured in the same run: about 10 at 10,000 nodes when the work is
// quadratic; when it is linear, what remains above 1 is the memory a scene
// larger than the core's cache costs per node.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "engine/CompositeActions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace {

using namespace engine;

constexpr float kStep = 1.f / 60.f;
constexpr int kBaselineNodes = 1000;

double baselineSecondsPerNode = 0.0;

class Ticking : public Node {
public:
    void update(float) override { ++ticks; }
    int ticks = 0;
};

Scene* buildScene(int nodes) {
    Scene* scene = Scene::create();
    // A few layers, as screens have, so that the tree is not one flat list.
    Node* layers[4];
    for (Node*& layer : layers) {
        layer = Node::create();
        scene->addChild(layer);
    }
    for (int i = 0; i < nodes; ++i) {
        Node* n = i % 2 == 0 ? static_cast<Node*>(createNode<Ticking>()) : Node::create();
        layers[i % 4]->addChild(n, i % 3);
        if (i % 4 == 1)
            n->runAction(RepeatForever::create(
                Sequence::create({MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {-10, 0})})));
        if (i % 2 == 0) n->scheduleUpdate();
        if (i % 8 == 0)
            n->schedule(
                "blink", [](float) {}, 0.25f);
    }
    return scene;
}

double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each round times a plain frame of the running scene, then the frame in
// which it is replaced together with the next one, which sweeps what the old
// scene left; those two less two plain frames are what the replacement costs.
void BM_ReplaceScene(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    Director& director = Director::instance();
    director.reset();
    director.runWithScene(buildScene(nodes));
    director.step(kStep);
    director.step(kStep);
    double plainFrames = 0.0;
    double replacingFrames = 0.0;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Held: the plain frame drains the release pool.
        const RefPtr<Scene> next(buildScene(nodes));
        state.ResumeTiming();
        plainFrames += secondsOf([&] { director.step(kStep); });
        replacingFrames += secondsOf([&] {
            director.replaceScene(next.get());
            director.step(kStep);
            director.step(kStep);
        });
        ++rounds;
    }
    director.reset();
    if (rounds == 0) return;
    const double frame = plainFrames / static_cast<double>(rounds);
    const double replacement = (replacingFrames - 2.0 * plainFrames) / static_cast<double>(rounds);
    const double perNode = replacement / nodes;
    state.counters["frame_ms"] = frame * 1e3;
    state.counters["replace_ms"] = replacement * 1e3;
    if (nodes == kBaselineNodes) baselineSecondsPerNode = perNode;
    if (baselineSecondsPerNode > 0.0) state.counters["per_node_vs_1000"] = perNode / baselineSecondsPerNode;
}

// Entering a scene of 10,000 nodes that each schedule an update, against the
// same scene of nodes without schedules measured first ("vs_plain").
double plainEnterSeconds = 0.0;

double enterSeconds(benchmark::State& state, bool scheduled) {
    constexpr int kNodes = 10000;
    Director::instance().reset();
    double spent = 0.0;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RefPtr<Scene> scene(Scene::create());
        for (int i = 0; i < kNodes; ++i) {
            Node* n = createNode<Ticking>();
            scene->addChild(n);
            if (scheduled) n->scheduleUpdate();
        }
        state.ResumeTiming();
        spent += secondsOf([&] { scene->onEnter(); });
        state.PauseTiming();
        scene->onExit();
        scene->cleanup();
        scene.reset();
        ReleasePool::instance().drain();
        state.ResumeTiming();
        ++rounds;
    }
    return rounds == 0 ? 0.0 : spent / static_cast<double>(rounds);
}

void BM_EnterPlainScene(benchmark::State& state) {
    plainEnterSeconds = enterSeconds(state, false);
    state.counters["enter_ms"] = plainEnterSeconds * 1e3;
}

void BM_EnterSceneThatSchedulesUpdates(benchmark::State& state) {
    const double enter = enterSeconds(state, true);
    state.counters["enter_ms"] = enter * 1e3;
    if (plainEnterSeconds > 0.0) state.counters["vs_plain"] = enter / plainEnterSeconds;
}

BENCHMARK(BM_EnterPlainScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterSceneThatSchedulesUpdates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceScene)->Arg(kBaselineNodes)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
