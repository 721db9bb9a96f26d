// Replacing the running scene by another one of the same size: the old
// scene's nodes leave (exit, cleanup, destruction) and the new one's enter,
// each node with a running action and half of them with a per-frame update.
// The work per node should not grow with the size of the scene: the
// "per_node_vs_1000" counter divides the cost per node at this size by the
// cost per node of a 1,000-node scene measured in the same run (1 when the
// replacement is linear, about 10 at 10,000 nodes when it is quadratic).
#include <benchmark/benchmark.h>

#include <chrono>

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
        n->runAction(
            RepeatForever::create(Sequence::create({MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {-10, 0})})));
        if (i % 2 == 0) n->scheduleUpdate();
        if (i % 8 == 0)
            n->schedule(
                "blink", [](float) {}, 0.25f);
    }
    return scene;
}

void BM_ReplaceScene(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    Director& director = Director::instance();
    director.reset();
    director.runWithScene(buildScene(nodes));
    director.step(kStep);
    double spent = 0.0;
    std::int64_t replacements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Scene* next = buildScene(nodes);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        director.replaceScene(next);
        director.step(kStep);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++replacements;
    }
    director.reset();
    if (replacements == 0) return;
    const double perReplacement = spent / static_cast<double>(replacements);
    const double perNode = perReplacement / nodes;
    state.counters["ms"] = perReplacement * 1e3;
    if (nodes == kBaselineNodes) baselineSecondsPerNode = perNode;
    if (baselineSecondsPerNode > 0.0) state.counters["per_node_vs_1000"] = perNode / baselineSecondsPerNode;
}

BENCHMARK(BM_ReplaceScene)->Arg(kBaselineNodes)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
