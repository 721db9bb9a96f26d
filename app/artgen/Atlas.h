// Packing pictures into one atlas sheet and writing its property list (the
// "frames" dictionary in format 2, with "metadata" naming the sheet), in the
// form the engine's sprite-frame cache reads.
#pragma once

#include <string>
#include <vector>

#include "app/artgen/Raster.h"

namespace artgen {

struct AtlasFrame {
    std::string name;
    const Raster* picture = nullptr;
    int x = 0, y = 0;  // placed by packAtlas
};

struct PackedAtlas {
    Raster sheet{1, 1};
    std::vector<AtlasFrame> frames;
};

// Skyline packing, tallest first (ties by name, so the result is repeatable).
PackedAtlas packAtlas(std::vector<AtlasFrame> frames);
std::string atlasPlist(const PackedAtlas& atlas, const std::string& sheetName);

}  // namespace artgen
