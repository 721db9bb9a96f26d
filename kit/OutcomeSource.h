// What a screen's per-frame poll needs of an outcome slot, whose home is the
// shell: take the oldest outcome code (landing whatever data came with it)
// and abandon the slot. The kit cannot see the shell's slots, so the shell
// hands each screen a source made from its slot; tests make their own.
#pragma once

#include <functional>
#include <string>

namespace kit {

struct OutcomeSource {
    // The oldest waiting code, removed from the slot; "" when nothing waits.
    std::function<std::string()> take;
    // The outcomes of requests still running are dropped.
    std::function<void()> abandon;
};

}  // namespace kit
