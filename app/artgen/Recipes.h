// The art table (assets/art/recipes.txt) read and expanded into one entry per
// file: numbered families become one entry a number, the fish rows one entry
// a swim or death frame of assets/data/fish-types.txt. The art tool draws the
// entries; the tests compare them with the files written and the manifest.
#pragma once

#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "app/artgen/Raster.h"

namespace artgen {

struct FishType {
    int type = 0;
    int value = 0;
    int swimFrames = 0;
    int deathFrames = 0;
};

struct Entry {
    std::string name;
    int width = 0;   // sounds: length in milliseconds
    int height = 0;  // sounds: pitch in hertz
    std::string kind;
    Rgba colour;
    std::string label;
    std::string atlas;  // empty: a file only
    bool sound = false;
    // The numbers the name's ranges took, first range first.
    std::vector<int> numbers;
    // Position in the last range (0-based) and its length: animation phase.
    int frame = 0;
    int frameCount = 1;
    // Fish only: the type's row, and whether this frame belongs to the death.
    FishType fish;
    bool dying = false;
    // The colour of each fish type (type 1 first), for pictures that show the
    // fish (the diary page); fish icons take their type's colour.
    std::vector<Rgba> fishColours;
};

// Picture sizes by name, from the placeholder manifest (assets/manifest).
using SizeList = std::map<std::string, std::pair<int, int>>;

struct Table {
    std::vector<Entry> entries;
    std::vector<std::string> errors;  // "line N: why", for rows that were skipped
};

// One fish row per line: type value swim_frames death_frames speed.
std::vector<FishType> parseFishTypes(const std::string& text);

// The picture size of a fish of that value: the more it pays, the larger.
void fishSize(int value, int& width, int& height);

// Reads manifest texts in the order given, a later entry replacing an
// earlier one: "<name> <width> <height>", the name being everything before
// the last two numbers; '#' lines, blank lines and unreadable lines skipped.
SizeList parseManifests(const std::vector<std::string>& texts);

// A picture the manifest lists takes the manifest's size, so that the art and
// the screens' placeholder layout never disagree; the table's own size
// serves the names the manifest does not list.
Table parseRecipes(const std::string& text, const std::vector<FishType>& fish, const SizeList& manifest = {});

// A row of a '|' table (the art and font tables): its line number and its
// fields, trimmed of blanks. Blank lines and '#' lines are no rows; a row
// with another number of fields than `fieldCount` is left out with an error.
struct TableRow {
    int line = 0;
    std::vector<std::string> fields;
    // "line N: why", as the tables' error lists hold them.
    std::string error(const char* why) const { return "line " + std::to_string(line) + ": " + why; }
};
std::vector<TableRow> readTableRows(const std::string& text, std::size_t fieldCount, std::vector<std::string>& errors);

// "#rrggbb"; nothing when the text is not one.
std::optional<Rgba> parseColour(const std::string& text);

}  // namespace artgen
