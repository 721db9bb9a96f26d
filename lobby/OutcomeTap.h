// An outcome source that also tells the screen of every code taken, before
// the outcome poll acts on it: for what a screen does whatever the code (a
// box that closes, a request no longer under way).
#pragma once

#include <functional>
#include <string>

#include "kit/OutcomeSource.h"

namespace lobby {

kit::OutcomeSource tapped(kit::OutcomeSource source, std::function<void(const std::string& code)> seen);

}  // namespace lobby
