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

// Joins the table role to the transport and to the lobby: its messages go
// out through the event loop, the lobby reads its seats and occupancy from
// the store, and a new login kicks the old seat.
class ServerApp::TableLink final : public table::Outbox, public TableDirectory {
public:
    TableLink(NetServer& net, Store& store) : net_(net), store_(store) {}
    void setService(table::TableService* service) { service_ = service; }

    void send(ConnId conn, const MsgHeader& msg) override { net_.send(conn, msg); }
    void sendToMany(const ConnId* conns, size_t count, const MsgHeader& msg) override {
        net_.sendToMany(conns, count, msg);
    }
    void close(ConnId conn) override { net_.close(conn, nullptr); }

    std::optional<TablePlace> seatOf(AccountId account) override {
        const std::optional<table::SeatRecord> seat = store_.seatOf(account);
        if (!seat) return std::nullopt;
        return TablePlace{seat->table.room.gameId, seat->table.room.level, seat->table.room.roomId, seat->table.tableId};
    }
    std::vector<ClientTableInfo_s> occupancy(int gameId, int level, int roomId) override {
        const table::RoomKey room{static_cast<uint16_t>(gameId), static_cast<uint8_t>(level), static_cast<uint8_t>(roomId)};
        const std::optional<Room> settings = store_.room(gameId, level, roomId);
        std::vector<ClientTableInfo_s> out;
        for (const auto& [account, seat] : store_.seatsInRoom(room)) {
            if (out.empty() || out.back().tableNumber != seat.table.tableId) {
                out.push_back({4, settings ? settings->bet : 0, 0, 0, seat.table.tableId});
            }
            ++out.back().seatedCount;
        }
        return out;
    }
    ClientTableInfo_s tableInfo(const table::TableKey& key) {
        for (const ClientTableInfo_s& t : occupancy(key.room.gameId, key.room.level, key.room.roomId)) {
            if (t.tableNumber == key.tableId) return t;
        }
        const std::optional<Room> settings = store_.room(key.room.gameId, key.room.level, key.room.roomId);
        return {4, settings ? settings->bet : 0, 0, 0, key.tableId};
    }
    void accountTakenOver(AccountId account) override {
        if (service_) service_->kickAccount(account);
    }

private:
    NetServer& net_;
    Store& store_;
    table::TableService* service_ = nullptr;
};

ServerApp::ServerApp(ServerOptions options) : options_(std::move(options)) {}

ServerApp::~ServerApp() {
    if (store_) store_->setSeatListener(nullptr);
    net_.reset();
    table_.reset();
    game_.reset();
    link_.reset();
    storeThread_.reset();
    store_.reset();
}

bool ServerApp::startTableRole(std::string& note) {
    std::string path = options_.mapFishPath;
    if (path.empty()) {
        for (const char* candidate : {"/map-fish", "/map-fish.json", "/data/map-fish", "/data/map-fish.json"}) {
            std::ifstream probe(options_.assetsDir + candidate);
            if (probe) {
                path = options_.assetsDir + candidate;
                break;
            }
        }
    }
    if (path.empty()) {
        note = "no fish path file (map-fish) in " + options_.assetsDir + "; give one with --map-fish";
        return false;
    }
    if (!gameData_.loadFiles(options_.assetsDir + "/data/fish-types.txt", path, note)) return false;
    table_ = std::make_unique<table::TableService>(*storeThread_, gameData_, *link_);
    link_->setService(table_.get());
    tablePort_ = net_->listen(Role::Table, options_.host, static_cast<uint16_t>(options_.tablePort));
    if (tablePort_ < 0) {
        note = "cannot listen on the table port";
        return false;
    }
    store_->setSeatListener([this](const table::TableKey& key) {
        game_->publishTable(key.room.gameId, key.room.level, key.room.roomId, link_->tableInfo(key));
    });
    ticker_ = std::make_unique<asio::steady_timer>(io_);
    tick();
    return true;
}

void ServerApp::tick() {
    // Fish batches, countdowns and time-outs of the table role, ten times a second.
    ticker_->expires_after(std::chrono::milliseconds(100));
    ticker_->async_wait([this](const asio::error_code& ec) {
        if (ec || !table_) return;
        table_->tick(std::chrono::steady_clock::now());
        tick();
    });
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
    storeOptions.fullSync = options_.fullSync;
    // The store thread checkpoints the WAL: no commit of the loop's waits for one.
    storeOptions.autoCheckpoint = false;
    const std::string path = options_.dataDir + "/fishserver.db";
    store_ = SqliteStore::open(path, storeOptions, error);
    if (!store_) return false;
    if (!store_->integrityOk()) {
        error = "the store fails its integrity check";
        return false;
    }
    storeThread_ = StoreThread::start(path, storeOptions, *store_, io_, error);
    if (!storeThread_) return false;
    seedDevData(*store_);
    store_->clearAllSeats();

    net_ = std::make_unique<NetServer>(io_, options_.limits, *this);
    link_ = std::make_unique<TableLink>(*net_, *store_);
    gamePort_ = net_->listen(Role::Game, options_.host, static_cast<uint16_t>(options_.gamePort));
    registrationPort_ = net_->listen(Role::Registration, options_.host, static_cast<uint16_t>(options_.registrationPort));
    if (gamePort_ < 0 || registrationPort_ < 0) {
        error = "cannot listen";
        return false;
    }
    std::string note;
    if (!startTableRole(note)) {
        link_->setService(nullptr);
        table_.reset();
        tablePort_ = 0;
        std::printf("fishserver: the table port is not served: %s\n", note.c_str());
    }
    ServiceConfig config;
    config.clientKey = options_.clientKey;
    config.tableHost = options_.host;
    // Lobby replies name the table server by the port it is bound to.
    config.tablePort = static_cast<uint16_t>(tablePort_ > 0 ? tablePort_ : options_.tablePort);
    game_ = std::make_unique<GameService>(*store_, *net_, config);
    if (table_) game_->setTableDirectory(link_.get());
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

std::vector<std::thread::native_handle_type> ServerApp::storeThreads() {
    return storeThread_ ? storeThread_->threads() : std::vector<std::thread::native_handle_type>{};
}

void ServerApp::stop() {
    if (net_) net_->stop();
    asio::post(io_, [this] {
        if (ticker_) ticker_->cancel();
    });
    asio::post(io_, [this] { io_.stop(); });
}

void ServerApp::onMessage(ConnId conn, Role role, const MsgHeader& msg) {
    if (role == Role::Table) {
        if (table_) table_->onMessage(conn, msg);
        return;
    }
    game_->onMessage(conn, role, msg);
}

void ServerApp::onClosed(ConnId conn, Role role) {
    if (role == Role::Table) {
        if (table_) table_->onClosed(conn);
    } else if (game_) {
        game_->onClosed(conn);
    }
}

}  // namespace server
