/*
 * Builds one server process and takes it down again. start() opens the store first, then the store
 * thread, the network server and the ports, then the table loops, and last the game service, which
 * must be told the ports the tables ended up on. Everything the server's own ports receive arrives
 * in onMessage or onClosed and is passed on by role, to the game service or to the first table
 * loop; further table loops receive their traffic themselves. TableLink and the publish callback
 * connect the two sides: the lobby asks about seats through the one, and tables report changes
 * through the other.
 */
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

// Carriage returns count as blanks because the files are read in binary mode, where a line ending
// in CRLF keeps its CR. Text of blanks alone gives an empty string.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool validKey(const std::string& key) { return validDigest(key); }

// mkdir makes one level at a time, so the path is built up part by part: "/srv/fish/data" tries
// "/srv/", "/srv/fish/" and "/srv/fish/data/". New folders are open to their owner only.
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
    // EEXIST also comes back when a plain file has the name, so the finished path is checked to be
    // a folder.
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
        // The count includes line ends. Going over the limit gives an empty result even when the
        // key was already found.
        if (read > 64 * 1024) return "";
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        const size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        // The last line with the key wins, even if its value is empty. Only the first '=' splits,
        // so "a = b=c" gives "b=c" for a; a '#' after the value stays part of it.
        if (trim(t.substr(0, eq)) == key) value = trim(t.substr(eq + 1));
    }
    return value;
}

// Each later source replaces the earlier ones if its key is valid, so the environment beats the
// data folder, which beats the assets. An invalid value leaves the earlier key in place.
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

// Joins the table role to the lobby: the lobby reads seats and occupancy
// from the store, and a new login kicks the old seat on every table loop.
class ServerApp::TableLink final : public TableDirectory {
public:
    // loops is kept by reference: start() makes the link while the vector is still empty, and
    // loops added later must be seen here.
    TableLink(Store& store, const std::vector<std::unique_ptr<TableLoop>>& loops) : store_(store), loops_(loops) {}

    std::optional<TablePlace> seatOf(AccountId account) override {
        const std::optional<table::SeatRecord> seat = store_.seatOf(account);
        if (!seat) return std::nullopt;
        return TablePlace{seat->table.room.gameId, seat->table.room.level, seat->table.room.roomId, seat->table.tableId};
    }
    // Counts by runs: a new row starts when the table number differs from the last row's, so it
    // depends on seatsInRoom giving a table's seats one after another. Seats at tables 3, 3 and 5
    // give two rows, the first counted up twice. A room the store does not know gets a bet of 0.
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
    // A table whose last player left has no row in occupancy(), yet the lobby must hear that it is
    // empty; the row built at the end covers that case.
    ClientTableInfo_s tableInfo(const table::TableKey& key) {
        for (const ClientTableInfo_s& t : occupancy(key.room.gameId, key.room.level, key.room.roomId)) {
            if (t.tableNumber == key.tableId) return t;
        }
        const std::optional<Room> settings = store_.room(key.room.gameId, key.room.level, key.room.roomId);
        return {4, settings ? settings->bet : 0, 0, 0, key.tableId};
    }
    void accountTakenOver(AccountId account) override {
        // The account may sit on any loop, so all are told; a loop without that account is asked
        // as well.
        for (const auto& loop : loops_) loop->kickAccount(account);
    }

private:
    Store& store_;
    const std::vector<std::unique_ptr<TableLoop>>& loops_;
};

ServerApp::ServerApp(ServerOptions options) : options_(std::move(options)) {}

// The loops' threads end first, so nothing runs in them while the parts go. The explicit resets
// matter: members are destroyed in reverse order of declaration, which would take the table loops
// before the store thread. The store goes last because the loops, the link and the game service
// were built on it.
ServerApp::~ServerApp() {
    for (const auto& loop : tableLoops_) loop->stop();
    for (const auto& loop : tableLoops_) loop->join();
    // The store thread's last answers are posted to the loops: they must still be there.
    storeThread_.reset();
    net_.reset();
    tableLoops_.clear();
    game_.reset();
    link_.reset();
    store_.reset();
}

table::TableService* ServerApp::tables() { return tableLoops_.empty() ? nullptr : &tableLoops_.front()->service(); }

// NoData lets start() go on without tables, Failed ends it; both leave the reason in note. The
// loops are only built here. start() sets them running once the game service exists.
ServerApp::TableRole ServerApp::startTableRole(std::string& note) {
    std::string path = options_.mapFishPath;
    if (path.empty()) {
        for (const char* candidate : {"/map-fish", "/map-fish.json", "/data/map-fish", "/data/map-fish.json"}) {
            // The first candidate that opens is taken; whether its content is usable is decided by
            // loadAssets.
            std::ifstream probe(options_.assetsDir + candidate);
            if (probe) {
                path = options_.assetsDir + candidate;
                break;
            }
        }
    }
    if (path.empty()) {
        note = "no fish path file (map-fish) in " + options_.assetsDir + "; give one with --map-fish";
        return TableRole::NoData;
    }
    if (!gameData_.loadAssets(options_.assetsDir, path, note)) return TableRole::NoData;
    tablePort_ = net_->listen(Role::Table, options_.host, static_cast<uint16_t>(options_.tablePort));
    if (tablePort_ < 0) {
        note = "cannot listen on the table port " + std::to_string(options_.tablePort);
        return TableRole::Failed;
    }
    TableLoopSetup setup;
    // A count of 0 or less still gives one loop. Each loop needs the total as well as its own
    // index to tell which rooms are its own.
    setup.count = std::max(1, options_.tableLoops);
    setup.money = storeThread_.get();
    setup.data = &gameData_;
    setup.rules = options_.tableRules;
    setup.addresses = net_->addressCount();
    // The lobby pushes a table's new occupancy to the room's open lists.
    const auto publish = [this](const table::TableKey& key) {
        // game_ is still null when this lambda is made. It is read at each call, and start()
        // creates it before any loop runs.
        game_->publishTable(key.room.gameId, key.room.level, key.room.roomId, link_->tableInfo(key));
    };
    setup.seatChanged = publish;
    tableLoops_.push_back(TableLoop::onServerLoop(io_, *net_, *store_, tablePort_, setup));
    // Further loops report from their own threads, while the game service belongs to io_, so the
    // call is posted there. The key is captured by copy because the reference ends before the
    // posted call runs.
    setup.seatChanged = [this, publish](const table::TableKey& key) { asio::post(io_, [publish, key] { publish(key); }); };
    for (setup.index = 1; setup.index < setup.count; ++setup.index) {
        // Further loops take the ports after the first, or free ones.
        const uint16_t port = options_.tablePort > 0 ? static_cast<uint16_t>(tablePort_ + setup.index) : 0;
        std::unique_ptr<TableLoop> loop =
            TableLoop::ofItsOwn(storeUrl_, storeOptions_, options_.limits, options_.host, port, setup, note);
        if (!loop) return TableRole::Failed;
        tableLoops_.push_back(std::move(loop));
    }
    return TableRole::Served;
}

// storeUrl_ is kept because the store thread and each further table loop open connections of their
// own from it. The integrity check applies to SQLite files only and comes before any of those
// connections.
bool ServerApp::openServerStore(std::string& error) {
    if (options_.storeUrl.empty()) {
        storeUrl_ = StoreUrl::sqliteFile(options_.dataDir + "/fishserver.db");
    } else if (const std::optional<StoreUrl> url = StoreUrl::parse(options_.storeUrl)) {
        storeUrl_ = *url;
    } else {
        error = "the store is neither sqlite:PATH nor a postgresql:// URI";
        return false;
    }
    if (storeUrl_.kind == StoreUrl::Kind::Postgresql) {
        store_ = openStore(storeUrl_, storeOptions_, error);
        return store_ != nullptr;
    }
    // The file is checked once, by the first connection; the others trust it.
    std::unique_ptr<SqliteStore> file = SqliteStore::open(storeUrl_.target, storeOptions_, error);
    if (!file) return false;
    if (!file->integrityOk()) {
        error = "the store fails its integrity check";
        return false;
    }
    store_ = std::move(file);
    return true;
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
    // No commit of an event loop waits for a checkpoint: the store thread's do.
    storeOptions.checkpointPages = 0;
    // Kept for the further table loops, so their connections use the same settings.
    storeOptions_ = storeOptions;
    if (!openServerStore(error)) return false;
    storeThread_ = StoreThread::start(storeUrl_, storeOptions, error);
    if (!storeThread_) return false;
    seedDevData(*store_);
    // Seats are cleared before a port is bound, so no seat taken in this run can be lost.
    store_->clearAllSeats();

    net_ = std::make_unique<NetServer>(io_, options_.limits, *this);
    link_ = std::make_unique<TableLink>(*store_, tableLoops_);
    if (options_.roles.game) gamePort_ = net_->listen(Role::Game, options_.host, static_cast<uint16_t>(options_.gamePort));
    if (options_.roles.registration) {
        registrationPort_ =
            net_->listen(Role::Registration, options_.host, static_cast<uint16_t>(options_.registrationPort));
    }
    // A role that is not served leaves its port at 0; only a failed listen gives a negative
    // number.
    if (gamePort_ < 0 || registrationPort_ < 0) {
        error = "cannot listen";
        return false;
    }
    ServiceConfig config;
    config.clientKey = options_.clientKey;
    config.registrationsPerAddressPerHour = options_.registrationsPerHour;
    config.tableHost = options_.host;
    // Stays in force when this process serves no tables: the configured port is then the one
    // handed to the game service.
    config.tablePort = static_cast<uint16_t>(options_.tablePort);
    std::string note;
    TableRole role = TableRole::NoData;
    if (options_.roles.table) {
        role = startTableRole(note);
        // A port that is taken stops the start: a server without the table
        // role its operator asked for would look healthy and serve no table.
        if (role == TableRole::Failed) {
            error = note;
            return false;
        }
    }
    const bool tablesServed = role == TableRole::Served;
    if (tablesServed) {
        // Lobby replies name each room's table loop by the port it is bound to.
        config.tablePort = static_cast<uint16_t>(tablePort_);
        for (const auto& loop : tableLoops_) config.tablePorts.push_back(static_cast<uint16_t>(loop->port()));
    } else if (options_.roles.table) {
        tableLoops_.clear();
        tablePort_ = 0;
        // Missing path data is tolerated only while another role remains: "game,table" starts with
        // the game alone, "table" by itself fails.
        if (!options_.roles.game && !options_.roles.registration) {
            error = "the table role, the process's only one, cannot start: " + note;
            return false;
        }
        std::printf("fishserver: the table port is not served: %s\n", note.c_str());
    }
    game_ = std::make_unique<GameService>(*store_, *net_, config);
    if (tablesServed) game_->setTableDirectory(link_.get());
    // Comes last because a further loop's thread starts here, and a seat change it reports needs
    // game_ and link_.
    for (const auto& loop : tableLoops_) loop->run();
    return true;
}

std::string ServerApp::readyLine() const {
    std::ostringstream line;
    line << "fishserver ready: ";
    if (gamePort_ > 0) line << "game " << options_.host << ":" << gamePort_ << ", ";
    if (registrationPort_ > 0) line << "registration " << options_.host << ":" << registrationPort_ << ", ";
    if (tablePort_ > 0) {
        // Further table loops' ports follow the first: "table 127.0.0.1:1236,1237".
        line << "table " << options_.host << ":";
        for (const auto& loop : tableLoops_) line << (loop == tableLoops_.front() ? "" : ",") << loop->port();
        line << ", ";
    }
    // The options say what was asked for; the copy drops the table role when its data was missing,
    // so the line names what is really served.
    ServerRoles served = options_.roles;
    served.table = tablePort_ > 0;
    line << "store " << storeUrl_.kindName() << ", roles " << served.names() << ", data " << options_.dataDir;
    return line.str();
}

std::vector<int> ServerApp::tablePorts() const {
    std::vector<int> out;
    for (const auto& loop : tableLoops_) out.push_back(loop->port());
    return out;
}

void ServerApp::run() { io_.run(); }

// The first table loop runs in run()'s thread and is left out. The handles stay owned by their
// threads and are valid only until those are joined.
std::vector<std::thread::native_handle_type> ServerApp::helperThreads() {
    std::vector<std::thread::native_handle_type> out;
    if (storeThread_) out = storeThread_->threads();
    for (const auto& loop : tableLoops_) {
        if (loop->ownThread()) out.push_back(loop->thread());
    }
    return out;
}

// Stopping io_ is posted rather than done directly, so work queued on it just before, such as the
// first loop's timer cancel, runs first. The table threads are not waited for here; the destructor
// joins them.
void ServerApp::stop() {
    for (const auto& loop : tableLoops_) loop->stop();
    if (net_) net_->stop();
    asio::post(io_, [this] { io_.stop(); });
}

// Only the first table loop shares net_, so table traffic on this path belongs to it. Game and
// registration messages both go to the game service, which tells them apart by role.
void ServerApp::onMessage(ConnId conn, Role role, const MsgHeader& msg) {
    if (role == Role::Table) {
        if (!tableLoops_.empty()) tableLoops_.front()->onMessage(conn, role, msg);
        return;
    }
    game_->onMessage(conn, role, msg);
}

void ServerApp::onClosed(ConnId conn, Role role) {
    if (role == Role::Table) {
        if (!tableLoops_.empty()) tableLoops_.front()->onClosed(conn, role);
    } else if (game_) {
        game_->onClosed(conn);
    }
}

}  // namespace server
