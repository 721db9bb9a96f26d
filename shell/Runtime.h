// The process-long background threads of the game: the ping thread and the
// connection supervisor, both on the one session record. Launch starts them
// (ping first); production never stops them, tests do.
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
    void stop();
    bool running() const { return ping_.running() && supervisor_.running(); }

private:
    Runtime();
    PingThread ping_;
    Supervisor supervisor_;
};

}  // namespace shell
