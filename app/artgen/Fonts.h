// The game's bitmap fonts, drawn from TrueType faces: the font table
// (assets/art/fonts.txt) read into one recipe a font, and each recipe drawn
// into a glyph sheet and the text .fnt file that the engine's BitmapFont
// reads. A ".ttf" row names a face the game opens by a name of its own; it is
// copied there unchanged.
#pragma once

#include <string>
#include <vector>

#include "app/artgen/Raster.h"

namespace artgen {

struct FontRecipe {
    std::string name;  // "font-money-game.fnt", or "fonts/arial.ttf" for a copied face
    std::string face;  // a file name in the face folder
    int size = 0;
    Rgba fill;
    Rgba stroke;
    int strokeWidth = 0;  // 0: no outline
    bool copyOnly() const;
};

struct FontTable {
    std::vector<FontRecipe> fonts;
    std::vector<std::string> errors;  // "line N: why"
};

FontTable parseFontTable(const std::string& text);

// The code points every generated font holds.
std::vector<char32_t> fontCodePoints();

struct DrawnFont {
    std::string fnt;     // the .fnt text; empty when the face could not be opened
    Raster sheet{1, 1};  // the glyph sheet it names
    std::string sheetName;
    std::size_t glyphs = 0;
};

// "<stem>-glyphs.png" for "<stem>.fnt".
std::string glyphSheetNameFor(const std::string& fntName);

DrawnFont drawFont(const FontRecipe& recipe, const std::string& faceFolder);

struct FontReport {
    std::vector<std::string> written;
    std::vector<std::string> errors;
};

// Draws and writes every font of the table into `folder`.
FontReport generateFonts(const std::string& tableText, const std::string& faceFolder, const std::string& folder);

}  // namespace artgen
