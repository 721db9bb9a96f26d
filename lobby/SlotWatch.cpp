/*
 * Rewraps take so that an empty or known code passes through, while another code goes to `other`
 * and is reported as empty; `other` must therefore hold a callable function.
 */
#include "lobby/SlotWatch.h"

namespace lobby {

kit::OutcomeSource withOtherCodes(kit::OutcomeSource source, std::set<std::string> known,
                                  std::function<void(const std::string& code)> other) {
    auto take = std::move(source.take);
    source.take = [take = std::move(take), known = std::move(known), other = std::move(other)] {
        std::string code = take ? take() : std::string();
        if (code.empty() || known.count(code) != 0) return code;
        other(code);
        return std::string();
    };
    return source;
}

}  // namespace lobby
