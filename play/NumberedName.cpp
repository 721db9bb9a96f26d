/*
 * Fills a pattern in one pass from left to right, so a number already put in is not scanned again.
 */
#include "play/NumberedName.h"

namespace play {

std::string numberedName(const std::string& pattern, std::initializer_list<int> numbers) {
    std::string out;
    out.reserve(pattern.size() + 8);
    auto next = numbers.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Markers left when the numbers run out stay as written.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd' && next != numbers.end()) {
            out += std::to_string(*next++);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace play
