// The game's typed-text fields: every edit box of the lobby, the notices and
// the overlays is made here, so they share one font and one pair of colours.
// The field pictures are light, so the typed text is near-black and the
// placeholder a grey dark enough to read on them (both above 4.5 : 1 against
// the field). Callers add what differs: anchor, position, password input.
#pragma once

#include <string>

#include "engine/EditBox.h"

namespace kit {

constexpr const char* kFieldFont = "fonts/arial.ttf";
constexpr float kFieldFontSize = 20.f;
constexpr engine::Color3 kFieldTextColor{32, 32, 32};
constexpr engine::Color3 kFieldPlaceholderColor{96, 96, 96};

// An edit box of `size` on the nine-slice frame `frameName`, sensitive input
// (no word suggestions), return key "done".
engine::EditBox* createTextEntry(const engine::Size& size, const std::string& frameName,
                                 const std::string& placeholder, int maxLength);

}  // namespace kit
