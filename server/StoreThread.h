// The table role's money changes, on a thread of their own: shots and
// catches are a committed transaction each, and on an event loop their
// commits would hold up every connection's reads and relays. The thread has
// its own connection to the store; each answer is posted, after the
// commit, to the event loop that asked, so the table role meets it on its
// own thread like everything else. Changes run one at a time in the order
// they were asked for: an account's shots and catches commit, and are
// answered, in order. On an SQLite store a second thread checkpoints the
// WAL twenty times a second, so that no commit meets a checkpoint's disk
// sync (the server opens every other connection with checkpointPages 0);
// PostgreSQL does its own.
#pragma once

#include <asio.hpp>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/store/SqliteStore.h"
#include "server/store/StoreUrl.h"
#include "server/table/TableStore.h"

namespace server {

class StoreThread {
public:
    // Opens the threads' connections to the store at `url` (which the
    // server's own store has created and migrated); null with `error` set
    // when one cannot be opened.
    static std::unique_ptr<StoreThread> start(const StoreUrl& url, const SqliteOptions& options, std::string& error);
    // Commits what was asked for and ends both threads. Every loop an
    // answer is posted to must outlive this; answers not run yet stay in
    // its queue.
    ~StoreThread();

    // TableStore::changeMoney on this thread; `done` then runs on `answerOn`.
    void changeMoneyThen(asio::io_context& answerOn, table::AccountId account, std::int64_t delta,
                         table::MoneyReason reason, const std::string& ref, table::TableStore::MoneyDone done);

    // The threads, for a measure of the server's whole CPU time.
    std::vector<std::thread::native_handle_type> threads();

private:
    StoreThread(std::unique_ptr<Store> money, std::unique_ptr<SqliteStore> checkpointer);
    void checkpointUntilStopped();

    std::unique_ptr<Store> money_;               // used on moneyThread_ only
    std::unique_ptr<SqliteStore> checkpointer_;  // used on checkpointThread_ only; null on PostgreSQL
    asio::io_context moneyIo_;
    asio::executor_work_guard<asio::io_context::executor_type> moneyWork_;
    std::thread moneyThread_;
    std::mutex mutex_;  // guards stopping_
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread checkpointThread_;
};

}  // namespace server
