// fishserver: the reference game, registration and table servers in one
// process on one event loop (the table role on --table-loops loops, the
// further ones on the table ports after the first).
//   fishserver --data DIR [--store sqlite:PATH|postgresql://USER@HOST:PORT/DB]
//              [--roles game,registration,table] [--host 127.0.0.1] [--game-port 1235]
//              [--registration-port 1234] [--table-port 1236] [--table-loops 1]
//              [--assets DIR] [--map-fish FILE] [--max-per-address N] [--registrations-per-hour N]
//              [--password-iterations N] [--sync-full]
//   fishserver --rtp-report [--assets DIR] [--map-fish FILE]
//              prints the table's return to players and ends
// Prints one line when it accepts connections; SIGTERM and SIGINT end it
// cleanly (the store is closed after the last transaction).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "server/ServerApp.h"
#include "server/table/ReturnReport.h"
#include "server/app/BesideProgram.h"

namespace {

void usage() {
    std::printf(
        "usage: fishserver --data DIR [--store sqlite:PATH|postgresql://USER@HOST:PORT/DB]\n"
        "                  [--roles game,registration,table] [--host 127.0.0.1] [--game-port 1235] [--registration-port 1234]\n"
        "                  [--table-port 1236] [--table-loops 1] [--assets DIR] [--map-fish FILE]\n"
        "                  [--max-per-address N] [--registrations-per-hour N]\n"
        "                  [--password-iterations N] [--sync-full]\n"
        "       fishserver --rtp-report [--assets DIR] [--map-fish FILE]\n");
}

bool numberArg(const char* text, long max, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > max) return false;
    out = static_cast<int>(v);
    return true;
}

// The development rooms' ratios (a room level's ratio is the level plus
// one) and the highest gun level a table accepts.
int printReturnReport(const server::ServerOptions& options) {
    server::table::GameData data;
    std::string error;
    const std::string paths = options.mapFishPath.empty() ? options.assetsDir + "/map-fish" : options.mapFishPath;
    if (!data.loadAssets(options.assetsDir, paths, error)) {
        std::printf("fishserver: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s", server::table::returnReport(data, {1, 2, 3, 4}, 7).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    server::ServerOptions options;
    options.assetsDir = server::besideProgram("assets", "assets");
    bool rtpReport = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sync-full") {
            options.fullSync = true;
            continue;
        }
        if (arg == "--rtp-report") {
            rtpReport = true;
            continue;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = value != nullptr;
        if (arg == "--data" && ok) options.dataDir = value;
        else if (arg == "--store" && ok) {
            options.storeUrl = value;
            ok = server::StoreUrl::parse(value).has_value();
        }
        else if (arg == "--roles" && ok) {
            const std::optional<server::ServerRoles> roles = server::ServerRoles::parse(value);
            ok = roles.has_value();
            if (ok) options.roles = *roles;
        } else if (arg == "--host" && ok) options.host = value;
        else if (arg == "--assets" && ok) options.assetsDir = value;
        else if (arg == "--map-fish" && ok) options.mapFishPath = value;
        else if (arg == "--game-port" && ok) ok = numberArg(value, 65535, options.gamePort);
        else if (arg == "--registration-port" && ok) ok = numberArg(value, 65535, options.registrationPort);
        else if (arg == "--table-port" && ok) ok = numberArg(value, 65535, options.tablePort);
        else if (arg == "--password-iterations" && ok) {
            int n = 0;
            ok = numberArg(value, 10000000, n) && n >= 1000;
            options.passwordIterations = n;
        } else if (arg == "--table-loops" && ok) {
            ok = numberArg(value, 64, options.tableLoops) && options.tableLoops >= 1;
        } else if (arg == "--registrations-per-hour" && ok) {
            ok = numberArg(value, 1000000, options.registrationsPerHour);
        } else if (arg == "--max-per-address" && ok) {
            int n = 0;
            ok = numberArg(value, 100000, n) && n > 0;
            options.limits.maxPerAddress = n;
        } else ok = false;
        if (!ok) {
            usage();
            return 2;
        }
        ++i;
    }
    if (rtpReport) return printReturnReport(options);
    if (options.dataDir.empty()) {
        usage();
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::signal(SIGPIPE, SIG_IGN);

    server::ServerApp app(options);
    std::string error;
    if (!app.start(error)) {
        std::printf("fishserver: %s\n", error.c_str());
        return 1;
    }
    asio::signal_set signals(app.io(), SIGTERM, SIGINT);
    signals.async_wait([&app](const asio::error_code& ec, int) {
        if (!ec) app.stop();
    });
    std::printf("%s\n", app.readyLine().c_str());
    app.run();
    std::printf("fishserver: stopped\n");
    return 0;
}
