/*
 * Counts hits that come within kInterval of the last printed line; the next hit after that prints
 * the count.
 */
#include "net/FoldedLine.h"

#include <cstdio>

namespace net {

void FoldedLine::hit(Clock::time_point now) {
    if (printed_ && now - lastPrinted_ < kInterval) {
        ++folded_;
        return;
    }
    if (folded_ > 0) std::printf("%s (and %lu more)\n", text_.c_str(), folded_);
    else std::printf("%s\n", text_.c_str());
    printed_ = true;
    lastPrinted_ = now;
    folded_ = 0;
}

}  // namespace net
