// The table role's store when it runs on the event loop: shots and catches
// are a committed transaction each, and on the loop their commits would
// hold up every connection's reads and relays. So changeMoneyThen runs on a
// thread of its own, with its own connection to the store file, and posts
// each answer back to the loop after the commit; TableService meets it on
// the loop's thread like everything else. Every other call goes straight to
// the loop's own store. A second thread checkpoints the WAL a few times a
// second, so that no connection meets a checkpoint's disk sync in a commit
// (the server opens every connection with autoCheckpoint off).
//
// Money changes run one at a time in the order they were asked for, so an
// account's shots and catches commit, and are answered, in order.
#pragma once

#include <asio.hpp>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/store/SqliteStore.h"
#include "server/table/TableStore.h"

namespace server {

class StoreThread final : public table::TableStore {
public:
    // Opens the two threads' connections to the file at `path` (which the
    // loop's store has created and migrated); null with `error` set when one
    // cannot be opened. loopStore and loop must outlive this.
    static std::unique_ptr<StoreThread> start(const std::string& path, const SqliteOptions& options,
                                              table::TableStore& loopStore, asio::io_context& loop,
                                              std::string& error);
    // Commits what was asked for and ends both threads; answers not run yet
    // stay in the loop's queue.
    ~StoreThread() override;

    std::optional<table::Account> accountByToken(const std::string& token) override;
    std::optional<table::PlayerProfile> profile(table::AccountId account) override;
    std::optional<std::uint32_t> balance(table::AccountId account) override;
    std::optional<std::uint32_t> changeMoney(table::AccountId account, std::int64_t delta, table::MoneyReason reason,
                                             const std::string& ref) override;
    void changeMoneyThen(table::AccountId account, std::int64_t delta, table::MoneyReason reason,
                         const std::string& ref, MoneyDone done) override;
    std::uint32_t itemCount(table::AccountId account, std::uint32_t itemId) override;
    bool takeItem(table::AccountId account, std::uint32_t itemId) override;
    std::optional<table::RoomConfig> roomConfig(const table::RoomKey& room) override;
    void recordSeat(table::AccountId account, const table::SeatRecord& seat) override;
    void clearSeat(table::AccountId account) override;
    table::CardOutcome redeemCard(table::AccountId account, const table::CardRequest& card) override;

    // The two threads, for a measure of the server's whole CPU time.
    std::vector<std::thread::native_handle_type> threads();

private:
    StoreThread(std::unique_ptr<SqliteStore> money, std::unique_ptr<SqliteStore> checkpointer,
                table::TableStore& loopStore, asio::io_context& loop);
    void checkpointUntilStopped();

    table::TableStore& loopStore_;
    asio::io_context& loop_;
    std::unique_ptr<SqliteStore> money_;         // used on moneyThread_ only
    std::unique_ptr<SqliteStore> checkpointer_;  // used on checkpointThread_ only
    asio::io_context moneyIo_;
    asio::executor_work_guard<asio::io_context::executor_type> moneyWork_;
    std::thread moneyThread_;
    std::mutex mutex_;  // guards stopping_
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread checkpointThread_;
};

}  // namespace server
