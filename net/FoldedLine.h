// A diagnostic line that a busy connection would print many times a second
// ("RC_OK" for every message decoded): printed the first time, then at most
// once a second, naming how many were folded into it. The frame decoder
// keeps one per connection.
#pragma once

#include <chrono>
#include <string>

namespace net {

class FoldedLine {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kInterval{1000};

    explicit FoldedLine(std::string text) : text_(std::move(text)) {}

    // One occurrence at `now`; prints when the line is due.
    void hit(Clock::time_point now = Clock::now());

private:
    std::string text_;
    bool printed_ = false;
    Clock::time_point lastPrinted_{};
    unsigned long folded_ = 0;  // occurrences since the last line printed
};

}  // namespace net
