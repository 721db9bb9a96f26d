#include "shell/Runtime.h"

#include "shell/GameInfo.h"

namespace shell {

Runtime& Runtime::shared() {
    static Runtime runtime;
    return runtime;
}

Runtime::Runtime() : ping_(GameInfo::mUserInfo), supervisor_(GameInfo::mUserInfo.clients) {}

void Runtime::start(std::chrono::milliseconds pingPeriod, std::chrono::milliseconds supervisorPeriod) {
    ping_.start(pingPeriod);
    supervisor_.start(supervisorPeriod);
}

void Runtime::stop() {
    ping_.stop();
    supervisor_.stop();
}

}  // namespace shell
