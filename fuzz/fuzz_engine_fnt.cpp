// Bitmap font files come with the art, from outside the program: any bytes
// must parse to a font or to nothing, and laying text out with whatever
// font results must stay inside its buffers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/BitmapFont.h"
#include "engine/TextLayout.h"
#include "engine/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto font = engine::BitmapFont::parse(bytes);
    if (!font) return 0;
    const engine::BitmapFontMetrics metrics(*font);
    const std::u32string text = engine::utf8::decode(bytes.substr(0, 256));
    engine::layoutText(text, metrics, 120.f, engine::TextAlign::Center);
    return 0;
}
