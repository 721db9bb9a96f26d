// Synthesis of the placeholder sounds: short tones, chimes, sweeps, noise
// bursts and one looping melody, as 16-bit mono samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/artgen/Recipes.h"

namespace artgen {

constexpr int kSampleRate = 22050;

bool isSoundKind(const std::string& kind);
// The entry's width is the length in milliseconds, its height the pitch.
std::vector<std::int16_t> synthesise(const Entry& entry);

}  // namespace artgen
