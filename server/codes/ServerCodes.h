// The error codes the reference servers send in a reply's tag 417 and in the
// table's notices, one row each (ServerCodes.def). Every site that refuses a
// request names its row, so that the list is the whole truth of what the
// client can be told; a test holds that each number has a player's sentence
// in assets/string.xml.
#pragma once

#include <cstddef>
#include <cstdint>

namespace server::codes {

enum class Code : std::uint8_t {
#define SERVER_CODE(name, number, meaning) name,
#include "server/codes/ServerCodes.def"
#undef SERVER_CODE
    Count
};

struct CodeRow {
    Code code;
    const char* name;
    std::uint32_t number;
    const char* meaning;
};

inline constexpr CodeRow kCodes[] = {
#define SERVER_CODE(name, number, meaning) {Code::name, #name, number, meaning},
#include "server/codes/ServerCodes.def"
#undef SERVER_CODE
};

static_assert(sizeof(kCodes) / sizeof(kCodes[0]) == static_cast<std::size_t>(Code::Count));

// One row per number: two refusals a player must tell apart never share one.
constexpr bool numbersAreDistinct() {
    constexpr std::size_t n = sizeof(kCodes) / sizeof(kCodes[0]);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (kCodes[i].number == kCodes[j].number) return false;
    return true;
}
static_assert(numbersAreDistinct(), "two rows of ServerCodes.def share a number");

constexpr std::uint32_t number(Code code) {
    return kCodes[static_cast<std::size_t>(code)].number;
}

// A token-carrying request whose token holds no session, for any request
// type: the number ends in 256, which the client shows as the time-out text
// (and which sends the leaderboard and the lucky wheel back to the login).
constexpr std::uint32_t tokenRefused(long requestType) {
    return static_cast<std::uint32_t>((requestType + 100) * 1000 + 256);
}

}  // namespace server::codes
