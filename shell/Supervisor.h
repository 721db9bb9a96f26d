// The connection supervisor: once a period (a second in production) it walks
// the session's connection registry, times out connections that waited too
// long for an answer and lets go of closed ones. Started at launch; tests
// shorten the period and stop it.
#pragma once

#include <chrono>

#include "shell/ConnectionRegistry.h"
#include "shell/PeriodicThread.h"

namespace shell {

class Supervisor {
public:
    static constexpr std::chrono::milliseconds kPeriod{1000};

    explicit Supervisor(ConnectionRegistry& registry) : registry_(registry) {}
    void start(std::chrono::milliseconds period = kPeriod);
    void stop() { thread_.stop(); }
    bool running() const { return thread_.running(); }

private:
    ConnectionRegistry& registry_;
    PeriodicThread thread_;
};

}  // namespace shell
