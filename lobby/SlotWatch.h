// A screen's outcome slot as its per-frame poll reads it, for screens whose
// reaction to every code they do not name is their own (a notice that leads
// back to the login, say) rather than the plain notice: such codes go to
// `other`, and the poll sees nothing for them.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "kit/OutcomeSource.h"

namespace lobby {

kit::OutcomeSource withOtherCodes(kit::OutcomeSource source, std::set<std::string> known,
                                  std::function<void(const std::string& code)> other);

}  // namespace lobby
