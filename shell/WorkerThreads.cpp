/*
 * Counts detached threads from launch until their body has returned and been destroyed, and
 * remembers the connections they report through weak references. One mutex guards both the count
 * and the list. To wind everything down, call closeAll first and waitIdle after it.
 */
#include "shell/WorkerThreads.h"

#include <algorithm>
#include <thread>

namespace shell {

WorkerThreads& WorkerThreads::shared() {
    static WorkerThreads threads;
    return threads;
}

void WorkerThreads::launch(std::function<void()> body) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Counted before the thread exists, so a waitIdle straight after launch cannot see zero
        // too early.
        ++running_;
    }
    // The body goes before the count drops, so that whatever it holds (its
    // connection above all) is freed by the time a waiter sees zero.
    auto task = std::make_unique<std::function<void()>>(std::move(body));
    std::thread([this, task = std::move(task)]() mutable {
        (*task)();
        task.reset();
        finished();
    }).detach();
}

void WorkerThreads::finished() {
    std::lock_guard<std::mutex> hold(lock_);
    --running_;
    clients_.erase(std::remove_if(clients_.begin(), clients_.end(), [](const auto& w) { return w.expired(); }),
                   clients_.end());
    idle_.notify_all();
}

void WorkerThreads::track(const ClientRef& client) {
    std::lock_guard<std::mutex> hold(lock_);
    clients_.push_back(client);
}

void WorkerThreads::closeAll(ConnectionRegistry& registry, const char* reason) {
    std::vector<ClientRef> alive;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (const auto& w : clients_) {
            if (auto c = w.lock()) alive.push_back(std::move(c));
        }
    }
    // Closed without lock_ held, since finished() on a worker needs it; the strong references keep
    // each client alive through the loop.
    for (const ClientRef& c : alive) registry.close(c, reason);
}

bool WorkerThreads::waitIdle(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> hold(lock_);
    return idle_.wait_for(hold, limit, [this] { return running_ == 0; });
}

int WorkerThreads::running() const {
    std::lock_guard<std::mutex> hold(lock_);
    return running_;
}

}  // namespace shell
