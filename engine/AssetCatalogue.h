// Where every picture's size comes from: the PNG (or JPEG) header of the file
// when it exists under a search path, otherwise the placeholder manifest
// (assets/manifest/*.txt, every file of the folder in every search path).
// The manifest also sizes sprite-frame names, so that a frame resolves to a
// placeholder of the right size when its atlas is absent. Used by the
// texture and frame caches; the first query loads the manifests.
//
// Manifest line format: `<name> <width> <height>`; the name is everything
// before the last two numbers and may contain spaces. Blank lines and lines
// starting with '#' are skipped, as are lines whose numbers do not parse.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/Geometry.h"

namespace engine {

class AssetCatalogue {
public:
    static AssetCatalogue& instance();

    // The one limit on a decoded picture's side. It is checked in the file's
    // header before any decoder runs: a small file can declare a picture
    // whose pixels would not fit in memory.
    static constexpr int kMaxImageSide = 8192;

    // The picture size of an image file (from its PNG) or manifest name.
    std::optional<Size> pictureSize(const std::string& name);
    std::optional<Size> manifestSize(const std::string& name);

    // Reads one manifest text; later entries replace earlier ones.
    void addManifestText(const std::string& text);
    // Forgets the manifests (and the missing-name reports); the next query
    // reads them again from the current search paths.
    void reload();

    // Prints "missing picture: <name>" once per name.
    void reportMissing(const std::string& name);

    // The size in a PNG file's IHDR header, or nothing when the bytes are not
    // a PNG or a side is zero or above kMaxImageSide.
    static std::optional<Size> readPngSize(const std::string& bytes);
    // The size in a JPEG's frame header, found within the given bytes, with
    // the same limits.
    static std::optional<Size> readJpegSize(const std::string& bytes);
    // The size a PNG or JPEG file declares, read from its first bytes only;
    // nothing when it is neither, or too large to decode.
    static std::optional<Size> readFileHeaderSize(const std::string& path);

private:
    AssetCatalogue() = default;
    void ensureLoaded();

    bool loaded_ = false;
    std::unordered_map<std::string, Size> manifest_;
    std::unordered_set<std::string> reported_;
};

}  // namespace engine
