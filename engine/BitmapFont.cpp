/*
 * Reads the text form of a bitmap font and answers glyph and kerning lookups from hash maps. parse
 * cuts the text into lines and splits off the leading tag, readLine picks the members that tag
 * fills, and splitFields with toInt and toId turns the rest into checked values. Lines may come in
 * any order, and below the size limits a later one replaces an earlier one for the same id or
 * pair.
 */
#include "engine/BitmapFont.h"

#include <algorithm>
#include <charconv>

namespace engine {
namespace {

// Both views point into the text given to parse, so what must outlast it is copied, as the page
// names are.
struct Field {
    std::string_view key;
    std::string_view value;
};

// Carriage return counts as space so that files with CRLF line ends parse alike; parse has already
// cut at the line feed.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits `key=value key2="quoted value"` pairs; a pair without '=' is skipped.
std::vector<Field> splitFields(std::string_view rest) {
    std::vector<Field> fields;
    std::size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && isSpace(rest[i])) ++i;
        const std::size_t keyStart = i;
        while (i < rest.size() && !isSpace(rest[i]) && rest[i] != '=') ++i;
        const std::string_view key = rest.substr(keyStart, i - keyStart);
        // A bare word is dropped here; i has moved past it, so the loop still advances.
        if (i >= rest.size() || rest[i] != '=') continue;
        ++i;
        std::string_view value;
        if (i < rest.size() && rest[i] == '"') {
            // A quoted value may hold spaces. Without a closing quote it runs to the end of the
            // line, and i then lands past the end, which ends the loop.
            const std::size_t close = rest.find('"', i + 1);
            const std::size_t end = close == std::string_view::npos ? rest.size() : close;
            value = rest.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            const std::size_t start = i;
            while (i < rest.size() && !isSpace(rest[i])) ++i;
            value = rest.substr(start, i - start);
        }
        if (!key.empty()) fields.push_back({key, value});
    }
    return fields;
}

// Reads a decimal integer clamped to [lo, hi]; garbage reads as 0.
int toInt(std::string_view s, int lo, int hi) {
    // Parsing into a wider type lets a value too big for int be clamped: with hi 16384, 5000000000
    // gives 16384. A number too big even for long long reads as 0, and 12abc reads as 12.
    long long v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc()) return 0;
    return static_cast<int>(std::clamp<long long>(v, lo, hi));
}

// Reads an identifier; anything outside [0, hi] is -1 (skipped), not clamped.
int toId(std::string_view s, int hi) {
    long long v = -1;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc() || v < 0 || v > hi) return -1;
    return static_cast<int>(v);
}

// The first code fills the upper 32 bits, so (65, 86) and (86, 65) get different keys.
std::uint64_t pairKey(char32_t a, char32_t b) {
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

constexpr int kMaxCode = 0x10FFFF;

}  // namespace

std::optional<BitmapFont> BitmapFont::parse(std::string_view text) {
    BitmapFont font;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        std::size_t i = 0;
        while (i < line.size() && isSpace(line[i])) ++i;
        std::size_t tagEnd = i;
        while (tagEnd < line.size() && !isSpace(line[tagEnd])) ++tagEnd;
        font.readLine(line.substr(i, tagEnd - i), line.substr(tagEnd));
    }
    // Missing pages or glyphs do not fail the parse; the line height alone decides.
    if (font.lineHeight_ <= 0) return std::nullopt;
    return font;
}

void BitmapFont::readLine(std::string_view tag, std::string_view rest) {
    const int kC = kMaxCoordinate;
    if (tag == "info") {
        // The sign is dropped: a size of -32 reads as 32.
        for (const Field& f : splitFields(rest))
            if (f.key == "size") size_ = std::abs(toInt(f.value, -kC, kC));
    } else if (tag == "common") {
        for (const Field& f : splitFields(rest)) {
            if (f.key == "lineHeight") lineHeight_ = toInt(f.value, 0, kC);
            if (f.key == "base") base_ = toInt(f.value, 0, kC);
            if (f.key == "scaleW") scaleW_ = toInt(f.value, 0, kC);
            if (f.key == "scaleH") scaleH_ = toInt(f.value, 0, kC);
        }
    } else if (tag == "page") {
        int id = -1;
        std::string_view file;
        for (const Field& f : splitFields(rest)) {
            if (f.key == "id") id = toId(f.value, static_cast<int>(kMaxPages) - 1);
            if (f.key == "file") file = f.value;
        }
        if (id < 0) return;
        // Ids may arrive out of order: id 2 on an empty list makes three entries, with 0 and 1
        // left as empty names until their lines come.
        if (pages_.size() <= static_cast<std::size_t>(id)) pages_.resize(static_cast<std::size_t>(id) + 1);
        pages_[static_cast<std::size_t>(id)] = std::string(file);
    } else if (tag == "char") {
        // A full table also turns away a line that would replace an existing glyph, because the
        // count is tested before the id is known.
        if (glyphs_.size() >= kMaxGlyphs) return;
        BitmapGlyph g;
        int id = -1;
        for (const Field& f : splitFields(rest)) {
            if (f.key == "id")
                id = toId(f.value, kMaxCode);
            else if (f.key == "x")
                g.x = toInt(f.value, 0, kC);
            else if (f.key == "y")
                g.y = toInt(f.value, 0, kC);
            else if (f.key == "width")
                g.width = toInt(f.value, 0, kC);
            else if (f.key == "height")
                g.height = toInt(f.value, 0, kC);
            else if (f.key == "xoffset")
                g.xOffset = toInt(f.value, -kC, kC);
            else if (f.key == "yoffset")
                g.yOffset = toInt(f.value, -kC, kC);
            else if (f.key == "xadvance")
                g.xAdvance = toInt(f.value, -kC, kC);
            else if (f.key == "page")
                g.page = toInt(f.value, 0, static_cast<int>(kMaxPages) - 1);
        }
        if (id < 0) return;
        g.id = static_cast<char32_t>(id);
        glyphs_[g.id] = g;
    } else if (tag == "kerning") {
        if (kernings_.size() >= kMaxKernings) return;
        int first = -1, second = -1, amount = 0;
        for (const Field& f : splitFields(rest)) {
            if (f.key == "first") first = toId(f.value, kMaxCode);
            if (f.key == "second") second = toId(f.value, kMaxCode);
            if (f.key == "amount") amount = toInt(f.value, -kC, kC);
        }
        if (first < 0 || second < 0) return;
        kernings_[pairKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] = amount;
    }
    // Unknown tags ("chars", "kernings" counts and the like) are skipped.
}

// Returns null for a code without a stored glyph. The pointer leads into this font's own map, so
// it must not be used after the font is gone.
const BitmapGlyph* BitmapFont::glyph(char32_t id) const {
    const auto it = glyphs_.find(id);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(char32_t first, char32_t second) const {
    if (kernings_.empty()) return 0;
    const auto it = kernings_.find(pairKey(first, second));
    return it == kernings_.end() ? 0 : it->second;
}

}  // namespace engine
