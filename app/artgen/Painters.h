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
// A raster of the entry's size; an unknown kind gives a plain labelled panel.
Raster paint(const Entry& entry);

}  // namespace artgen
