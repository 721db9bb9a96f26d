// The table server under load on loopback: 1000 guests at 250 normal-room
// tables (and two smaller loads), each firing ten shots a second and claiming a catch per answered
// shot; and the cost of the catch check, with aimed shots, against the same
// server without it. Reported: the p50 and p99 time from a 212 to its 228, and the server
// threads' CPU time (event loop and store) per 1000 messages (received and sent) while shooting,
// against a bare Asio echo server measured in the same run with the same
// players and shots (cost_ratio = server / echo per message).
#include <benchmark/benchmark.h>
#include <pthread.h>

#include <asio.hpp>
#include <ctime>
#include <deque>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "server/ServerApp.h"
#include "server/load/LoadRun.h"

namespace {

constexpr double kSeconds = 3.0;
// The table role's event loops (fishserver --table-loops): one alone spends
// most of its time in the kernel's send path, one send per seat per relay.
constexpr int kTableLoops = 4;
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

double threadCpuSeconds(pthread_t thread) {
    clockid_t clock;
    timespec t{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Writes back every byte it reads, per connection, on one event loop.
class EchoServer {
public:
    EchoServer() : acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        accept();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~EchoServer() {
        asio::post(io_, [this] { io_.stop(); });
        thread_.join();
    }
    int port() const { return acceptor_.local_endpoint().port(); }
    pthread_t thread() { return thread_.native_handle(); }

private:
    struct Peer : std::enable_shared_from_this<Peer> {
        explicit Peer(asio::ip::tcp::socket s) : socket(std::move(s)) {}
        asio::ip::tcp::socket socket;
        uint8_t buffer[8192];
        std::deque<std::string> writes;
        void read() {
            auto self = shared_from_this();
            socket.async_read_some(asio::buffer(buffer), [self](asio::error_code ec, size_t n) {
                if (ec) return;
                self->writes.emplace_back(reinterpret_cast<char*>(self->buffer), n);
                if (self->writes.size() == 1) self->flush();
                self->read();
            });
        }
        void flush() {
            auto self = shared_from_this();
            asio::async_write(socket, asio::buffer(writes.front()), [self](asio::error_code ec, size_t) {
                if (ec) return;
                self->writes.pop_front();
                if (!self->writes.empty()) self->flush();
            });
        }
    };
    void accept() {
        acceptor_.async_accept([this](asio::error_code ec, asio::ip::tcp::socket s) {
            if (!ec) {
                s.set_option(asio::ip::tcp::no_delay(true));
                std::make_shared<Peer>(std::move(s))->read();
            }
            accept();
        });
    }
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    std::thread thread_;
};

struct Measured {
    server::load::LoadResult load;
    double cpuPer1000 = 0;  // microseconds of the server thread per 1000 messages
};

double cpuSeconds(const std::vector<pthread_t>& threads) {
    double sum = 0;
    for (pthread_t t : threads) sum += threadCpuSeconds(t);
    return sum;
}

// The server threads' CPU over the shooting alone: the guest logins and the
// joins are not the relay's cost.
Measured measure(server::load::LoadOptions options, const std::vector<pthread_t>& serverThreads) {
    double before = 0, after = 0;
    options.onFiringStarts = [&] { before = cpuSeconds(serverThreads); };
    options.onFiringEnded = [&] { after = cpuSeconds(serverThreads); };
    Measured m;
    m.load = server::load::runLoad(options);
    const double messages = static_cast<double>(m.load.messages());
    m.cpuPer1000 = messages > 0 ? (after - before) / messages * 1000.0 * 1e6 : 0;
    return m;
}

// Arguments: players, tables (four seats each).
void BM_RelayAgainstEcho(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    const int tables = static_cast<int>(state.range(1));
    char folder[] = "/tmp/bench_server_XXXXXX";
    const char* made = mkdtemp(folder);
    if (!made) {
        state.SkipWithError("no temporary folder");
        return;
    }
    server::ServerOptions options;
    options.dataDir = std::string(made) + "/data";
    options.gamePort = options.registrationPort = options.tablePort = 0;
    options.clientKey = kKey;
    options.assetsDir = FISHSERVER_ASSETS_DIR;  // the shipped fish paths
    options.limits.maxPerAddress = 2 * players + 100;
    options.tableLoops = kTableLoops;
    server::ServerApp app(options);
    std::string error;
    if (!app.start(error) || app.tablePort() <= 0) {
        state.SkipWithError(error.empty() ? "the table port is not served" : error.c_str());
        return;
    }
    std::thread loop([&app] { app.run(); });

    server::load::LoadOptions load;
    load.gamePort = app.gamePort();
    load.players = players;
    load.tables = tables;
    load.seconds = kSeconds;
    load.threads = 4;  // enough: the echo run keeps the full rate with a p99 near 1 ms
    load.clientKey = kKey;

    Measured relay, echo;
    for (auto _ : state) {
        // Every thread of the server (loops and store): its whole cost.
        std::vector<pthread_t> serverThreads = app.helperThreads();
        serverThreads.push_back(loop.native_handle());
        relay = measure(load, serverThreads);
        EchoServer echoServer;
        server::load::LoadOptions bare = load;
        bare.echoPort = echoServer.port();
        echo = measure(bare, {echoServer.thread()});
    }
    app.stop();
    loop.join();
    std::filesystem::remove_all(made);
    if (!relay.load.ok) state.SkipWithError(relay.load.error.c_str());
    state.counters["relay_p50_ms"] = relay.load.p50Ms;
    state.counters["relay_p99_ms"] = relay.load.p99Ms;
    state.counters["echo_p50_ms"] = echo.load.p50Ms;
    state.counters["echo_p99_ms"] = echo.load.p99Ms;
    state.counters["server_us_per_1000_msgs"] = relay.cpuPer1000;
    state.counters["echo_us_per_1000_msgs"] = echo.cpuPer1000;
    state.counters["cost_ratio"] = echo.cpuPer1000 > 0 ? relay.cpuPer1000 / echo.cpuPer1000 : 0;
    state.counters["table_loops"] = kTableLoops;
    state.counters["shots"] = static_cast<double>(relay.load.shots);
    state.counters["answered"] = static_cast<double>(relay.load.answered);
    state.counters["relays"] = static_cast<double>(relay.load.relays);
    state.counters["catches"] = static_cast<double>(relay.load.catches);
    state.counters["server_msgs"] = static_cast<double>(relay.load.messages());
    state.counters["echo_msgs"] = static_cast<double>(echo.load.messages());
    // Fewer shots than players x rate x seconds would mean the players themselves fell behind.
    state.counters["echo_shots"] = static_cast<double>(echo.load.shots);
}
// One server, started fresh in its own folder, under the load; its every
// thread's CPU counted.
Measured measureServer(const server::ServerOptions& base, server::load::LoadOptions load, std::string& error) {
    char folder[] = "/tmp/bench_server_XXXXXX";
    const char* made = mkdtemp(folder);
    if (!made) {
        error = "no temporary folder";
        return {};
    }
    server::ServerOptions options = base;
    options.dataDir = std::string(made) + "/data";
    server::ServerApp app(options);
    Measured m;
    if (!app.start(error) || app.tablePort() <= 0) {
        if (error.empty()) error = "the table port is not served";
        std::filesystem::remove_all(made);
        return m;
    }
    std::thread loop([&app] { app.run(); });
    load.gamePort = app.gamePort();
    std::vector<pthread_t> serverThreads = app.helperThreads();
    serverThreads.push_back(loop.native_handle());
    m = measure(load, serverThreads);
    app.stop();
    loop.join();
    std::filesystem::remove_all(made);
    return m;
}

// The cost of checking every catch against the server's own fish: the same
// aimed load (players that aim at fish and claim what they aimed at) on a
// server with the check and on one without, in the same run, alternating.
void BM_CatchCheckCost(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    server::ServerOptions options;
    options.gamePort = options.registrationPort = options.tablePort = 0;
    options.clientKey = kKey;
    options.assetsDir = FISHSERVER_ASSETS_DIR;
    options.limits.maxPerAddress = 2 * players + 100;
    options.tableLoops = kTableLoops;
    auto field = std::make_shared<server::load::LoadField>();
    std::string error;
    if (!field->load(FISHSERVER_ASSETS_DIR, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    server::load::LoadOptions load;
    load.players = players;
    load.tables = static_cast<int>(state.range(1));
    load.seconds = kSeconds;
    load.threads = 4;
    load.clientKey = kKey;
    load.field = field;
    Measured with, without;
    for (auto _ : state) {
        server::ServerOptions checked = options;
        checked.tableRules.checkCatchPlaces = true;
        server::ServerOptions unchecked = options;
        unchecked.tableRules.checkCatchPlaces = false;
        unchecked.tableRules.payoutWatch.enabled = false;
        with = measureServer(checked, load, error);
        without = measureServer(unchecked, load, error);
    }
    if (!with.load.ok || !without.load.ok) state.SkipWithError(error.empty() ? "a load did not run" : error.c_str());
    state.counters["checked_p99_ms"] = with.load.p99Ms;
    state.counters["unchecked_p99_ms"] = without.load.p99Ms;
    state.counters["checked_p50_ms"] = with.load.p50Ms;
    state.counters["unchecked_p50_ms"] = without.load.p50Ms;
    state.counters["checked_us_per_1000_msgs"] = with.cpuPer1000;
    state.counters["unchecked_us_per_1000_msgs"] = without.cpuPer1000;
    state.counters["check_cost_ratio"] = without.cpuPer1000 > 0 ? with.cpuPer1000 / without.cpuPer1000 : 0;
    state.counters["checked_claims"] = static_cast<double>(with.load.claims);
    state.counters["checked_catches"] = static_cast<double>(with.load.catches);
    state.counters["unchecked_catches"] = static_cast<double>(without.load.catches);
}
BENCHMARK(BM_CatchCheckCost)->Args({1000, 250})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The goal's size first, then smaller ones that show where the server keeps up.
BENCHMARK(BM_RelayAgainstEcho)->Args({1000, 250})->Args({500, 125})->Args({250, 63})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
