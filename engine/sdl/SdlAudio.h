// Sound through SDL2_mixer (mp3 and wav effects, looping music, volumes) as
// the audio engine's backend. Where no audio device opens, the headless
// recording backend is returned instead, so the game runs silent.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Audio.h"

namespace engine::sdl {

// Turns the game's sound names into file paths (the asset folder lookup).
using PathResolver = std::function<std::string(const std::string&)>;

std::unique_ptr<AudioBackend> createAudioBackend(PathResolver resolve);

}  // namespace engine::sdl
