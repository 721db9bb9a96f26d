// The ping thread: while the player is in the lobby (the session's `online`
// flag), it opens a short connection every period (5 s in production), sends a
// ping with the session token and carries out the server events of the reply.
// Started at launch after nothing else; tests shorten the period and stop it.
#pragma once

#include <chrono>
#include <mutex>

#include "shell/ConnectionRegistry.h"
#include "shell/PeriodicThread.h"

class UserInfo;

namespace shell {

class PingThread {
public:
    static constexpr std::chrono::milliseconds kPeriod{5000};

    explicit PingThread(UserInfo& session) : session_(session) {}
    ~PingThread() { stop(); }
    PingThread(const PingThread&) = delete;
    PingThread& operator=(const PingThread&) = delete;
    void start(std::chrono::milliseconds period = kPeriod);
    // Closes a ping that waits for its reply, then joins.
    void stop();
    bool running() const { return thread_.running(); }

    // One cycle after the wait; the thread runs it each period.
    void pingOnce();

private:
    UserInfo& session_;
    std::mutex lock_;
    ClientRef current_;      // guarded by lock_: the ping in flight, for `stop`
    PeriodicThread thread_;  // last, so that it has stopped before the fields above go
};

}  // namespace shell

// Carries out one server event over the open connection `client`. The only
// event is 1, the balance changed: the balance is fetched on the same
// connection and the main menu is asked to refresh.
void excuteEvent(int code, TcpClient& client, UserInfo& session);
