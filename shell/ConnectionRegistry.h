// The connection supervisor's registry: every request connection that is
// waiting for an answer, with its idle countdown. The registry holds the
// clients themselves (shared with the thread that uses them), never the
// address of a variable, so a worker that reuses its kind's variable cannot
// make the supervisor close or free another worker's client. Used by the
// supervisor, the ping thread, the request workers and the join polls.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TcpClient;

namespace shell {

// A client is freed when the last of its holders lets go: the worker (or
// listening thread) that uses it, the registry while it is watched, a join
// record or table scene. The worker's release of its reference is its hand
// back: the supervisor can drop a client it closed while the worker is still
// inside a read on it, and the object lives until that read has returned.
using ClientRef = std::shared_ptr<TcpClient>;

class ConnectionRegistry {
public:
    static constexpr int kIdleLimit = 30;

    explicit ConnectionRegistry(int idleLimit = kIdleLimit) : idleLimit_(idleLimit) {}
    // Passes a watched client gets before it is timed out (tests shorten it).
    void setIdleLimit(int seconds);
    ConnectionRegistry(const ConnectionRegistry&) = delete;
    ConnectionRegistry& operator=(const ConnectionRegistry&) = delete;

    // Right after the first request went out: the supervisor now times it out.
    void add(ClientRef client);
    // A worker done with its client closes it here, so that the close never
    // crosses the supervisor's walk. The entry stays until the next pass.
    void close(const ClientRef& client, const char* reason = nullptr);
    // The join poll took the table's answer: the connection is persistent
    // from now on and no longer timed out.
    void makePersistent(const ClientRef& client);
    // The join poll's check that the table connection is still there.
    bool isOpen(const ClientRef& client) const;
    // Why the connection ended: "" while open, "kill_by_sever", "kill_by_time_out", "kill_by_client";
    // "no_connection" on a table join's client whose connect failed.
    std::string reasonOf(const ClientRef& client) const;

    // One supervisor pass: counts every watched client down by one second,
    // closes those that reached the idle limit and drops closed and persistent
    // ones. Clients dropped here that nobody else holds are freed after the
    // walk, outside the lock.
    void sweep();

    // Closes every watched client with `reason` (tests and shut-down).
    void closeAll(const char* reason);

    std::size_t size() const;
    bool contains(const TcpClient* client) const;

private:
    std::atomic<int> idleLimit_;
    mutable std::mutex lock_;
    // Guarded by lock_; each client's own countdown says how long it may still wait.
    std::vector<ClientRef> entries_;
};

}  // namespace shell
