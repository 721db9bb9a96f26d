#include "server/ServerApp.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "server/Catalogue.h"
#include "server/DevData.h"

namespace server {
namespace {

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool validKey(const std::string& key) { return validDigest(key); }

bool makeFolder(const std::string& path) {
    if (path.empty()) return false;
    std::string partial;
    std::stringstream parts(path);
    std::string part;
    if (path[0] == '/') partial = "/";
    while (std::getline(parts, part, '/')) {
        if (part.empty()) continue;
        partial += part + "/";
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string readConfigValue(const std::string& path, const std::string& key) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::string value, line;
    size_t read = 0;
    while (std::getline(in, line)) {
        read += line.size() + 1;
        if (read > 64 * 1024) return "";
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        const size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        if (trim(t.substr(0, eq)) == key) value = trim(t.substr(eq + 1));
    }
    return value;
}

std::string resolveClientKey(const std::string& assetsDir, const std::string& dataDir) {
    std::string key;
    const std::string shipped = readConfigValue(assetsDir + "/config/game.conf", "login.client_key");
    if (validKey(shipped)) key = shipped;
    const std::string user = readConfigValue(dataDir + "/game.conf", "login.client_key");
    if (validKey(user)) key = user;
    if (const char* env = std::getenv("FISHTABLE_CLIENT_KEY")) {
        if (validKey(env)) key = env;
        else std::printf("server: FISHTABLE_CLIENT_KEY is not 32 lowercase hexadecimal digits, ignored\n");
    }
    return key;
}

ServerApp::ServerApp(ServerOptions options) : options_(std::move(options)) {}

ServerApp::~ServerApp() {
    net_.reset();
    game_.reset();
    store_.reset();
}

bool ServerApp::start(std::string& error) {
    if (!makeFolder(options_.dataDir)) {
        error = "cannot create the data folder " + options_.dataDir;
        return false;
    }
    if (options_.clientKey.empty()) options_.clientKey = resolveClientKey(options_.assetsDir, options_.dataDir);
    if (options_.clientKey.empty()) {
        error = "no client key: set login.client_key in game.conf or FISHTABLE_CLIENT_KEY";
        return false;
    }
    SqliteOptions storeOptions;
    storeOptions.passwordIterations = options_.passwordIterations;
    store_ = SqliteStore::open(options_.dataDir + "/fishserver.db", storeOptions, error);
    if (!store_) return false;
    if (!store_->integrityOk()) {
        error = "the store fails its integrity check";
        return false;
    }
    seedDevData(*store_);

    net_ = std::make_unique<NetServer>(io_, options_.limits, *this);
    ServiceConfig config;
    config.clientKey = options_.clientKey;
    config.tableHost = options_.host;
    // The table port is reported to clients in lobby replies.
    config.tablePort = static_cast<uint16_t>(options_.tablePort);
    game_ = std::make_unique<GameService>(*store_, *net_, config);

    gamePort_ = net_->listen(Role::Game, options_.host, static_cast<uint16_t>(options_.gamePort));
    registrationPort_ = net_->listen(Role::Registration, options_.host, static_cast<uint16_t>(options_.registrationPort));
    if (gamePort_ < 0 || registrationPort_ < 0) {
        error = "cannot listen";
        return false;
    }
    return true;
}

std::string ServerApp::readyLine() const {
    std::ostringstream line;
    line << "fishserver ready: game " << options_.host << ":" << gamePort_ << ", registration " << options_.host << ":"
         << registrationPort_;
    if (tablePort_ > 0) line << ", table " << options_.host << ":" << tablePort_;
    line << ", data " << options_.dataDir;
    return line.str();
}

void ServerApp::run() { io_.run(); }

void ServerApp::stop() {
    if (net_) net_->stop();
    asio::post(io_, [this] { io_.stop(); });
}

void ServerApp::onMessage(ConnId conn, Role role, const MsgHeader& msg) {
    if (role == Role::Table) {
        net_->close(conn, "no table server in this build");
        return;
    }
    game_->onMessage(conn, role, msg);
}

void ServerApp::onClosed(ConnId conn, Role role) {
    if (role != Role::Table && game_) game_->onClosed(conn);
}

}  // namespace server
