/*
 * Wraps the source's take so that a non-empty code goes to `seen` and is then returned unchanged;
 * abandon is passed on as it came.
 */
#include "lobby/OutcomeTap.h"

namespace lobby {

kit::OutcomeSource tapped(kit::OutcomeSource source, std::function<void(const std::string& code)> seen) {
    auto take = [take = std::move(source.take), seen = std::move(seen)] {
        std::string code = take ? take() : std::string();
        if (!code.empty() && seen) seen(code);
        return code;
    };
    return {std::move(take), std::move(source.abandon)};
}

}  // namespace lobby
