// Stands in for the engine thread's post queue in tests: other threads post
// tasks, the test waits for them (bounded) and runs them on its own thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace testsupport {

class PostQueue {
public:
    void post(std::function<void()> task) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        posted_.notify_all();
    }

    // True once at least `count` tasks wait; false after `limit`.
    bool waitFor(std::size_t count, std::chrono::seconds limit = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> lock(mutex_);
        return posted_.wait_for(lock, limit, [&] { return tasks_.size() >= count; });
    }

    std::size_t size() {
        std::lock_guard<std::mutex> lock(mutex_);
        return tasks_.size();
    }

    // Runs the waiting tasks in order, outside the lock.
    void runAll() {
        std::deque<std::function<void()>> taken;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            taken.swap(tasks_);
        }
        for (auto& task : taken) task();
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace testsupport
