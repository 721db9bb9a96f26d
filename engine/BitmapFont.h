// A bitmap font read from the text form of a .fnt file: glyph rectangles on
// one or more page pictures, advances, line height and kerning pairs.
// Labels lay text out with it; the file is outside input, so every number is
// range-checked and a broken file yields no font rather than a crash.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

struct BitmapGlyph {
    char32_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;  // on the page, y down from its top
    int xOffset = 0, yOffset = 0;             // from the pen and the line top
    int xAdvance = 0;
    int page = 0;
};

class BitmapFont {
public:
    // Limits on what a file may declare; past them lines are ignored.
    static constexpr std::size_t kMaxGlyphs = 65536;
    static constexpr std::size_t kMaxKernings = 1 << 18;
    static constexpr std::size_t kMaxPages = 64;
    static constexpr int kMaxCoordinate = 16384;

    // Parses the text form; returns nothing when there is no usable
    // "common" line with a positive line height.
    static std::optional<BitmapFont> parse(std::string_view text);

    int size() const { return size_; }
    int lineHeight() const { return lineHeight_; }
    int base() const { return base_; }
    Size pageSize() const { return {static_cast<float>(scaleW_), static_cast<float>(scaleH_)}; }
    // Page picture file names, indexed by page id, relative to the .fnt file.
    const std::vector<std::string>& pages() const { return pages_; }

    const BitmapGlyph* glyph(char32_t id) const;
    int kerning(char32_t first, char32_t second) const;
    std::size_t glyphCount() const { return glyphs_.size(); }

private:
    void readLine(std::string_view tag, std::string_view rest);

    int size_ = 0;
    int lineHeight_ = 0;
    int base_ = 0;
    int scaleW_ = 0;
    int scaleH_ = 0;
    std::vector<std::string> pages_;
    std::unordered_map<char32_t, BitmapGlyph> glyphs_;
    std::unordered_map<std::uint64_t, int> kernings_;
};

}  // namespace engine
