// Keeps count of the background request threads that are running and of the
// connections they use, so that tests (and a shut-down) can close those
// connections and wait, boundedly, until every worker has ended. Production
// workers are detached threads; nothing waits for them there.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "shell/ConnectionRegistry.h"

namespace shell {

class WorkerThreads {
public:
    static WorkerThreads& shared();

    // Runs `body` on a new detached thread, counted until it returns.
    void launch(std::function<void()> body);

    // A connection a worker opened; `closeAll` can reach it while it is alive.
    void track(const ClientRef& client);

    // Closes every tracked connection with `reason` through the registry.
    void closeAll(ConnectionRegistry& registry, const char* reason);
    // True when every worker ended within `limit`.
    bool waitIdle(std::chrono::milliseconds limit);
    int running() const;

private:
    void finished();

    mutable std::mutex lock_;
    std::condition_variable idle_;
    // Guarded by lock_.
    int running_ = 0;
    std::vector<std::weak_ptr<TcpClient>> clients_;
};

}  // namespace shell
