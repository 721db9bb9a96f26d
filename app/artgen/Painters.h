// Drawing of one placeholder picture from its table entry. Each kind of the
// art table is one painter; the pictures aim to be told apart at a glance
// (a fish's colour and size, a button's label, a digit's shape), not to be
// pretty.
#pragma once

#include <string>

#include "app/artgen/Raster.h"
#include "app/artgen/Recipes.h"

namespace artgen {

bool isPictureKind(const std::string& kind);
// Whether the picture shows its label as text: the word a screen's reader
// sees on it. An arrow draws its label as its shape, and fish, fish icons and
// emotions do not draw theirs.
bool carriesWord(const Entry& entry);
// The text the picture's label puts on it: the label itself, but for a prize
// wheel only its prizes (its degrees are the sectors' shapes), none when the
// game writes them.
std::string drawnWord(const Entry& entry);
// What the picture is to a screen's layout: its kind, except where a kind
// only adds a mark to another (the money bar is a panel with a clock face).
std::string layoutKind(const Entry& entry);
// A raster of the entry's size; an unknown kind gives a plain labelled panel.
Raster paint(const Entry& entry);

}  // namespace artgen
