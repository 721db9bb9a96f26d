// What the shared settings store costs the frame thread: a director step in
// which a value changed, against the same step with nothing changed measured
// in the same run ("vs_unchanged"). The store is bound to a real file in a
// temporary folder, so that a write on the frame thread would show here.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Settings.h"

namespace {

using namespace engine;

constexpr float kStep = 1.f / 60.f;

double unchangedSecondsPerStep = 0.0;

std::string temporaryFolder() {
    char pattern[] = "/tmp/bench-settings-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made ? made : "/tmp";
}

class BoundStore {
public:
    BoundStore() : folder_(temporaryFolder()) {
        Settings::shared().setPath(folder_ + "/settings");
        for (int i = 0; i < 40; ++i) Settings::shared().setString("key" + std::to_string(i), std::string(24, 'v'));
        Director::instance().reset();
        Director::instance().runWithScene(Scene::create());
        Director::instance().step(kStep);
    }
    ~BoundStore() {
        Director::instance().reset();
        Settings::shared().stopWriter();
        Settings::shared().setPath("");
        ::unlink((folder_ + "/settings").c_str());
        ::unlink((folder_ + "/settings.tmp").c_str());
        ::rmdir(folder_.c_str());
    }

private:
    std::string folder_;
};

double timeSteps(benchmark::State& state, bool change) {
    int value = 0;
    double spent = 0.0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (change) Settings::shared().setInt("money", ++value);
        Director::instance().step(kStep);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++steps;
    }
    return steps == 0 ? 0.0 : spent / static_cast<double>(steps);
}

void BM_StepWithSettingsUnchanged(benchmark::State& state) {
    BoundStore store;
    unchangedSecondsPerStep = timeSteps(state, false);
    state.counters["us"] = unchangedSecondsPerStep * 1e6;
}

void BM_StepWithASettingChanged(benchmark::State& state) {
    BoundStore store;
    const double perStep = timeSteps(state, true);
    state.counters["us"] = perStep * 1e6;
    if (unchangedSecondsPerStep > 0.0) state.counters["vs_unchanged"] = perStep / unchangedSecondsPerStep;
}

BENCHMARK(BM_StepWithSettingsUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepWithASettingChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
