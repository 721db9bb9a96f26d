// fishload: protocol-level players against a running fishserver.
//   fishload --players N --tables M --seconds S [--host 127.0.0.1]
//            [--game-port 1235] [--table-port P] [--threads T] [--device-prefix TEXT]
//            [--client-key KEY] [--assets DIR]
// Each player logs in as a guest, sits at one of M normal-room tables (on the
// table port the table list names, unless --table-port says otherwise),
// fires ten shots a second and reports a catch claim for each of its own
// shots the table relays. At the end it prints the shots, relays, catches
// and the p50 and p99 time from a 212 to its 228. A server meant to carry
// many players from one address needs a raised --max-per-address.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "server/app/BesideProgram.h"
#include "server/load/LoadRun.h"


namespace {

bool validKey(const std::string& key) {
    if (key.size() != 32) return false;
    for (char c : key) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'a' || c > 'f')) return false;
    }
    return true;
}

// The login key's client key as the client and the server find it: the
// environment variable wins over login.client_key in the shipped game.conf.
std::string clientKey(const std::string& assets) {
    if (const char* env = std::getenv("FISHTABLE_CLIENT_KEY")) {
        if (validKey(env)) return env;
    }
    std::ifstream conf(assets + "/config/game.conf");
    std::string line;
    while (std::getline(conf, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos || line.compare(0, line.find_first_of(" =\t"), "login.client_key") != 0) continue;
        const size_t from = line.find_first_not_of(" \t", eq + 1);
        if (from == std::string::npos) continue;
        const std::string value = line.substr(from, line.find_first_of(" \t\r#", from) - from);
        if (validKey(value)) return value;
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    server::load::LoadOptions o;
    std::string assets = server::besideProgram("assets", "assets");
    std::string key;
    for (int i = 1; i < argc; i += 2) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            std::printf("fishload: %s needs a value\n", arg.c_str());
            return 2;
        }
        const char* v = argv[i + 1];
        if (arg == "--players") o.players = std::atoi(v);
        else if (arg == "--tables") o.tables = std::atoi(v);
        else if (arg == "--seconds") o.seconds = std::atof(v);
        else if (arg == "--host") o.host = v;
        else if (arg == "--game-port") o.gamePort = std::atoi(v);
        else if (arg == "--table-port") o.tablePort = std::atoi(v);
        else if (arg == "--threads") o.threads = std::atoi(v);
        else if (arg == "--device-prefix") o.devicePrefix = v;
        else if (arg == "--client-key") key = v;
        else if (arg == "--assets") assets = v;
        else {
            std::printf("fishload: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    if (o.players < 1 || o.players > 100000 || o.tables < 1 || o.tables > 1000 || !(o.seconds > 0 && o.seconds <= 3600) ||
        o.threads < 1 || o.threads > 64 || o.gamePort < 1 || o.gamePort > 65535 || o.tablePort < 0 || o.tablePort > 65535 || o.devicePrefix.empty() ||
        o.devicePrefix.size() > 64) {
        std::printf("fishload: --players 1-100000, --tables 1-1000, --seconds up to 3600, --threads 1-64, "
                    "--device-prefix of 1-64 characters\n");
        return 2;
    }
    o.clientKey = key.empty() ? clientKey(assets) : key;
    if (!validKey(o.clientKey)) {
        std::printf("fishload: no client key (--client-key, FISHTABLE_CLIENT_KEY or login.client_key)\n");
        return 2;
    }
    // The players aim at fish and claim what they aimed at, as clients do.
    auto field = std::make_shared<server::load::LoadField>();
    std::string fieldError;
    if (field->load(assets, fieldError)) o.field = field;
    else std::printf("fishload: %s; shooting without aim\n", fieldError.c_str());
    const server::load::LoadResult r = server::load::runLoad(o);
    std::printf("players %d seated %d shots %llu relays %llu answered %llu claims %llu catches %llu p50 %.3f ms p99 %.3f ms\n",
                o.players, r.seated, static_cast<unsigned long long>(r.shots), static_cast<unsigned long long>(r.relays),
                static_cast<unsigned long long>(r.answered), static_cast<unsigned long long>(r.claims),
                static_cast<unsigned long long>(r.catches), r.p50Ms, r.p99Ms);
    if (!r.error.empty()) std::printf("fishload: %s\n", r.error.c_str());
    return r.ok ? 0 : 1;
}
