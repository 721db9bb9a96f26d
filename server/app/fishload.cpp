// fishload: protocol-level players against a running fishserver.
//   fishload --players N --tables M --seconds S [--host 127.0.0.1]
//            [--game-port 1235] [--registration-port 1234] [--threads T]
//            [--prefix NAME] [--assets DIR]
// Each player registers (or logs in), sits at one of M normal-room tables,
// fires ten shots a second and claims a catch after each relayed shot. At
// the end it prints the shots, relays, catches and the p50 and p99 time
// from a 212 to its 228. Start the server with a low --password-iterations
// for large runs: every player logs in once.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "server/ServerApp.h"
#include "server/load/LoadRun.h"

#ifndef FISHSERVER_ASSETS_DIR
#define FISHSERVER_ASSETS_DIR "assets"
#endif

int main(int argc, char** argv) {
    server::load::LoadOptions o;
    std::string assets = FISHSERVER_ASSETS_DIR;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const char* v = argv[i + 1];
        if (arg == "--players") o.players = std::atoi(v);
        else if (arg == "--tables") o.tables = std::atoi(v);
        else if (arg == "--seconds") o.seconds = std::atof(v);
        else if (arg == "--host") o.host = v;
        else if (arg == "--game-port") o.gamePort = std::atoi(v);
        else if (arg == "--registration-port") o.registrationPort = std::atoi(v);
        else if (arg == "--threads") o.threads = std::atoi(v);
        else if (arg == "--prefix") o.namePrefix = v;
        else if (arg == "--assets") assets = v;
        else {
            std::printf("fishload: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    if (o.players < 1 || o.players > 99999 || o.tables < 1 || o.tables > 1000 || o.seconds <= 0 ||
        o.namePrefix.size() < 1 || o.namePrefix.size() > 7) {
        std::printf("fishload: --players 1-99999, --tables 1-1000, --seconds > 0, --prefix of 1-7 letters\n");
        return 2;
    }
    o.clientKey = server::resolveClientKey(assets, "");
    if (o.clientKey.empty()) {
        std::printf("fishload: no client key (login.client_key or FISHTABLE_CLIENT_KEY)\n");
        return 1;
    }
    const server::load::LoadResult r = server::load::runLoad(o);
    std::printf("players %d seated %d shots %llu relays %llu catches %llu p50 %.3f ms p99 %.3f ms\n", o.players, r.seated,
                static_cast<unsigned long long>(r.shots), static_cast<unsigned long long>(r.relays),
                static_cast<unsigned long long>(r.catches), r.p50Ms, r.p99Ms);
    if (!r.ok) std::printf("fishload: %s\n", r.error.c_str());
    return r.ok ? 0 : 1;
}
