// A picture that sprites show: its pixel size, the part of it that holds the
// picture (textures padded to a larger size), the file it came from and,
// when a decoding backend is installed, its RGBA pixels. Without pixels a
// texture still has its size, so layout works headless; renderers draw such
// a texture as a placeholder. Made by the TextureCache or by code that draws
// into pixels of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Texture : public Ref {
public:
    // Autoreleased textures without pixels; `name` is the file or frame name.
    static Texture* create(const std::string& name, int pixelsWide, int pixelsHigh);
    static Texture* createWithPixels(const std::string& name, int pixelsWide, int pixelsHigh,
                                     std::vector<std::uint8_t> rgba);

    const std::string& name() const { return name_; }
    // The file it was read from; empty for placeholders and drawn textures.
    const std::string& path() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    int pixelsWide() const { return pixelsWide_; }
    int pixelsHigh() const { return pixelsHigh_; }
    // The fraction of the texture (0..1 in each direction, from the top-left)
    // that holds the picture.
    float maxS() const { return maxS_; }
    float maxT() const { return maxT_; }
    void setContentFraction(float s, float t);
    // The picture's size in design units (one unit per pixel).
    Size contentSize() const { return {pixelsWide_ * maxS_, pixelsHigh_ * maxT_}; }

    bool hasPixels() const { return !pixels_.empty(); }
    // RGBA, 4 bytes a pixel, rows from the top.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Ignored unless the data holds exactly pixelsWide * pixelsHigh * 4 bytes.
    bool setPixels(int pixelsWide, int pixelsHigh, std::vector<std::uint8_t> rgba);

    // Unique per texture, for renderers that keep their own copy.
    std::uint64_t id() const { return id_; }
    // Grows whenever the pixels change, so that a renderer knows to upload.
    std::uint64_t revision() const { return revision_; }

private:
    Texture(const std::string& name, int pixelsWide, int pixelsHigh);

    std::string name_;
    std::string path_;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    float maxS_ = 1.f;
    float maxT_ = 1.f;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t id_;
    std::uint64_t revision_ = 0;
};

}  // namespace engine
