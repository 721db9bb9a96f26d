#include "server/StoreThread.h"

#include <chrono>

namespace server {
namespace {

// Checkpoints copy the WAL's pages into the file and sync it, off every
// commit's path. Run beside the money thread's writes, they cannot let the
// WAL start over, and under a steady load it would grow without end; so
// past kRestartPages (128 MiB, about a second at the busiest) a restart
// follows, which holds the writers off while it copies what the checkpoints
// just before it left and syncs: a few milliseconds, which the shots then
// wait. Rare restarts keep those waits out of all but a few shots.
// The checkpoints come often because their syncs slow the money thread's
// WAL writes although they take no lock from it: at 1000 players a quarter
// second of WAL is some 35 MiB, whose sync held single commits up to 22 ms
// and queued every shot behind them; a twentieth of a second's sync holds
// a commit a few milliseconds at most.
constexpr auto kCheckpointEvery = std::chrono::milliseconds(50);
constexpr int kRestartPages = 32000;

}  // namespace

std::unique_ptr<StoreThread> StoreThread::start(const StoreUrl& url, const SqliteOptions& options, std::string& error) {
    SqliteOptions own = options;
    own.checkpointPages = 0;
    std::unique_ptr<Store> money = openStore(url, own, error);
    if (!money) return nullptr;
    std::unique_ptr<SqliteStore> checkpointer;
    if (url.kind == StoreUrl::Kind::Sqlite) {
        checkpointer = SqliteStore::open(url.target, own, error);
        if (!checkpointer) return nullptr;
    }
    return std::unique_ptr<StoreThread>(new StoreThread(std::move(money), std::move(checkpointer)));
}

StoreThread::StoreThread(std::unique_ptr<Store> money, std::unique_ptr<SqliteStore> checkpointer)
    : money_(std::move(money)), checkpointer_(std::move(checkpointer)), moneyWork_(asio::make_work_guard(moneyIo_)) {
    moneyThread_ = std::thread([this] { moneyIo_.run(); });
    if (checkpointer_) checkpointThread_ = std::thread([this] { checkpointUntilStopped(); });
}

StoreThread::~StoreThread() {
    moneyWork_.reset();
    moneyThread_.join();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (checkpointThread_.joinable()) checkpointThread_.join();
}

void StoreThread::checkpointUntilStopped() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, kCheckpointEvery, [this] { return stopping_; })) {
        lock.unlock();
        int pages = checkpointer_->checkpoint();
        if (pages > kRestartPages) {
            // Each pass copies what the one before left, so the restart's copy is short.
            for (int pass = 0; pass < 2 && pages >= 0; ++pass) pages = checkpointer_->checkpoint();
            if (pages >= 0) checkpointer_->checkpoint(true);
        }
        lock.lock();
    }
}

void StoreThread::changeMoneyThen(asio::io_context& answerOn, table::AccountId account, std::int64_t delta,
                                  table::MoneyReason reason, const std::string& ref,
                                  table::TableStore::MoneyDone done) {
    asio::post(moneyIo_, [this, &answerOn, account, delta, reason, ref, done = std::move(done)]() mutable {
        const std::optional<std::uint32_t> after = money_->changeMoney(account, delta, reason, ref);
        asio::post(answerOn, [after, done = std::move(done)] { done(after); });
    });
}

std::vector<std::thread::native_handle_type> StoreThread::threads() {
    std::vector<std::thread::native_handle_type> out{moneyThread_.native_handle()};
    if (checkpointThread_.joinable()) out.push_back(checkpointThread_.native_handle());
    return out;
}

}  // namespace server
