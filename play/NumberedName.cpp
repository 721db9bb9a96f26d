#include "play/NumberedName.h"

#include <array>
#include <charconv>

namespace play {
namespace {

// Hands each piece of the name to `piece(first, last)`, in order.
template <class Piece>
void expand(std::string_view pattern, std::initializer_list<int> numbers, Piece piece) {
    std::array<char, 12> digits{};
    auto next = numbers.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd' && next != numbers.end()) {
            piece(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), *next++).ptr);
            ++i;
        } else {
            piece(&pattern[i], &pattern[i] + 1);
        }
    }
}

}  // namespace

std::string numberedName(std::string_view pattern, std::initializer_list<int> numbers) {
    // Written at its exact length: most names (a frame, a picture) fit in
    // the string itself, and a guessed reserve past that would ask the heap
    // for every one.
    std::size_t length = 0;
    expand(pattern, numbers, [&length](const char* first, const char* last) { length += static_cast<std::size_t>(last - first); });
    std::string out;
    out.reserve(length);
    expand(pattern, numbers, [&out](const char* first, const char* last) { out.append(first, last); });
    return out;
}

}  // namespace play
