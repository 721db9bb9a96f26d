// The seam through which a platform backend gives the headless core what it
// cannot do alone: decoding pictures into pixels, writing PNG files, and
// TrueType faces. The window library installs one; without it pictures have
// their PNG size only, snapshots cannot be written, and TrueType labels
// measure with the fixed metric.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/PixelCanvas.h"
#include "engine/TextLayout.h"

namespace engine {

// A TrueType font opened at one size. Glyph pictures are white with the
// coverage in alpha, one line high and one advance wide, so that the label
// can tint them and place them at its own pen positions.
class TrueTypeFace : public FontMetrics {
public:
    // Null when the face has no such glyph. The picture stays valid as long
    // as the face does.
    virtual const Image* glyph(char32_t cp) = 0;
};

class MediaBackend {
public:
    virtual ~MediaBackend() = default;
    virtual std::optional<Image> decodeImage(const std::string& path) = 0;
    virtual bool writePng(const Image& image, const std::string& path) = 0;
    // The backend keeps the faces it opened; null when the file cannot be read.
    virtual TrueTypeFace* face(const std::string& path, float pointSize) = 0;
    // The face drawn for labels whose font file is missing; they still
    // measure with the fixed metric, and their glyphs are stretched to it.
    virtual TrueTypeFace* fallbackFace(float pointSize) = 0;
};

// Null until a backend is installed. Installing replaces (and destroys)
// the previous one; passing null removes it.
MediaBackend* mediaBackend();
void installMediaBackend(std::unique_ptr<MediaBackend> backend);

}  // namespace engine
