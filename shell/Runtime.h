// The process-long background threads of the game: the ping thread and the
// connection supervisor, both on the one session record. Launch starts them
// (ping first); they run until the host shuts the game down, and tests stop them.
#pragma once

#include <chrono>

#include "shell/PingThread.h"
#include "shell/Supervisor.h"

namespace shell {

class Runtime {
public:
    static Runtime& shared();

    void start(std::chrono::milliseconds pingPeriod = PingThread::kPeriod,
               std::chrono::milliseconds supervisorPeriod = Supervisor::kPeriod);
    // Stops both threads, then closes the connection of every request worker
    // still waiting and waits, at most `workersLimit`, until each has ended:
    // a worker that outlived the process's static data (the worker table, the
    // session) would read freed memory while the process exits.
    void stop(std::chrono::milliseconds workersLimit = std::chrono::seconds(2));
    bool running() const { return ping_.running() && supervisor_.running(); }

private:
    Runtime();
    PingThread ping_;
    Supervisor supervisor_;
};

}  // namespace shell
