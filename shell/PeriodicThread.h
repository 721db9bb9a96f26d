// A thread that runs one task every period until it is stopped. The waits are
// on a condition, so `stop` ends the thread at once instead of after a sleep.
// Used by the connection supervisor and the ping thread; production never
// stops them, tests do.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace shell {

class PeriodicThread {
public:
    using Task = std::function<void()>;

    PeriodicThread() = default;
    ~PeriodicThread() { stop(); }
    PeriodicThread(const PeriodicThread&) = delete;
    PeriodicThread& operator=(const PeriodicThread&) = delete;

    // Waits one period, runs the task, and again, until `stop`.
    void start(std::chrono::milliseconds period, Task task);
    // Wakes the wait and joins. A task that is running finishes first; its
    // owner must make a blocking task return (by closing its connection)
    // between `requestStop` and `join`.
    void stop();
    void requestStop();
    void join();
    bool running() const;
    bool stopping() const;

private:
    void loop(std::chrono::milliseconds period, const Task& task);

    mutable std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;  // guarded by lock_
    std::thread thread_;
};

}  // namespace shell
