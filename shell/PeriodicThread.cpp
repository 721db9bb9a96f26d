/*
 * Alternates a timed wait and a task on one thread; a flag set under the mutex ends the loop, and
 * once the thread is joined `start` can be used again.
 */
#include "shell/PeriodicThread.h"

namespace shell {

void PeriodicThread::start(std::chrono::milliseconds period, Task task) {
    // A thread not yet joined makes this call do nothing, even if its loop has already returned.
    if (thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = false;
    }
    thread_ = std::thread([this, period, task = std::move(task)] { loop(period, task); });
}

void PeriodicThread::loop(std::chrono::milliseconds period, const Task& task) {
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(lock_);
            // The flag is also tested before waiting, so a stop requested while the task ran ends
            // the loop without another period.
            if (wake_.wait_for(hold, period, [this] { return stopping_; })) return;
        }
        task();
    }
}

void PeriodicThread::stop() {
    requestStop();
    join();
}

void PeriodicThread::requestStop() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
}

void PeriodicThread::join() {
    // A task may call `stop` from this very thread, and a thread cannot join itself.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool PeriodicThread::running() const {
    return thread_.joinable();
}

bool PeriodicThread::stopping() const {
    std::lock_guard<std::mutex> hold(lock_);
    return stopping_;
}

}  // namespace shell
