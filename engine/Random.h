// The one random source that all game code shares: a 48-bit linear
// congruential generator with the classic constants, so that a seed gives the
// same sequence as the classic 48-bit family. The launch seeds the shared
// instance with the time; tests seed their own instance or feed it the exact
// values it must return.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace engine {

class Random {
public:
    Random();
    explicit Random(std::int64_t seedValue);

    // The instance every game object draws from.
    static Random& shared();
    // The one visual effects draw from (particles): kept apart, so that an
    // effect never uses up a draw the game rules (and their scripted tests)
    // depend on.
    static Random& effects();

    // Only the low 32 bits of the seed count: they become the high 32 bits of
    // the state, and the low 16 bits are 0x330E.
    void seed(std::int64_t seedValue);

    // Uniform in [0, 1), 48 bits of precision.
    double nextDouble();
    // Uniform in [0, 2^31).
    std::int32_t nextInt31();
    // Uniform over all signed 32-bit values.
    std::int32_t nextSigned32();
    // An integer in [low, high] (both included) as low + nextInt31() mod the
    // width, the way the game rules write "random mod n". Returns low when
    // high < low.
    int nextInt(int low, int high);

    // Test seam: the next calls return these values in order (as the double,
    // or truncated to the integer the call asks for), then the generator
    // carries on from its state, which the fed values leave untouched. A
    // value outside what the call can return is reported and replaced by a
    // draw.
    void feed(const std::vector<double>& values);
    std::size_t fedValuesLeft() const;

private:
    // What a call can return: a fed value must lie in [low, high).
    struct FedRange {
        const char* call;
        double low;
        double high;
    };

    std::uint64_t step();  // advances the state; caller holds mutex_
    bool takeFed(double& value, const FedRange& range);  // caller holds mutex_
    std::int32_t drawInt31(const FedRange& range);       // caller holds mutex_

    mutable std::mutex mutex_;
    std::uint64_t state_ = 0;
    std::deque<double> fed_;
};

}  // namespace engine
