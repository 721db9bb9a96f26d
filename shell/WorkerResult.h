// What a background request hands over with its outcome code: the data it
// filled on its own thread (a player record, a leaderboard page, a join
// record), which becomes the screen's only when the screen takes the outcome.
// Used by the request workers and the screens that read their slots.
#pragma once

#include <variant>

namespace shell {

struct WorkerResult {
    std::variant<std::monostate> data;
};

}  // namespace shell
