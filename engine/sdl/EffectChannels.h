// Which effect plays on which mixer channel, and at what gain of its own:
// the sound backend's bookkeeping, kept apart from the mixer so that it can
// be checked without a sound card. One slot per channel, so the table never
// grows with the number of effects played; a slot is taken over when the
// mixer gives its channel to a newer effect.
#pragma once

#include <optional>
#include <vector>

#include "engine/Audio.h"

namespace engine::sdl {

class EffectChannels {
public:
    explicit EffectChannels(int channels) : slots_(channels > 0 ? static_cast<std::size_t>(channels) : 0) {}

    void started(int channel, EffectId id, float gain);
    // The channel the effect still holds; none once a newer effect took it.
    std::optional<int> channelOf(EffectId id) const;
    void release(int channel);
    void releaseAll();

    // The volume a channel plays at: the effect's own gain times the master.
    float volumeOf(int channel, float master) const;
    int channelCount() const { return static_cast<int>(slots_.size()); }

private:
    struct Slot {
        EffectId id = kNoEffect;
        float gain = 1.f;
    };
    std::vector<Slot> slots_;
};

}  // namespace engine::sdl
