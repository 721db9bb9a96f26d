/*
 * Answers each time query from a fixed value if one is set, otherwise from the system clock. The
 * fixed values share one mutex, while the frame time and count take no lock. Fixing one clock
 * leaves the others running, except that today follows fixed epoch seconds when no date is fixed.
 */
#include "engine/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {

Clock& Clock::instance() {
    static Clock clock;
    return clock;
}

void Clock::advanceFrame(double dt) {
    frameTime_ += dt;
    ++frameCount_;
}

std::int64_t Clock::monotonicMillis() const {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (fixedMillis_) return *fixedMillis_;
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t Clock::secondsSinceEpoch() const {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (fixedEpochSeconds_) return *fixedEpochSeconds_;
    }
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

Date Clock::today() const {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (fixedToday_) return *fixedToday_;
    }
    // The lock must be released by now: secondsSinceEpoch takes the same non-recursive mutex.
    const std::time_t now = static_cast<std::time_t>(secondsSinceEpoch());
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void Clock::fixMonotonicMillis(std::int64_t millis) {
    std::lock_guard<std::mutex> guard(lock_);
    fixedMillis_ = millis;
}

void Clock::advanceMonotonicMillis(std::int64_t millis) {
    std::lock_guard<std::mutex> guard(lock_);
    // An unfixed clock starts at 0, not at the system time: advancing by 500 twice gives 500, then
    // 1000.
    fixedMillis_ = fixedMillis_.value_or(0) + millis;
}

void Clock::fixSecondsSinceEpoch(std::int64_t seconds) {
    std::lock_guard<std::mutex> guard(lock_);
    fixedEpochSeconds_ = seconds;
}

void Clock::fixToday(const Date& date) {
    std::lock_guard<std::mutex> guard(lock_);
    fixedToday_ = date;
}

void Clock::reset() {
    frameTime_ = 0.0;
    frameCount_ = 0;
    std::lock_guard<std::mutex> guard(lock_);
    fixedMillis_.reset();
    fixedEpochSeconds_.reset();
    fixedToday_.reset();
}

}  // namespace engine
