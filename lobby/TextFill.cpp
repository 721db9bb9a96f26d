/*
 * Substitutes in a single pass from left to right, so a marker inside an inserted value is not
 * expanded.
 */
#include "lobby/TextFill.h"

#include "shell/TextEncoding.h"

namespace lobby {

std::string fillText(const std::string& pattern, std::initializer_list<std::string> values) {
    std::string out;
    out.reserve(pattern.size());
    auto next = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool marker = pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd');
        if (marker && next != values.end()) {
            out += shell::toValidUtf8(*next++);
            // Steps onto the marker's letter; the loop's own increment then passes it.
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace lobby
