/*
 * Builds display strings by plain appending, with no shared state, and keeps odd numbers and
 * surplus placeholders from causing undefined behaviour.
 */
#include "table/TableText.h"

#include <cmath>

namespace table {

std::string formatText(const std::string& text, const std::vector<std::string>& values) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound check comes before text[i + 1], so a '%' at the very end is copied as it is.
        const bool placeholder = text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 'd' || text[i + 1] == 's');
        if (placeholder && next < values.size()) {
            out += values[next++];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {
std::string twoDigits(long value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}
}  // namespace

std::string clockText(float seconds) {
    // NaN and infinity count as 0, and the cap keeps the cast within a 32-bit long. 125.7 becomes
    // 125, shown as 02:05.
    long whole = std::isfinite(seconds) && seconds > 0.f ? static_cast<long>(std::min(seconds, 1e9f)) : 0;
    return twoDigits(whole / 60) + ":" + twoDigits(whole % 60);
}

std::string coinText(std::int64_t amount) {
    // The magnitude, never the unsigned image of a negative amount.
    const std::uint64_t magnitude =
        amount < 0 ? static_cast<std::uint64_t>(-(amount + 1)) + 1 : static_cast<std::uint64_t>(amount);
    return (amount > 0 ? "+ " : "- ") + std::to_string(magnitude);
}

}  // namespace table
