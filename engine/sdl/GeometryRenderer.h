// The window's drawing through SDL's renderer on the GPU (any SDL renderer
// can take it; the window uses it only on a GPU): every quad, mesh and
// placeholder becomes triangles handed to SDL_RenderGeometry, gathered into
// one call while the texture, blend and clip stay the same. Design space is mapped
// onto the window's own pixels (exact fit), so edges and text are drawn at
// the size they are seen. Pictures are uploaded once per revision of their
// pixels and dropped when no frame has used them for a while.
#pragma once

#include <memory>

#include "engine/Renderer.h"

struct SDL_Renderer;

namespace engine::sdl {

// Null when the linked SDL cannot draw geometry (before 2.0.18).
std::unique_ptr<Renderer> createGeometryRenderer(SDL_Renderer* renderer);

}  // namespace engine::sdl
