/*
 * Runs the registry's sweep on the supervisor's own periodic thread.
 */
#include "shell/Supervisor.h"

namespace shell {

void Supervisor::start(std::chrono::milliseconds period) {
    thread_.start(period, [this] { registry_.sweep(); });
}

}  // namespace shell
