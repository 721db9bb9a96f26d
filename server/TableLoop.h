// One event loop's share of the table role: the rooms tableLoopOf gives it,
// their TableService, a table port and the role's ticker. The first table
// loop runs on the server's own event loop, port and store connection;
// each further one (--table-loops) has an io_context, thread, table port
// and store connection of its own, so that a busy server spreads the
// relays' sends (one per seat) over several cores. A table and every
// connection at it live on exactly one loop: the lobby names each room's
// port, and a loop refuses joins to rooms that are not its own.
//
// Threads: everything but kickAccount, stop and join runs on the loop's own
// thread; kickAccount on the first loop is called from the server's loop.
#pragma once

#include <asio.hpp>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "server/NetServer.h"
#include "server/StoreThread.h"
#include "server/TableDirectory.h"
#include "server/table/GameData.h"
#include "server/table/TableService.h"
#include "server/store/StoreUrl.h"

namespace server {

struct TableLoopSetup {
    int index = 0;
    int count = 1;
    StoreThread* money = nullptr;
    const table::GameData* data = nullptr;
    table::TableRules rules;
    // Called on the loop's thread after a seat of one of its tables changed.
    std::function<void(const table::TableKey&)> seatChanged;
    // The server's count of connections per address, which a loop of its own shares.
    std::shared_ptr<AddressCount> addresses;
};

class TableLoop final : public table::Outbox, public MessageSink {
public:
    // The first loop: on the server's own loop, transport and store, whose
    // table port is `port`; the server hands it its table connections' messages.
    static std::unique_ptr<TableLoop> onServerLoop(asio::io_context& io, NetServer& net, Store& store, int port,
                                                   const TableLoopSetup& setup);
    // A further loop listening on host:port (0: any free port), with its own
    // connection to the store. Null with `error` set when it cannot start.
    static std::unique_ptr<TableLoop> ofItsOwn(const StoreUrl& storeUrl, const SqliteOptions& storeOptions,
                                               const NetLimits& limits, const std::string& host, uint16_t port,
                                               const TableLoopSetup& setup, std::string& error);
    ~TableLoop() override;

    // A loop of its own starts its thread; the first loop starts its ticker.
    void run();
    // Ends the loop's connections and, for a loop of its own, its thread (any thread).
    void stop();
    // Joins the thread of a loop of its own once stop() was called.
    void join();

    int port() const { return port_; }
    table::TableService& service() { return *service_; }
    // From any thread: the account logged in again elsewhere.
    void kickAccount(table::AccountId account);
    std::thread::native_handle_type thread() { return thread_.native_handle(); }
    bool ownThread() const { return ownIo_ != nullptr; }

    void send(ConnId conn, const MsgHeader& msg) override { net_->send(conn, msg); }
    void sendToMany(const ConnId* conns, size_t count, const MsgHeader& msg) override {
        net_->sendToMany(conns, count, msg);
    }
    void close(ConnId conn) override { net_->close(conn, nullptr); }

    void onMessage(ConnId conn, Role role, const MsgHeader& msg) override;
    void onClosed(ConnId conn, Role role) override;

    class LoopStore;

private:
    TableLoop() = default;
    void build(const TableLoopSetup& setup);
    void tick();

    std::unique_ptr<asio::io_context> ownIo_;
    std::unique_ptr<Store> ownStore_;
    std::unique_ptr<NetServer> ownNet_;
    asio::io_context* io_ = nullptr;
    NetServer* net_ = nullptr;
    Store* storeConnection_ = nullptr;
    std::unique_ptr<LoopStore> store_;
    std::unique_ptr<table::TableService> service_;
    std::unique_ptr<asio::steady_timer> ticker_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace server
