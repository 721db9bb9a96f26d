// Pictures through SDL_image and TrueType faces through SDL_ttf, as the
// engine's media backend. The window and the headless snapshot install it.
#pragma once

#include <memory>

#include "engine/MediaBackend.h"

namespace engine::sdl {

// The font drawn where a label's own font file is missing.
constexpr const char* kFallbackFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::unique_ptr<MediaBackend> createMediaBackend();

}  // namespace engine::sdl
