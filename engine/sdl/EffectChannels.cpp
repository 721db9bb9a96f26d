/*
 * Keeps the latest effect id and gain for each mixer channel; a newer effect overwrites the slot,
 * after which a search for the older id finds nothing.
 */
#include "engine/sdl/EffectChannels.h"

#include <algorithm>

namespace engine::sdl {

void EffectChannels::started(int channel, EffectId id, float gain) {
    if (channel < 0) return;
    // The mixer may be given more channels than the table was made for.
    if (static_cast<std::size_t>(channel) >= slots_.size()) slots_.resize(static_cast<std::size_t>(channel) + 1);
    slots_[static_cast<std::size_t>(channel)] = {id, std::clamp(gain, 0.f, 1.f)};
}

std::optional<int> EffectChannels::channelOf(EffectId id) const {
    // Free slots hold kNoEffect, so without this check a search for it would return a free
    // channel.
    if (id == kNoEffect) return std::nullopt;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].id == id) return static_cast<int>(i);
    }
    return std::nullopt;
}

void EffectChannels::release(int channel) {
    if (channel >= 0 && static_cast<std::size_t>(channel) < slots_.size())
        slots_[static_cast<std::size_t>(channel)] = {};
}

// Empties the slots but keeps their number, so channelCount() does not change.
void EffectChannels::releaseAll() {
    std::fill(slots_.begin(), slots_.end(), Slot{});
}

float EffectChannels::volumeOf(int channel, float master) const {
    // A channel outside the table counts as gain 1 and so gets the clamped master volume.
    const float gain = channel >= 0 && static_cast<std::size_t>(channel) < slots_.size()
                           ? slots_[static_cast<std::size_t>(channel)].gain
                           : 1.f;
    return gain * std::clamp(master, 0.f, 1.f);
}

}  // namespace engine::sdl
