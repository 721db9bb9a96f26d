// The 24 animated chat emotions: pictures "<prefix>_<n> (<frame>).png", n from
// 1 to 24. The chat box and the seat bubbles play them.
#pragma once

#include <string>

#include "engine/Action.h"

namespace overlays {

constexpr int kEmotionCount = 24;
constexpr float kEmotionFrameSeconds = 0.1f;

// Frames of emotion index 0..23; 0 outside.
int emotionFrames(int index);
bool isEmotion(int index);
// A prefix from the server becomes part of a file name: letters only.
bool isEmotionPrefix(const std::string& prefix);
std::string emotionPicture(const std::string& prefix, int index, int frame);
// The emotion's frames, 0.1 s each, for ever.
engine::Action* emotionAnimation(const std::string& prefix, int index);

}  // namespace overlays
