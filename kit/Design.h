// The few numbers every part of the kit lays out against: the 800 x 480
// design screen and the shade that dims it behind toasts, boxes and the
// loading overlay.
#pragma once

#include "engine/Geometry.h"

namespace kit {

constexpr float kScreenWidth = 800.f;
constexpr float kScreenHeight = 480.f;
constexpr engine::Color4 kDimShade{0, 0, 0, 200};

}  // namespace kit
