/*
 * Draws numbers from a 48-bit state that step advances, each draw keeping the high bits it needs.
 * Values queued by feed are taken first and leave the state alone. Public calls lock the mutex and
 * the private helpers expect it held; it is not recursive, so a helper must not call a public
 * draw.
 */
#include "engine/Random.h"

#include <cstdio>

namespace engine {

namespace {
constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr std::uint64_t kIncrement = 0xBULL;
constexpr std::uint64_t kMask = (1ULL << 48) - 1;
constexpr std::uint64_t kSeedLow = 0x330EULL;
constexpr double kTwoTo48 = 281474976710656.0;
constexpr double kTwoTo31 = 2147483648.0;

// The cast to 32 bits drops the sign extension: seed -1 gives 0xFFFFFFFF330E, which still fits 48
// bits.
std::uint64_t stateFromSeed(std::int64_t seedValue) {
    const auto high = static_cast<std::uint64_t>(static_cast<std::uint32_t>(seedValue));
    return (high << 16) | kSeedLow;
}
}  // namespace

// Without a call to seed, an instance repeats the sequence of seed 0.
Random::Random() : Random(0) {}

Random::Random(std::int64_t seedValue) : state_(stateFromSeed(seedValue)) {}

Random& Random::shared() {
    static Random instance;
    return instance;
}

Random& Random::effects() {
    static Random instance;
    return instance;
}

// Queued fed values survive a reseed and are still returned first.
void Random::seed(std::int64_t seedValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = stateFromSeed(seedValue);
}

std::uint64_t Random::step() {
    // The product may wrap at 64 bits without harm, since only the low 48 bits are kept.
    state_ = (kMultiplier * state_ + kIncrement) & kMask;
    return state_;
}

// A fed value outside what the call can return is used up, reported, and
// replaced by a draw: a wrong script must show, not turn into a value no
// real draw gives (nor into an out-of-range conversion).
bool Random::takeFed(double& value, const FedRange& range) {
    if (fed_.empty()) return false;
    value = fed_.front();
    fed_.pop_front();
    // NaN fails both comparisons, so it is rejected too.
    if (value >= range.low && value < range.high) return true;
    std::printf("random: fed value %g is outside the range of %s [%.0f, %.0f); a drawn value is used instead\n", value,
                range.call, range.low, range.high);
    return false;
}

double Random::nextDouble() {
    std::lock_guard<std::mutex> lock(mutex_);
    double fed = 0;
    if (takeFed(fed, {"nextDouble", 0.0, 1.0})) return fed;
    // The state is below 2^48 and fits a double exactly, so the quotient stays below 1.
    return static_cast<double>(step()) / kTwoTo48;
}

std::int32_t Random::nextInt31() {
    std::lock_guard<std::mutex> lock(mutex_);
    return drawInt31({"nextInt31", 0.0, kTwoTo31});
}

std::int32_t Random::drawInt31(const FedRange& range) {
    double fed = 0;
    if (takeFed(fed, range)) return static_cast<std::int32_t>(fed);
    // Dropping 17 of 48 bits leaves 31, so the result is never negative.
    return static_cast<std::int32_t>(step() >> 17);
}

std::int32_t Random::nextSigned32() {
    std::lock_guard<std::mutex> lock(mutex_);
    double fed = 0;
    if (takeFed(fed, {"nextSigned32", -kTwoTo31, kTwoTo31})) return static_cast<std::int32_t>(fed);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(step() >> 16));
}

int Random::nextInt(int low, int high) {
    // Equal bounds also return here, using up neither a draw nor a fed value.
    if (high <= low) return low;
    // Widened first, because the span of two ints can exceed an int.
    const auto width = static_cast<std::int64_t>(high) - low + 1;
    std::int64_t drawn = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Any 32-bit value may be fed: the reduction below also places
        // negative ones inside the range.
        drawn = drawInt31({"nextInt", -kTwoTo31, kTwoTo31});
    }
    std::int64_t offset = drawn % width;
    // The remainder takes the sign of the drawn value: for 1 to 6, a fed -1 gives -1, then 5, and
    // returns 6.
    if (offset < 0) offset += width;
    return static_cast<int>(low + offset);
}

void Random::feed(const std::vector<double>& values) {
    std::lock_guard<std::mutex> lock(mutex_);
    fed_.insert(fed_.end(), values.begin(), values.end());
}

std::size_t Random::fedValuesLeft() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fed_.size();
}

}  // namespace engine
