// Small builders the table's files share: bar-type progress nodes around a
// picture, sprites that play numbered frames, frame-animation actions, and
// dimming layers that swallow touches, the sea-maiden wheel's prizes.
#pragma once

#include <string>

#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

namespace table {

engine::ProgressTimer* progressOf(engine::Sprite* picture, const engine::Point& midpoint,
                                  const engine::Point& changeRate, float percent);

// Frames pattern(first) .. pattern(last), or counting down when last < first.
engine::TimedAction* playFrames(const std::string& pattern, int first, int last, float seconds);
// A sprite showing pattern(first) and playing the frames for ever.
engine::Sprite* animatedSprite(const std::string& pattern, int first, int last, float seconds);

// A colour layer of the given opacity over the whole screen; hidden.
engine::ColorLayer* dimLayer(std::uint8_t opacity);

// Swallows every touch on the node while it is visible (a box's back).
void swallowTouches(engine::Node* node);

// Makes the layer the hidden dimmed screen of a box: one box at a time, it
// takes every touch around the box while it shows, so that no control under
// it opens another box, and the pictures on it need take none.
[[nodiscard]] bool initBoxLayer(engine::ColorLayer& layer, std::uint8_t opacity);

// A line of the offline boxes' font, its left end (or its middle) at the point.
engine::Label* boxText(const std::string& value, const engine::Point& at,
                       engine::TextAlign align = engine::TextAlign::Left);

// Writes each sector's prize on the wheel, at the middle of the sector,
// running along its radius, so that it turns with the wheel and the prize
// that stops under the pointer at the top is the one paid.
void addWheelPrizes(engine::Sprite* wheel);

}  // namespace table
