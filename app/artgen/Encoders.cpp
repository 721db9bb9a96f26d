/*
 * Turns pixels and samples into complete PNG and WAV files held in strings. encodePng filters the
 * rows, deflates them as one block and wraps the result with chunk; encodeWav writes a fixed
 * header followed by the samples. The put helpers write numbers byte by byte, so the files do not
 * depend on the machine's byte order: PNG wants the high byte first, WAV the low one.
 */
#include "app/artgen/Encoders.h"

#include <zlib.h>

namespace artgen {

namespace {

void put32be(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void put32le(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift <= 24; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void put16le(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// The checksum covers type and data but not the length, so those two are joined in body first.
void chunk(std::string& out, const char type[4], const std::string& data) {
    put32be(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    put32be(out, static_cast<std::uint32_t>(
                     crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

std::string encodePng(const Raster& raster) {
    const std::size_t stride = std::size_t(raster.width()) * 4;
    const std::vector<std::uint8_t>& px = raster.pixels();
    std::vector<std::uint8_t> filtered;
    filtered.reserve((stride + 1) * raster.height());
    for (int y = 0; y < raster.height(); ++y) {
        filtered.push_back(2);  // "up": gradients and flat fills compress far better
        const std::uint8_t* row = &px[stride * y];
        // The first row has nothing above it and is filtered against zeros. Differences wrap to a
        // byte: 10 under 12 is stored as 254.
        const std::uint8_t* above = y > 0 ? &px[stride * (y - 1)] : nullptr;
        for (std::size_t i = 0; i < stride; ++i)
            filtered.push_back(static_cast<std::uint8_t>(row[i] - (above ? above[i] : 0)));
    }
    // Level 6: level 9 tripled the build's art step for files a tenth smaller.
    uLongf size = compressBound(static_cast<uLong>(filtered.size()));
    std::string deflated(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(deflated.data()), &size, filtered.data(),
                  static_cast<uLong>(filtered.size()), 6) != Z_OK)
        return {};
    deflated.resize(size);

    std::string header;
    put32be(header, static_cast<std::uint32_t>(raster.width()));
    put32be(header, static_cast<std::uint32_t>(raster.height()));
    // The explicit length is needed, as the text would otherwise end at its first zero byte.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace

    std::string out("\x89PNG\r\n\x1a\n", 8);
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", deflated);
    chunk(out, "IEND", {});
    return out;
}

std::string encodeWav(const std::vector<std::int16_t>& samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // The 36 counts what follows this field before the samples: 4 for WAVE, 24 for the format
    // block, 8 for the data heading.
    put32le(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32le(out, 16);
    put16le(out, 1);  // PCM
    put16le(out, 1);  // mono
    put32le(out, static_cast<std::uint32_t>(sampleRate));
    put32le(out, static_cast<std::uint32_t>(sampleRate) * 2);
    put16le(out, 2);
    put16le(out, 16);
    out += "data";
    put32le(out, dataBytes);
    for (std::int16_t s : samples) put16le(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace artgen
