// Fitting a label into the room a layout gives it: where a screen places a
// text at a fixed point, a long name, a price or a sentence that would run
// over its neighbour or out of its frame is scaled down to fit instead
// (never up). Screens, rows and boxes call it after each setString.
#pragma once

#include "engine/Geometry.h"
#include "engine/Label.h"

namespace kit {

// Scales `label` uniformly to at most `room` (its scale otherwise `preferred`).
void fitLabel(engine::Label* label, const engine::Size& room, float preferred = 1.f);
// The same for a width alone.
void fitLabelWidth(engine::Label* label, float width, float preferred = 1.f);

}  // namespace kit
