/*
 * Runs the table service on one event loop, either the server's own or a private one with its own
 * thread, store connection and network server. Both factories fill in io_, net_ and
 * storeConnection_ and then call build(), which makes the service on top of them. Connection
 * events go straight to the service, and its store calls pass through LoopStore. run() starts the
 * ticking and stop() followed by join() ends it.
 */
#include "server/TableLoop.h"

#include <chrono>

namespace server {

// The table role's store on one loop: the loop's own connection for
// everything but the money changes of play, which go to the store thread.
// It tells the loop's listener of every seat change (the lobby pushes the
// table's new occupancy), the table left as well as the one sat at.
class TableLoop::LoopStore final : public table::TableStore {
public:
    // The index, count and callback are copied, because the caller changes the same setup for the
    // next loop.
    LoopStore(Store& own, StoreThread& money, asio::io_context& io, const TableLoopSetup& setup)
        : own_(own), money_(money), io_(io), index_(setup.index), count_(setup.count), seatChanged_(setup.seatChanged) {}

    std::optional<table::Account> accountByToken(const std::string& token) override {
        return own_.accountByToken(token);
    }
    bool tokenReplaced(const std::string& token) override { return own_.tokenReplaced(token); }
    std::optional<table::PlayerProfile> profile(table::AccountId account) override { return own_.profile(account); }
    std::optional<std::uint32_t> balance(table::AccountId account) override { return own_.balance(account); }
    std::optional<std::uint32_t> changeMoney(table::AccountId account, std::int64_t delta, table::MoneyReason reason,
                                             const std::string& ref) override {
        return own_.changeMoney(account, delta, reason, ref);
    }
    void changeMoneyThen(table::AccountId account, std::int64_t delta, table::MoneyReason reason,
                         const std::string& ref, MoneyDone done) override {
        // io_ goes along so that done runs on this loop, where the service lives.
        money_.changeMoneyThen(io_, account, delta, reason, ref, std::move(done));
    }
    std::uint32_t itemCount(table::AccountId account, std::uint32_t itemId) override {
        return own_.itemCount(account, itemId);
    }
    bool takeItem(table::AccountId account, std::uint32_t itemId) override { return own_.takeItem(account, itemId); }
    // Another loop's room does not exist here: a join to it is refused.
    std::optional<table::RoomConfig> roomConfig(const table::RoomKey& room) override {
        // With two loops, game 1, level 2, room 3 gives 6 % 2 = 0, so loop 0 serves the room and
        // loop 1 finds none.
        if (tableLoopOf(room.gameId, room.level, room.roomId, count_) != index_) return std::nullopt;
        return own_.roomConfig(room);
    }
    // The old seat is read before it is overwritten, and the listener is called after the write
    // because it reads occupancy from the store. A move from table 3 to 5 reports 3, then 5;
    // sitting down again at the same table reports it once.
    void recordSeat(table::AccountId account, const table::SeatRecord& seat) override {
        const std::optional<table::SeatRecord> before = own_.seatOf(account);
        own_.recordSeat(account, seat);
        if (!seatChanged_) return;
        if (before && !(before->table == seat.table)) seatChanged_(before->table);
        seatChanged_(seat.table);
    }
    // The table has to be looked up before the seat is erased. An account without a seat reports
    // nothing.
    void clearSeat(table::AccountId account) override {
        const std::optional<table::SeatRecord> before = own_.seatOf(account);
        own_.clearSeat(account);
        if (before && seatChanged_) seatChanged_(before->table);
    }
    table::CardOutcome redeemCard(table::AccountId account, const table::CardRequest& card) override {
        return own_.redeemCard(account, card);
    }

private:
    Store& own_;
    StoreThread& money_;
    asio::io_context& io_;
    int index_, count_;
    std::function<void(const table::TableKey&)> seatChanged_;
};

// The caller has already bound the port on its own network server, so this loop only records the
// number.
std::unique_ptr<TableLoop> TableLoop::onServerLoop(asio::io_context& io, NetServer& net, Store& store, int port,
                                                   const TableLoopSetup& setup) {
    std::unique_ptr<TableLoop> loop(new TableLoop());
    loop->port_ = port;
    loop->io_ = &io;
    loop->net_ = &net;
    loop->storeConnection_ = &store;
    loop->build(setup);
    return loop;
}

// The service is built before the port is opened, so it exists when the first connection comes.
// The loop itself is the sink of its network server. No thread runs until run(), so a failure here
// has none to end.
std::unique_ptr<TableLoop> TableLoop::ofItsOwn(const StoreUrl& storeUrl, const SqliteOptions& storeOptions,
                                               const NetLimits& limits, const std::string& host, uint16_t port,
                                               const TableLoopSetup& setup, std::string& error) {
    std::unique_ptr<TableLoop> loop(new TableLoop());
    loop->ownStore_ = openStore(storeUrl, storeOptions, error);
    if (!loop->ownStore_) return nullptr;
    loop->ownIo_ = std::make_unique<asio::io_context>();
    loop->ownNet_ = std::make_unique<NetServer>(*loop->ownIo_, limits, *loop, setup.addresses);
    loop->io_ = loop->ownIo_.get();
    loop->net_ = loop->ownNet_.get();
    loop->storeConnection_ = loop->ownStore_.get();
    loop->build(setup);
    loop->port_ = loop->ownNet_->listen(Role::Table, host, port);
    if (loop->port_ < 0) {
        error = "cannot listen on table port " + std::to_string(port);
        return nullptr;
    }
    return loop;
}

void TableLoop::build(const TableLoopSetup& setup) {
    store_ = std::make_unique<LoopStore>(*storeConnection_, *setup.money, *io_, setup);
    service_ = std::make_unique<table::TableService>(*store_, *setup.data, *this, setup.rules);
    ticker_ = std::make_unique<asio::steady_timer>(*io_);
}

// Destroying a std::thread that is still joinable ends the process, so a loop left running is
// stopped and joined first.
TableLoop::~TableLoop() {
    if (thread_.joinable()) {
        stop();
        join();
    }
}

// The first wait is set before the thread exists, so two threads do not touch the timer at once,
// and the private loop has work waiting when it starts.
void TableLoop::run() {
    tick();
    if (ownIo_) thread_ = std::thread([this] { ownIo_->run(); });
}

// The timer is cancelled on its own loop because it must not be used from two threads at once. A
// private loop's stop is posted after the cancel; the server's loop is left for its owner to stop.
void TableLoop::stop() {
    if (ownNet_) ownNet_->stop();
    asio::post(*io_, [this] { ticker_->cancel(); });
    if (ownIo_) asio::post(*ownIo_, [this] { ownIo_->stop(); });
}

void TableLoop::join() {
    if (thread_.joinable()) thread_.join();
}

void TableLoop::kickAccount(table::AccountId account) {
    // The first loop is the caller's own: the kick goes out before the login reply, as it always has.
    if (!ownIo_) return service_->kickAccount(account);
    // A further loop's service is touched only on its own thread, so the kick may still be pending
    // when this returns.
    asio::post(*io_, [this, account] { service_->kickAccount(account); });
}

void TableLoop::tick() {
    // Fish batches, countdowns and time-outs of the table role, ten times a second.
    ticker_->expires_after(std::chrono::milliseconds(100));
    ticker_->async_wait([this](const asio::error_code& ec) {
        // Cancelling the timer arrives here as an error, and returning without a new wait ends the
        // chain.
        if (ec) return;
        service_->tick(std::chrono::steady_clock::now());
        // The next wait starts after the service's work, so a slow tick delays the following one
        // and never overlaps it.
        tick();
    });
}

// Called through ServerApp for the loop on the server's own port, and by the private network
// server for the others.
void TableLoop::onMessage(ConnId conn, Role role, const MsgHeader& msg) {
    if (role == Role::Table) service_->onMessage(conn, msg);
}

void TableLoop::onClosed(ConnId conn, Role role) {
    if (role == Role::Table) service_->onClosed(conn);
}

}  // namespace server
