// One frame of an online table: four seats, a field of about 60 fish from a
// server batch, bullets in flight from the echoed shots, and a burst of 200
// queued messages drained by the frame (one shot echo, the rest balance
// replies, each of which refreshes the seats). Reports the frame's cost as a
// share of the 16.7 ms budget ("budget") and against an empty step of the
// same run ("vs_empty"), and the cost of drawing it: on the software canvas
// alone, and in a desktop window through SDL's renderer and through the
// canvas shown in that window (those two need a display, see
// bench/WindowFrames.h, and draw the labels in real faces, as the desktop
// host does).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/WindowFrames.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/SoftwareRenderer.h"
#include "engine/sdl/SdlHost.h"
#include "net/TcpClient.h"
#include "net/messages/MpMessages.h"
#include "shell/GameInfo.h"
#include "table/GameScene.h"

namespace {

using benchsupport::kFrameBudgetSeconds;
using benchsupport::secondsPer;

constexpr float kStep = 1.f / 60.f;
constexpr int kBurst = 200;
constexpr int kFish = 60;

double emptyStepSeconds = 0.0;

std::vector<std::uint8_t> wire(const MpMessage& message) {
    std::vector<std::uint8_t> out(net::kMaxEncodedSize);
    const long n = net::encodeDer(message.getMsg(), out.data(), out.size());
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

ClientPlayerInfoEX_s seat(const std::string& name, int position) {
    ClientPlayerInfoEX_s p;
    p.name = name;
    p.position = static_cast<std::uint8_t>(position);
    p.money = p.startMoney = 1000000;
    p.gunId = 101;
    return p;
}

struct OnlineFrame {
    std::shared_ptr<TcpClient> client = std::make_shared<TcpClient>();
    std::vector<std::uint8_t> burst;
    table::GameScene* scene = nullptr;
    std::uint8_t nextFishId = 1;
    long steps = 0;
};

// The shipped path file has paths 1 to 30 and 51 to 70.
std::uint8_t shippedPath(int i) {
    const int k = i % 50;
    return static_cast<std::uint8_t>(k < 30 ? 1 + k : 51 + (k - 30));
}

// Once a second, tops the field up to kFish with a server batch, as the
// server's schedule does while fish swim off, so that every measured frame
// has about the same field. (A batch's fish appear over a few frames, so a
// top-up every frame would overshoot.)
void refillField(OnlineFrame& frame) {
    if (frame.steps++ % 60 != 0) return;
    const std::size_t live = frame.scene->liveFishCount();
    if (live >= static_cast<std::size_t>(kFish)) return;
    std::vector<ClientFishInfo_s> fish;
    for (std::size_t i = live; i < static_cast<std::size_t>(kFish); ++i) {
        const std::uint8_t id = frame.nextFishId;
        frame.nextFishId = static_cast<std::uint8_t>(id == 255 ? 1 : id + 1);
        fish.push_back({id, static_cast<std::uint8_t>(1 + id % 12), 40, 0, shippedPath(id), 0, 0, 0});
    }
    MpListFishesNotify batch;
    batch.setFishList(fish);
    const std::vector<std::uint8_t> bytes = wire(batch);
    frame.client->processData(bytes.data(), bytes.size());
}

OnlineFrame& buildTable() {
    static OnlineFrame frame;
    frame = OnlineFrame();
    engine::Director::instance().reset();
    engine::Files::instance().setSearchPaths({PROJECT_ASSETS_DIR});
    shell::AccountFields account;
    account.username = "annie01";
    account.fullname = "Annie01";
    GameInfo::mUserInfo.setAccount(account);
    frame.client->setDiagnostics(false);
    frame.client->startListener();
    roomStruct room;
    room.gameId = table::GameScene::kNormalRoom;
    room.seatCount = 4;
    room.ratioLevel = 1;
    room.level = "0";
    room.backgroundId = 1;
    room.players = {seat("Annie01", 0), seat("Bobby01", 1), seat("Cindy01", 2), seat("Derek01", 3)};
    room.client = frame.client;
    frame.scene = table::GameScene::createScene(room);
    engine::Director::instance().runWithScene(frame.scene);

    refillField(frame);
    for (int s = 0; s < 120; ++s) engine::Director::instance().step(kStep);

    static const char* const kShooters[] = {"Bobby01", "Cindy01", "Derek01"};
    for (int i = 0; i < kBurst; ++i) {
        std::vector<std::uint8_t> one;
        if (i == 0) {
            MpFireBulletMessageNotify echo;
            echo.setUsername(kShooters[i % 3]);
            echo.setGunLevel(3);
            echo.setBulletPosition({400, 300});
            echo.setFireMoney(900000);
            one = wire(echo);
        } else {
            MpGetBalanceMessageResponse balance;
            balance.setBalance(1000000);
            one = wire(balance);
        }
        frame.burst.insert(frame.burst.end(), one.begin(), one.end());
    }
    return frame;
}

void onlineStep(OnlineFrame& frame) {
    refillField(frame);
    frame.client->processData(frame.burst.data(), frame.burst.size());
    engine::Director::instance().step(kStep);
}

void BM_EmptyStep(benchmark::State& state) {
    engine::Director::instance().reset();
    engine::Director::instance().runWithScene(engine::Scene::create());
    emptyStepSeconds = secondsPer(state, [] { engine::Director::instance().step(kStep); });
    state.counters["budget"] = emptyStepSeconds / kFrameBudgetSeconds;
    engine::Director::instance().reset();
}

// What the frame holds, shown beside each figure.
void countField(benchmark::State& state, const OnlineFrame& frame) {
    state.counters["fish"] = static_cast<double>(frame.scene->liveFishCount());
    std::size_t flying = 0;
    for (const auto& b : frame.scene->bullets()) flying += b->isVisible() ? 1 : 0;
    state.counters["bullets"] = static_cast<double>(flying);
}

void BM_OnlineTableFrame(benchmark::State& state) {
    OnlineFrame& frame = buildTable();
    const double perStep = secondsPer(state, [&frame] { onlineStep(frame); });
    state.counters["budget"] = perStep / kFrameBudgetSeconds;
    if (emptyStepSeconds > 0.0) state.counters["vs_empty"] = perStep / emptyStepSeconds;
    countField(state, frame);
    engine::Director::instance().reset();
}

// The table after 10.5 seconds of play (the field refilled ten times), with
// its bullets and fish in flight.
OnlineFrame& tableInPlay() {
    OnlineFrame& frame = buildTable();
    for (int s = 0; s < 630; ++s) onlineStep(frame);
    return frame;
}

void BM_DrawOnlineTable800x480(benchmark::State& state) {
    OnlineFrame& frame = tableInPlay();
    engine::SoftwareRenderer renderer(800, 480);
    const double perFrame = secondsPer(state, [&] {
        renderer.beginFrame({800, 480});
        frame.scene->visit(renderer, engine::Transform());
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.image().pixels.data());
    });
    state.counters["budget"] = perFrame / kFrameBudgetSeconds;
    countField(state, frame);
    engine::Director::instance().reset();
}

// The window's frames are drawn with the desktop host's pictures and faces,
// installed before the table is built so that its labels lay out in them.
// They stay installed: these benches come last.
template <class Frames>
void drawInWindow(benchmark::State& state, Frames frames) {
    engine::sdl::installBackends(false);
    OnlineFrame& frame = tableInPlay();
    frames(state, [&frame](engine::Renderer& r) { frame.scene->visit(r, engine::Transform()); });
    countField(state, frame);
    engine::Director::instance().reset();
}

void BM_DrawOnlineTableThroughSdlRenderer(benchmark::State& state) {
    drawInWindow(state, [](benchmark::State& s, auto draw) { benchsupport::framesThroughSdlRenderer(s, draw); });
}

void BM_DrawOnlineTableThroughCanvasInWindow(benchmark::State& state) {
    drawInWindow(state, [](benchmark::State& s, auto draw) { benchsupport::framesThroughCanvas(s, draw); });
}

}  // namespace

BENCHMARK(BM_EmptyStep);
BENCHMARK(BM_OnlineTableFrame);
BENCHMARK(BM_DrawOnlineTable800x480)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawOnlineTableThroughSdlRenderer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawOnlineTableThroughCanvasInWindow)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
