/*
 * Arranges pictures on one sheet and describes the result as property-list XML. packAtlas picks a
 * sheet width, places the frames one by one against a skyline, the line of first free rows across
 * the sheet, then copies the pictures over. atlasPlist turns the finished atlas into text, so it
 * needs the positions packAtlas stored. The pictures are reached through plain pointers and must
 * outlive both calls.
 */
#include "app/artgen/Atlas.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

constexpr int kPadding = 2;  // keeps filtering from bleeding between frames

// Quotes stay as they are because the result goes between tags, not into attributes.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

}  // namespace

PackedAtlas packAtlas(std::vector<AtlasFrame> frames) {
    std::sort(frames.begin(), frames.end(), [](const AtlasFrame& a, const AtlasFrame& b) {
        if (a.picture->height() != b.picture->height()) return a.picture->height() > b.picture->height();
        return a.name < b.name;
    });
    long area = 0;
    int widest = 1;
    for (const AtlasFrame& f : frames) {
        area += long(f.picture->width() + kPadding) * (f.picture->height() + kPadding);
        widest = std::max(widest, f.picture->width() + kPadding);
    }
    // The width doubles until a square sheet would hold the area plus a quarter for gaps and the
    // widest picture fits, up to 4096. An area of 60000 asks for 75000; 256 squared is 65536, so
    // the width becomes 512.
    int sheetWidth = 256;
    while (sheetWidth < 4096 && (long(sheetWidth) * sheetWidth < area * 5 / 4 || sheetWidth < widest)) sheetWidth *= 2;

    // Skyline packing: each picture goes where its top edge ends lowest, so
    // that small pictures fill the room beside tall ones.
    struct Segment {
        int x, y, width;
    };
    // Segments run left to right without gaps, and y is the first free row in their columns.
    std::vector<Segment> skyline{{0, 0, sheetWidth}};
    int sheetHeight = 1;
    for (AtlasFrame& f : frames) {
        const int w = f.picture->width() + kPadding, h = f.picture->height() + kPadding;
        std::size_t best = skyline.size();
        int bestY = 0;
        // A picture's right padding may hang over the edge: with a sheet width of 256, a picture
        // 56 wide takes 58 and may start at 200, its own pixels ending at 256.
        for (std::size_t i = 0; i < skyline.size() && skyline[i].x + w <= sheetWidth + kPadding; ++i) {
            int y = 0;
            for (std::size_t j = i, covered = 0; covered < std::size_t(w) && j < skyline.size(); ++j) {
                y = std::max(y, skyline[j].y);
                covered += std::size_t(skyline[j].width);
            }
            // Strictly lower, so the leftmost of equal places wins.
            if (best == skyline.size() || y < bestY) best = i, bestY = y;
        }
        f.x = skyline[best].x;
        f.y = bestY;
        sheetHeight = std::max(sheetHeight, bestY + f.picture->height());
        // The new step replaces whatever it covers.
        std::vector<Segment> next(skyline.begin(), skyline.begin() + static_cast<std::ptrdiff_t>(best));
        next.push_back({f.x, bestY + h, w});
        // Segments wholly under the picture vanish, and one partly under it keeps its right
        // remainder: width 256 at x 0 under a w of 66 leaves 190 from x 66.
        for (std::size_t j = best; j < skyline.size(); ++j) {
            const int end = skyline[j].x + skyline[j].width;
            if (end <= f.x + w) continue;
            const int start = std::max(skyline[j].x, f.x + w);
            next.push_back({start, skyline[j].y, end - start});
        }
        skyline.clear();
        // Neighbours of equal height are joined to keep the list short.
        for (const Segment& seg : next) {
            if (!skyline.empty() && skyline.back().y == seg.y) skyline.back().width += seg.width;
            else skyline.push_back(seg);
        }
    }
    PackedAtlas atlas;
    atlas.sheet = Raster(sheetWidth, sheetHeight);
    for (const AtlasFrame& f : frames)
        for (int py = 0; py < f.picture->height(); ++py)
            for (int px = 0; px < f.picture->width(); ++px) atlas.sheet.blend(f.x + px, f.y + py, f.picture->at(px, py), 1.f);
    std::sort(frames.begin(), frames.end(), [](const AtlasFrame& a, const AtlasFrame& b) { return a.name < b.name; });
    atlas.frames = std::move(frames);
    return atlas;
}

std::string atlasPlist(const PackedAtlas& atlas, const std::string& sheetName) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (const AtlasFrame& f : atlas.frames) {
        const std::string w = std::to_string(f.picture->width()), h = std::to_string(f.picture->height());
        out += "    <key>" + escapeXml(f.name) + "</key>\n    <dict>\n";
        out += "      <key>frame</key><string>{{" + std::to_string(f.x) + "," + std::to_string(f.y) + "},{" + w + "," +
               h + "}}</string>\n";
        // Pictures are not trimmed, so the offset is zero and the source size equals the frame
        // size.
        out += "      <key>offset</key><string>{0,0}</string>\n";
        out += "      <key>rotated</key><false/>\n";
        out += "      <key>sourceColorRect</key><string>{{0,0},{" + w + "," + h + "}}</string>\n";
        out += "      <key>sourceSize</key><string>{" + w + "," + h + "}</string>\n";
        out += "    </dict>\n";
    }
    out += "  </dict>\n  <key>metadata</key>\n  <dict>\n";
    out += "    <key>format</key><integer>2</integer>\n";
    out += "    <key>size</key><string>{" + std::to_string(atlas.sheet.width()) + "," +
           std::to_string(atlas.sheet.height()) + "}</string>\n";
    out += "    <key>textureFileName</key><string>" + escapeXml(sheetName) + "</string>\n";
    out += "  </dict>\n</dict>\n</plist>\n";
    return out;
}

}  // namespace artgen
