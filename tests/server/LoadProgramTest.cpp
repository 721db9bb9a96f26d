// The fishload program run for a few seconds against a server on a thread
// of the test: a handful of guests at one table are seated, shoot, see
// every seat's shots relayed and are paid for their claims, and the figures
// it prints agree with the server's ledger.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

struct ProgramRun {
    int status = -1;
    std::string output;
};

// Runs the program with its output captured; killed when it outlives the limit.
ProgramRun runProgram(const std::vector<std::string>& args, std::chrono::seconds limit) {
    ProgramRun run;
    int out[2];
    if (::pipe(out) != 0) return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[512];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        run.output.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

// The "name value" pairs of the summary line (its "ms" units left out).
std::map<std::string, double> figures(const std::string& output) {
    std::map<std::string, double> out;
    std::istringstream words(output.substr(0, output.find('\n')));
    std::string name, value;
    while (words >> name >> value) {
        out[name] = std::atof(value.c_str());
        if (name == "p50" || name == "p99") words >> value;
    }
    return out;
}

TEST_F(ServerFixture, LoadProgramReportsShotsRelaysAndCatchesTheLedgerAgreesWith) {
    ASSERT_GT(app().tablePort(), 0) << "the shipped fish paths were not found";
    constexpr int kPlayers = 4;
    const ProgramRun run = runProgram({FISHLOAD_PATH, "--players", std::to_string(kPlayers), "--tables", "1", "--seconds", "2",
                                "--threads", "2", "--game-port", std::to_string(gamePort()), "--client-key", kClientKey,
                                "--device-prefix", "loadtest"},
                               std::chrono::seconds(40));
    ASSERT_EQ(run.status, 0) << run.output;
    std::map<std::string, double> f = figures(run.output);
    EXPECT_EQ(f["seated"], kPlayers) << run.output;
    // Four guests at ten shots a second for two seconds, give or take a loaded machine.
    EXPECT_GE(f["shots"], 40) << run.output;
    EXPECT_LE(f["shots"], kPlayers * 10 * 2 + kPlayers) << run.output;
    // A server that falls behind may refuse bunched shots by its rate, never
    // most of them; all four sit at one table, so every answered shot reaches every seat.
    EXPECT_GE(f["answered"], f["shots"] / 2) << run.output;
    EXPECT_LE(f["answered"], f["shots"]) << run.output;
    EXPECT_EQ(f["relays"], kPlayers * f["answered"]) << run.output;
    EXPECT_GT(f["catches"], 0) << run.output;
    EXPECT_LE(f["catches"], f["claims"]) << run.output;
    EXPECT_GT(f["p99"], 0) << run.output;
    EXPECT_GE(f["p99"], f["p50"]) << run.output;

    // What it counted is what the server charged and paid.
    double charged = 0, paid = 0;
    onLoop([&] {
        for (int i = 0; i < kPlayers; ++i) {
            const auto guest = store().guestByDevice("loadtest-" + std::to_string(i));
            if (!guest) continue;
            for (const server::LedgerRow& row : store().ledger(guest->id)) {
                if (row.reason == server::moneyReasonName(server::MoneyReason::Shot)) ++charged;
                if (row.reason == server::moneyReasonName(server::MoneyReason::Catch)) ++paid;
            }
        }
        return 0;
    });
    EXPECT_EQ(charged, f["answered"]);
    EXPECT_EQ(paid, f["catches"]);
}

// With two table loops each room has its own port: guests at tables of two
// rooms are seated through the port their room's table list names.
class LoadOnTwoLoops : public ServerFixture {
protected:
    void SetUp() override {
        options_.tableLoops = 2;
        ServerFixture::SetUp();
    }
};

TEST_F(LoadOnTwoLoops, GuestsOfRoomsOnDifferentLoopsAreAllSeated) {
    constexpr int kPlayers = 4;
    const ProgramRun run = runProgram({FISHLOAD_PATH, "--players", std::to_string(kPlayers), "--tables", "2", "--seconds", "1",
                                "--threads", "2", "--game-port", std::to_string(gamePort()), "--client-key", kClientKey,
                                "--device-prefix", "loops"},
                               std::chrono::seconds(40));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(figures(run.output)["seated"], kPlayers) << run.output;
}

}  // namespace
}  // namespace servertest
