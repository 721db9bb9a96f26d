/*
 * Creates autoreleased textures with distinct ids and replaces their pixels only when the data
 * fits the stated size.
 */
#include "engine/Texture.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
std::uint64_t nextTextureId() {
    // Atomic, so textures made on different threads still get different ids. The first id is 1.
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}
int nonNegative(int v) {
    return v < 0 ? 0 : v;
}
}  // namespace

Texture::Texture(const std::string& name, int pixelsWide, int pixelsHigh)
    : name_(name), pixelsWide_(nonNegative(pixelsWide)), pixelsHigh_(nonNegative(pixelsHigh)), id_(nextTextureId()) {}

Texture* Texture::create(const std::string& name, int pixelsWide, int pixelsHigh) {
    auto* texture = new Texture(name, pixelsWide, pixelsHigh);
    texture->autorelease();
    return texture;
}

Texture* Texture::createWithPixels(const std::string& name, int pixelsWide, int pixelsHigh,
                                   std::vector<std::uint8_t> rgba) {
    Texture* texture = create(name, pixelsWide, pixelsHigh);
    // If the data does not fit, the texture is still returned, with its size but no pixels.
    texture->setPixels(pixelsWide, pixelsHigh, std::move(rgba));
    return texture;
}

void Texture::setContentFraction(float s, float t) {
    maxS_ = std::clamp(s, 0.f, 1.f);
    maxT_ = std::clamp(t, 0.f, 1.f);
}

bool Texture::setPixels(int pixelsWide, int pixelsHigh, std::vector<std::uint8_t> rgba) {
    if (pixelsWide <= 0 || pixelsHigh <= 0) return false;
    // Both sides are widened before multiplying, since the product could overflow an int. A 2 by 3
    // picture needs exactly 24 bytes. A refusal leaves the old size, pixels and revision in place.
    if (rgba.size() != static_cast<std::size_t>(pixelsWide) * static_cast<std::size_t>(pixelsHigh) * 4u) return false;
    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    pixels_ = std::move(rgba);
    ++revision_;
    return true;
}

}  // namespace engine
