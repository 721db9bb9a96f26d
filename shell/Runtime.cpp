/*
 * Starts the two background threads together and, at shutdown, ends them before the request
 * workers.
 */
#include "shell/Runtime.h"

#include <cstdio>

#include "shell/GameInfo.h"
#include "shell/WorkerThreads.h"

namespace shell {

Runtime& Runtime::shared() {
    // Built on first use; no thread runs until `start`.
    static Runtime runtime;
    return runtime;
}

Runtime::Runtime() : ping_(GameInfo::mUserInfo), supervisor_(GameInfo::mUserInfo.clients) {}

void Runtime::start(std::chrono::milliseconds pingPeriod, std::chrono::milliseconds supervisorPeriod) {
    ping_.start(pingPeriod);
    supervisor_.start(supervisorPeriod);
}

void Runtime::stop(std::chrono::milliseconds workersLimit) {
    ping_.stop();
    supervisor_.stop();
    WorkerThreads& workers = WorkerThreads::shared();
    // Closing comes before the wait, since a worker still waiting for its reply could use up the
    // limit.
    workers.closeAll(GameInfo::mUserInfo.clients, "kill_by_client");
    // Past the limit, the number of workers left is printed and the call returns.
    if (!workers.waitIdle(workersLimit)) std::printf("Runtime: %d request workers still running\n", workers.running());
}

}  // namespace shell
