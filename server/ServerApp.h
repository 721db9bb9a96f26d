// One server process: the store (a file in the data folder, or the
// PostgreSQL database that --store names), the game server, the
// registration server and (when present) the table server on one event
// loop; with tableLoops > 1 the table role spreads its rooms over further
// loops of their own (TableLoop), and the table's money changes always run
// on the store thread (StoreThread). fishserver's main and the tests start
// it the same way; ports of 0 take free ones, which the accessors then report.
#pragma once

#include <asio.hpp>
#include <functional>
#include <memory>
#include <string>

#include "server/GameService.h"
#include "server/NetServer.h"
#include "server/ServerRoles.h"
#include "server/StoreThread.h"
#include "server/TableLoop.h"
#include "server/table/GameData.h"
#include "server/table/TableService.h"
#include "server/store/SqliteStore.h"
#include "server/store/StoreUrl.h"

namespace server {

struct ServerOptions {
    std::string dataDir;
    // Empty: the SQLite file fishserver.db in dataDir (see StoreUrl for the forms).
    std::string storeUrl;
    ServerRoles roles;  // the servers this process runs; the others' ports are not bound
    std::string host = "127.0.0.1";
    int gamePort = 1235;
    int registrationPort = 1234;
    int tablePort = 1236;
    std::string assetsDir;  // the shared game data (configuration, fish types)
    // The fish path file the client ships ("map-fish"); empty: looked for in
    // the assets folder. Without it the table port is not served.
    std::string mapFishPath;
    std::string clientKey;  // resolved by resolveClientKey when empty
    int passwordIterations = 100000;
    bool fullSync = false;  // every commit waits for the disk
    // Event loops of the table role: the server's own, and each further one
    // on a thread of its own with the next table port (see TableLoop).
    int tableLoops = 1;
    NetLimits limits;
    table::TableRules tableRules;  // the table role's figures and checks
    int registrationsPerHour = 5;  // accounts one address may register in an hour (0: no limit)
};

// The client key from the client's own configuration keys: login.client_key
// in <assets>/config/game.conf, then in <data>/game.conf, then the
// environment variable FISHTABLE_CLIENT_KEY. Empty when none is valid
// (32 lowercase hexadecimal digits).
std::string resolveClientKey(const std::string& assetsDir, const std::string& dataDir);

// The value of `key` in a "key = value" file ('#' starts a comment); empty
// when the file or the key is missing. Files over 64 KiB are not read.
std::string readConfigValue(const std::string& path, const std::string& key);

class ServerApp final : public MessageSink {
public:
    explicit ServerApp(ServerOptions options);
    ~ServerApp() override;

    // Creates the data folder, opens the store (with development data on
    // the first start) and binds every port. False with `error` set on failure.
    bool start(std::string& error);
    // Runs the event loop until stop(); returns then.
    void run();
    // Ends run() cleanly; callable from any thread and from a signal handler's loop.
    void stop();

    // 0 for a role the process does not serve.
    int gamePort() const { return gamePort_; }
    int registrationPort() const { return registrationPort_; }
    int tablePort() const { return tablePort_; }
    // Every table loop's port, the first loop's first; empty when the table role is not served.
    std::vector<int> tablePorts() const;
    asio::io_context& io() { return io_; }
    Store& store() { return *store_; }
    GameService& game() { return *game_; }
    // The first table loop's service (on the server's own loop); null when
    // the table role could not start (no path file).
    table::TableService* tables();
    std::string readyLine() const;
    // The threads besides the one in run() (money changes, checkpoints,
    // further table loops), for a measure of the server's whole CPU time.
    std::vector<std::thread::native_handle_type> helperThreads();

    void onMessage(ConnId conn, Role role, const MsgHeader& msg) override;
    void onClosed(ConnId conn, Role role) override;

    class TableLink;

private:
    // Failed: a port could not be bound; NoData: no usable path file, so
    // the table port is not served (the ready line says so).
    enum class TableRole { Served, NoData, Failed };
    TableRole startTableRole(std::string& note);
    bool openServerStore(std::string& error);

    ServerOptions options_;
    asio::io_context io_;
    StoreUrl storeUrl_;
    SqliteOptions storeOptions_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<StoreThread> storeThread_;
    std::unique_ptr<NetServer> net_;
    std::unique_ptr<GameService> game_;
    table::GameData gameData_;
    std::unique_ptr<TableLink> link_;
    std::vector<std::unique_ptr<TableLoop>> tableLoops_;
    int gamePort_ = 0, registrationPort_ = 0, tablePort_ = 0;
};

}  // namespace server
