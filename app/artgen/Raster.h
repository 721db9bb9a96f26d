// A small RGBA raster for the placeholder art: anti-aliased shapes measured by
// their distance to the edge, vertical gradients, and text in a built-in
// 5 x 7 pixel font. Deliberately independent of the engine, so that the art
// tool builds and runs even where the engine does not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Hue in degrees, saturation and value in [0, 1].
Rgba fromHsv(float hue, float saturation, float value, std::uint8_t alpha = 255);
// Mixes towards another colour by t in [0, 1]; alpha is mixed too.
Rgba mix(const Rgba& a, const Rgba& b, float t);
Rgba shade(const Rgba& c, float factor);  // factor > 1 lightens, < 1 darkens
Rgba withAlpha(const Rgba& c, std::uint8_t alpha);

struct Vec {
    float x = 0.f, y = 0.f;
};

class Raster {
public:
    Raster(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Straight RGBA, top row first.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    Rgba at(int x, int y) const;
    void blend(int x, int y, const Rgba& c, float coverage);

    // Coordinates in pixels, y down, centres of pixels at half units.
    void fillRect(float x, float y, float w, float h, const Rgba& c);
    void fillRoundRect(float x, float y, float w, float h, float radius, const Rgba& c);
    void strokeRoundRect(float x, float y, float w, float h, float radius, float thickness, const Rgba& c);
    void fillEllipse(float cx, float cy, float rx, float ry, const Rgba& c);
    void strokeEllipse(float cx, float cy, float rx, float ry, float thickness, const Rgba& c);
    void fillPolygon(const std::vector<Vec>& points, const Rgba& c);
    // A line with round ends.
    void line(Vec a, Vec b, float thickness, const Rgba& c);
    void verticalGradient(float y0, float y1, const Rgba& top, const Rgba& bottom);

    // Text in the built-in font (letters are drawn upper case; characters
    // outside it are skipped), each font pixel `scale` pixels wide.
    static float textWidth(const std::string& text, int scale);
    static float textHeight(int scale) { return 7.f * static_cast<float>(scale); }
    void text(const std::string& text, float x, float y, int scale, const Rgba& c);
    // Centred on (cx, cy), with a one-font-pixel dark outline for contrast.
    void textCentred(const std::string& text, float cx, float cy, int scale, const Rgba& c, bool outline = true);
    // The largest scale (at least 1) at which the text fits the box.
    static int fitScale(const std::string& text, float maxWidth, float maxHeight);

private:
    template <class Coverage>
    void fillArea(float x0, float y0, float x1, float y1, const Rgba& c, Coverage coverage);

    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace artgen
