/*
 * Finds out how large a picture is without decoding it. pictureSize() first reads the PNG or JPEG
 * header of the file on disk and falls back to the manifest, a map from name to size that
 * manifestSize() fills from text files when first needed. Header and manifest parsing both refuse
 * sides above kMaxImageSide. Apart from that, reportMissing() prints the names of pictures that
 * were not found, and reload() forgets both the map and those names.
 */
#include "engine/AssetCatalogue.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/Files.h"

namespace engine {

namespace {

constexpr auto kMaxSide = static_cast<std::uint32_t>(AssetCatalogue::kMaxImageSide);

bool sidesFit(std::uint32_t w, std::uint32_t h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide;
}

// The caller must guarantee four bytes from `at`. The unsigned cast stops a byte such as 0x80 from
// sign-extending into the upper bits: 00 00 02 80 gives 2 * 256 + 128 = 640.
std::uint32_t readBigEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

std::string trim(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    const auto end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

bool parseSide(const std::string& token, float& out) {
    if (token.empty()) return false;
    char* end = nullptr;
    const float v = std::strtof(token.c_str(), &end);
    // The whole token must be a number, so 12px fails; the negated comparison also turns away NaN,
    // and the upper limit turns away infinity.
    if (end != token.c_str() + token.size() || !(v >= 0.f) || v > static_cast<float>(kMaxSide)) return false;
    out = v;
    return true;
}

// Splits off the last whitespace-separated token.
bool popLastToken(std::string& line, std::string& token) {
    line = trim(line);
    const auto space = line.find_last_of(" \t");
    if (space == std::string::npos) return false;
    token = line.substr(space + 1);
    line = line.substr(0, space);
    return true;
}

}  // namespace

AssetCatalogue& AssetCatalogue::instance() {
    static AssetCatalogue catalogue;
    return catalogue;
}

std::optional<Size> AssetCatalogue::readPngSize(const std::string& bytes) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature 8, chunk length 4, chunk type 4, then width at 16 and height at 20 make 24 bytes.
    if (bytes.size() < 24) return std::nullopt;
    for (std::size_t i = 0; i < 8; ++i) {
        if (static_cast<unsigned char>(bytes[i]) != kSignature[i]) return std::nullopt;
    }
    if (bytes.compare(12, 4, "IHDR") != 0) return std::nullopt;
    const std::uint32_t w = readBigEndian32(bytes, 16);
    const std::uint32_t h = readBigEndian32(bytes, 20);
    if (!sidesFit(w, h)) return std::nullopt;
    return Size(static_cast<float>(w), static_cast<float>(h));
}

std::optional<Size> AssetCatalogue::readJpegSize(const std::string& bytes) {
    auto byte = [&bytes](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    if (bytes.size() < 4 || byte(0) != 0xff || byte(1) != 0xd8) return std::nullopt;
    std::size_t at = 2;
    // Walk the marker segments up to the frame header; every length is
    // checked against the bytes before it is used.
    while (at + 4 <= bytes.size()) {
        if (byte(at) != 0xff) return std::nullopt;
        const unsigned marker = byte(at + 1);
        if (marker == 0xff) {
            ++at;  // fill byte
            continue;
        }
        const std::size_t length = (static_cast<std::size_t>(byte(at + 2)) << 8) | byte(at + 3);
        if (length < 2) return std::nullopt;
        // Markers C0 to CF start a frame, except C4, C8 and CC, which have other uses in JPEG.
        const bool frameHeader = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frameHeader) {
            // The length covers itself, the precision byte and both sides, 2 + 1 + 2 + 2 = 7; the
            // marker adds 2, hence 9. Height is stored before width.
            if (at + 9 > bytes.size() || length < 7) return std::nullopt;
            const std::uint32_t h = (static_cast<std::uint32_t>(byte(at + 5)) << 8) | byte(at + 6);
            const std::uint32_t w = (static_cast<std::uint32_t>(byte(at + 7)) << 8) | byte(at + 8);
            if (!sidesFit(w, h)) return std::nullopt;
            return Size(static_cast<float>(w), static_cast<float>(h));
        }
        // The length leaves out the two marker bytes: a segment at 2 with length 16 puts the next
        // one at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<Size> AssetCatalogue::readFileHeaderSize(const std::string& path) {
    // Only the header is needed. A JPEG's frame header follows its metadata
    // segments, which rarely exceed this.
    constexpr std::size_t kHeaderBytes = 64 * 1024;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string head(kHeaderBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Cut to what was read, or the zero padding after a short file would pass for its content.
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (auto size = readPngSize(head)) return size;
    return readJpegSize(head);
}

std::optional<Size> AssetCatalogue::pictureSize(const std::string& name) {
    const std::string path = Files::instance().fullPathForFilename(name);
    if (!path.empty()) {
        if (auto size = readFileHeaderSize(path)) return size;
    }
    return manifestSize(name);
}

std::optional<Size> AssetCatalogue::manifestSize(const std::string& name) {
    ensureLoaded();
    const auto it = manifest_.find(name);
    if (it == manifest_.end()) return std::nullopt;
    return it->second;
}

void AssetCatalogue::addManifestText(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        std::string heightText, widthText;
        Size size;
        // Sides are taken from the end so that names may hold spaces: "ui/big button.png 128 64"
        // gives height 64, then width 128, and leaves the name.
        if (!popLastToken(line, heightText) || !popLastToken(line, widthText)) continue;
        if (!parseSide(widthText, size.width) || !parseSide(heightText, size.height)) continue;
        const std::string name = trim(line);
        if (!name.empty()) manifest_[name] = size;
    }
}

// Entries given directly to addManifestText() are lost too; the folders are read again at the next
// manifestSize().
void AssetCatalogue::reload() {
    loaded_ = false;
    manifest_.clear();
    reported_.clear();
}

void AssetCatalogue::ensureLoaded() {
    if (loaded_) return;
    // Set before reading, so absent folders are not looked for again until reload(). For a name
    // listed twice, the entry read last wins.
    loaded_ = true;
    for (const auto& dir : Files::instance().searchPaths()) {
        const std::string folder = dir + "manifest/";
        for (const auto& file : Files::listFiles(folder)) {
            if (file.size() < 4 || file.compare(file.size() - 4, 4, ".txt") != 0) continue;
            if (auto text = Files::readFile(folder + file)) addManifestText(*text);
        }
    }
}

void AssetCatalogue::reportMissing(const std::string& name) {
    // insert() tells whether the name is new, so repeated requests for one missing picture print a
    // single line.
    if (!reported_.insert(name).second) return;
    std::printf("missing picture: %s\n", name.c_str());
    std::fflush(stdout);
}

}  // namespace engine
