/*
 * Turns the text of a font table into files in an output folder. generateFonts parses the rows
 * into recipes, copies the ".ttf" ones and sends the others through drawFont, which renders the
 * code points the face provides, crops them to their ink, packs the crops into one sheet and
 * writes the matching metrics as text. Errors are collected in the report instead of ending the
 * run, so a bad row or face leaves the others to be made. A glyph is tied to its place in the
 * sheet by its code point written in decimal, which is its frame name in the atlas.
 */
#include "app/artgen/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "app/artgen/Atlas.h"
#include "app/artgen/Encoders.h"
#include "app/artgen/Recipes.h"

namespace artgen {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

// TTF_Init counts its callers, so nested guards are harmless.
class TtfGuard {
public:
    // Remembers whether this call succeeded, so that the destructor balances a successful TTF_Init
    // and leaves the library's count alone after a failed one.
    TtfGuard() : ready_(TTF_Init() == 0) {}
    ~TtfGuard() {
        if (ready_) TTF_Quit();
    }
    // A copy would call TTF_Quit a second time for a single TTF_Init.
    TtfGuard(const TtfGuard&) = delete;
    TtfGuard& operator=(const TtfGuard&) = delete;
    bool ready() const { return ready_; }

private:
    bool ready_;
};

// The glyph's coverage, white on clear, as straight RGBA rows.
SurfacePtr renderCoverage(TTF_Font* font, char32_t cp) {
    // Drawing in white leaves the letter's shape in the alpha channel alone; paintCoverage
    // supplies the real colour later.
    SurfacePtr drawn(TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255}));
    if (!drawn) return nullptr;
    // RGBA32 is SDL's name for the byte order R, G, B, A on any machine, which lets paintCoverage
    // find alpha at byte 3 of a pixel.
    return SurfacePtr(SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

void paintCoverage(Raster& into, const SDL_Surface& coverage, int atX, int atY, const Rgba& colour) {
    const auto* rows = static_cast<const std::uint8_t*>(coverage.pixels);
    for (int y = 0; y < coverage.h; ++y)
        for (int x = 0; x < coverage.w; ++x) {
            // Rows are stepped by pitch and not by width times 4, because SDL may pad the end of a
            // row.
            const std::uint8_t alpha = rows[std::size_t(y) * coverage.pitch + std::size_t(x) * 4 + 3];
            if (alpha) into.blend(atX + x, atY + y, colour, static_cast<float>(alpha) / 255.f);
        }
}

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// The smallest box holding the pixels with any alpha. The bounds start inverted, so x1 is still -1
// when nothing was found and an empty box comes back; ink in columns 3 to 7 gives x 3 and width 7
// - 3 + 1 = 5.
Box inkBounds(const Raster& r) {
    int x0 = r.width(), y0 = r.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            if (r.at(x, y).a) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Raster crop(const Raster& r, const Box& b) {
    Raster out(b.w, b.h);
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) out.blend(x, y, r.at(b.x + x, b.y + y), 1.f);
    return out;
}

struct Glyph {
    char32_t id = 0;
    // Held by pointer so that the raster keeps its address when the vector of glyphs grows; the
    // atlas frames point straight at it.
    std::unique_ptr<Raster> ink;  // null for a letter with no ink (the space)
    int xOffset = 0, yOffset = 0, xAdvance = 0;
};

// The outline is drawn first and the letter over it, both from the line's
// top-left corner; the outline reaches `stroke` pixels past the letter on
// every side, so the line grows by twice that.
Glyph drawGlyph(TTF_Font* fill, TTF_Font* outline, const FontRecipe& recipe, char32_t cp) {
    Glyph g;
    g.id = cp;
    int advance = 0;
    TTF_GlyphMetrics32(fill, static_cast<Uint32>(cp), nullptr, nullptr, nullptr, nullptr, &advance);
    const int stroke = outline ? recipe.strokeWidth : 0;
    // The pen moves on by one stroke more than the plain letter needs. With an advance of 10 and a
    // stroke of 2 it moves 12.
    g.xAdvance = advance + stroke;
    SurfacePtr letter = renderCoverage(fill, cp);
    // A letter that cannot be rendered keeps its advance and goes on without ink, so it still
    // takes up room in a line.
    if (!letter) return g;
    SurfacePtr ring = outline ? renderCoverage(outline, cp) : nullptr;
    Raster canvas(ring ? ring->w : letter->w + 2 * stroke, ring ? ring->h : letter->h + 2 * stroke);
    if (ring) paintCoverage(canvas, *ring, 0, 0, recipe.stroke);
    paintCoverage(canvas, *letter, stroke, stroke, recipe.fill);
    const Box ink = inkBounds(canvas);
    if (ink.w == 0) return g;
    g.ink = std::make_unique<Raster>(crop(canvas, ink));
    // The canvas starts one stroke left of the pen, so that is taken off again: ink in canvas
    // column 0 with a stroke of 2 gives -2, and the letter's body stays at the pen. The vertical
    // offset needs no such shift, because fntText counts the stroke into the line height and base.
    g.xOffset = ink.x - stroke;
    g.yOffset = ink.y;
    return g;
}

std::string stemOf(const std::string& fileName) {
    const auto dot = fileName.find_last_of('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

std::string fntText(const FontRecipe& recipe, TTF_Font* fill, const std::vector<Glyph>& glyphs,
                    const PackedAtlas& atlas, const std::string& sheetName) {
    // Frames are looked up by name since the packer may return them in another order than the
    // glyphs. The pointers lead into the atlas argument and last as long as this call.
    std::map<std::string, const AtlasFrame*> placed;
    for (const AtlasFrame& f : atlas.frames) placed[f.name] = &f;
    const int stroke = recipe.strokeWidth;
    std::ostringstream out;
    out << "info face=\"" << stemOf(recipe.face) << "\" size=" << recipe.size << " bold=0 italic=0 charset=\"\""
        << " unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2 outline=" << stroke << "\n";
    // A face 30 high with an ascent of 24 and a stroke of 2 gives a line height of 34 and a base
    // of 26.
    out << "common lineHeight=" << TTF_FontHeight(fill) + 2 * stroke << " base=" << TTF_FontAscent(fill) + stroke
        << " scaleW=" << atlas.sheet.width() << " scaleH=" << atlas.sheet.height() << " pages=1 packed=0\n";
    out << "page id=0 file=\"" << sheetName << "\"\n";
    out << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs) {
        const auto it = placed.find(std::to_string(g.id));
        // A glyph without ink has no frame, so it is written with position and size 0 but with its
        // real advance.
        const AtlasFrame* f = it == placed.end() ? nullptr : it->second;
        out << "char id=" << static_cast<unsigned long>(g.id) << " x=" << (f ? f->x : 0) << " y=" << (f ? f->y : 0)
            << " width=" << (g.ink ? g.ink->width() : 0) << " height=" << (g.ink ? g.ink->height() : 0)
            << " xoffset=" << g.xOffset << " yoffset=" << g.yOffset << " xadvance=" << g.xAdvance
            << " page=0 chnl=15\n";
    }
    return out.str();
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    // The error code is dropped on purpose of flow: if the folder is missing, opening the file
    // fails and the stream reports it.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

bool FontRecipe::copyOnly() const {
    const std::string ext = ".ttf";
    // The name must be longer than the extension, so ".ttf" by itself does not count as a face to
    // copy.
    return name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

// A row that fails a check adds an error and is left out, and reading goes on with the next. Rows
// for copied faces are taken before the size and colour checks, so those fields are not examined.
FontTable parseFontTable(const std::string& text) {
    FontTable table;
    for (const TableRow& row : readTableRows(text, 6, table.errors)) {
        auto fail = [&](const char* why) { table.errors.push_back(row.error(why)); };
        const std::vector<std::string>& f = row.fields;
        FontRecipe r;
        r.name = f[0];
        r.face = f[1];
        if (r.copyOnly()) {
            table.fonts.push_back(r);
            continue;
        }
        const auto fill = parseColour(f[3]);
        // A dash stands for no outline. The width field must still read as 0 to 8 in such a row,
        // although it is then set to 0.
        const auto stroke = f[4] == "-" ? std::optional<Rgba>(Rgba{}) : parseColour(f[4]);
        if (std::sscanf(f[2].c_str(), "%d", &r.size) != 1 || r.size < 6 || r.size > 128) {
            fail("size is not a number of pixels from 6 to 128");
            continue;
        }
        if (!fill || !stroke || std::sscanf(f[5].c_str(), "%d", &r.strokeWidth) != 1 || r.strokeWidth < 0 ||
            r.strokeWidth > 8) {
            fail("fill, stroke or stroke width unreadable");
            continue;
        }
        if (f[4] == "-") r.strokeWidth = 0;
        r.fill = *fill;
        r.stroke = *stroke;
        table.fonts.push_back(r);
    }
    return table;
}

// The ranges hold 95, 224, 17 and 90 code points, 426 together. The control codes from 0x7f to
// 0x9f are left out.
std::vector<char32_t> fontCodePoints() {
    std::vector<char32_t> points;
    for (char32_t cp = 0x20; cp <= 0x7e; ++cp) points.push_back(cp);
    for (char32_t cp = 0xa0; cp <= 0x17f; ++cp) points.push_back(cp);
    // Vietnamese letters with two marks and the horned vowels.
    for (char32_t cp = 0x1a0; cp <= 0x1b0; ++cp) points.push_back(cp);
    for (char32_t cp = 0x1ea0; cp <= 0x1ef9; ++cp) points.push_back(cp);
    return points;
}

std::string glyphSheetNameFor(const std::string& fntName) {
    return stemOf(fntName) + "-glyphs.png";
}

DrawnFont drawFont(const FontRecipe& recipe, const std::string& faceFolder) {
    DrawnFont drawn;
    // Declared before the fonts so that it is destroyed after them: the fonts must be closed
    // before TTF_Quit.
    const TtfGuard ttf;
    if (!ttf.ready()) return drawn;
    const std::string path = (std::filesystem::path(faceFolder) / recipe.face).string();
    FontPtr fill(TTF_OpenFont(path.c_str(), recipe.size));
    // The outline is a setting of the font handle, so it gets a second handle on the same face;
    // the first keeps measuring and drawing the plain letter.
    FontPtr outline(recipe.strokeWidth > 0 ? TTF_OpenFont(path.c_str(), recipe.size) : nullptr);
    if (!fill || (recipe.strokeWidth > 0 && !outline)) return drawn;
    if (outline) TTF_SetFontOutline(outline.get(), recipe.strokeWidth);

    std::vector<Glyph> glyphs;
    for (char32_t cp : fontCodePoints())
        if (TTF_GlyphIsProvided32(fill.get(), static_cast<Uint32>(cp)))
            glyphs.push_back(drawGlyph(fill.get(), outline.get(), recipe, cp));
    // The frames borrow the glyphs' rasters, so the glyphs must outlive the packing.
    std::vector<AtlasFrame> frames;
    for (const Glyph& g : glyphs)
        if (g.ink) frames.push_back({std::to_string(g.id), g.ink.get()});
    const PackedAtlas atlas = packAtlas(std::move(frames));
    drawn.sheetName = glyphSheetNameFor(recipe.name);
    drawn.fnt = fntText(recipe, fill.get(), glyphs, atlas, drawn.sheetName);
    drawn.sheet = atlas.sheet;
    drawn.glyphs = glyphs.size();
    return drawn;
}

FontReport generateFonts(const std::string& tableText, const std::string& faceFolder, const std::string& folder) {
    FontReport report;
    const FontTable table = parseFontTable(tableText);
    report.errors = table.errors;
    const std::filesystem::path root(folder);
    for (const FontRecipe& recipe : table.fonts) {
        if (recipe.copyOnly()) {
            std::error_code ec;
            std::filesystem::create_directories((root / recipe.name).parent_path(), ec);
            // A successful copy clears the error code, so the check below judges the copy and not
            // the folder step before it.
            std::filesystem::copy_file(std::filesystem::path(faceFolder) / recipe.face, root / recipe.name,
                                       std::filesystem::copy_options::overwrite_existing, ec);
            if (ec) report.errors.push_back("cannot copy " + recipe.face + " to " + recipe.name);
            else report.written.push_back(recipe.name);
            continue;
        }
        const DrawnFont drawn = drawFont(recipe, faceFolder);
        if (drawn.fnt.empty()) {
            report.errors.push_back(recipe.name + ": cannot open " + recipe.face + " in " + faceFolder);
            continue;
        }
        const std::string png = encodePng(drawn.sheet);
        // The sheet is written before the text that names it, and a failure at either stops the
        // chain, so no new .fnt is written after its sheet failed.
        if (png.empty() || !writeFile(root / drawn.sheetName, png) || !writeFile(root / recipe.name, drawn.fnt)) {
            report.errors.push_back("cannot write " + recipe.name);
            continue;
        }
        report.written.push_back(drawn.sheetName);
        report.written.push_back(recipe.name);
    }
    return report;
}

}  // namespace artgen
