// File encoders of the art tool: PNG pictures and RIFF WAV sounds. Both are
// byte-for-byte deterministic, so that two runs write the same files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/artgen/Raster.h"

namespace artgen {

// An RGBA PNG, rows filtered with "up" and deflated by zlib; empty when
// compression fails.
std::string encodePng(const Raster& raster);

// 16-bit mono PCM at the given rate.
std::string encodeWav(const std::vector<std::int16_t>& samples, int sampleRate);

}  // namespace artgen
