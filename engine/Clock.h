// The one time source of the game: the frame clock (seconds of game time,
// advanced by each director step), a monotonic clock in milliseconds for
// timeouts and intervals, wall-clock seconds and today's date. Tests fix any
// of them; production reads the system clocks. The frame clock belongs to
// the engine thread; the others may be read from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

namespace engine {

struct Date {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    bool operator==(const Date& o) const { return year == o.year && month == o.month && day == o.day; }
};

class Clock {
public:
    static Clock& instance();

    // Seconds of game time and frames since start (or the last reset).
    double frameTime() const { return frameTime_; }
    std::uint64_t frameCount() const { return frameCount_; }
    void advanceFrame(double dt);
    void setFrameTime(double seconds) { frameTime_ = seconds; }

    std::int64_t monotonicMillis() const;
    std::int64_t secondsSinceEpoch() const;
    Date today() const;

    // Fixing a clock makes it return the given value until it is fixed
    // again or released; a fixed monotonic clock can be advanced by hand.
    void fixMonotonicMillis(std::int64_t millis);
    void advanceMonotonicMillis(std::int64_t millis);
    void fixSecondsSinceEpoch(std::int64_t seconds);
    void fixToday(const Date& date);
    // Back to the system clocks, frame clock at zero.
    void reset();

private:
    Clock() = default;

    double frameTime_ = 0.0;
    std::uint64_t frameCount_ = 0;

    mutable std::mutex lock_;  // guards the fixed values below
    std::optional<std::int64_t> fixedMillis_;
    std::optional<std::int64_t> fixedEpochSeconds_;
    std::optional<Date> fixedToday_;
};

}  // namespace engine
