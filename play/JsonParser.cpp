/*
 * Loads one outline document and turns its vertices into points on a node's box. parseJsonFile
 * reads the file and hands its bytes to parse, which fills doc_; the body lookups then read doc_
 * and pass vertices through mapped. parsedPath_ names the file that doc_ holds, and is empty when
 * the document came from plain text or a parse failed.
 */
#include "play/JsonParser.h"

#include <cstdio>

#include "engine/Files.h"
#include "engine/Node.h"

namespace {

std::vector<engine::Point> mapped(const std::vector<rules::Vec2>& vertices, const engine::Size& size,
                                  const engine::Point& anchor, float scale, bool reversed) {
    const float w = size.width * scale;
    const float h = size.height * scale;
    std::vector<engine::Point> points;
    points.reserve(vertices.size());
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        const rules::Vec2& p = vertices[reversed ? vertices.size() - 1 - k : k];
        // Both axes scale by the width; the height only places the anchor. With a 200 x 100 box,
        // anchor (0.5, 0.5) and scale 1, vertex (0.5, 0.25) gives (-100 + 100, -50 + 50) = (0, 0).
        points.push_back({-anchor.x * w + w * p.x, -anchor.y * h + w * p.y});
    }
    return points;
}

void reportSkipped(const std::string& name, std::size_t skipped) {
    if (skipped) std::printf("outline %s: skipped %zu vertices that are not points\n", name.c_str(), skipped);
}

}  // namespace

JsonParser::JsonParser() = default;
JsonParser::~JsonParser() = default;

JsonParser& JsonParser::getInstance() {
    static JsonParser parser;
    return parser;
}

bool JsonParser::parseJsonFile(const std::string& path) {
    const std::string full = engine::Files::instance().fullPathForFilename(path);
    // An unresolved name gives an empty path, which must not match the empty parsedPath_ of a
    // parser that has loaded nothing.
    if (!full.empty() && full == parsedPath_) return true;
    const auto bytes = engine::Files::instance().getContents(path);
    if (!bytes) {
        std::printf("outline file %s not found\n", path.c_str());
        clearCache();
        return false;
    }
    const bool ok = parse(bytes->data(), bytes->size());
    // Set only after parse, which clears parsedPath_ at its start; set earlier, it would be lost
    // and the file parsed again at each call.
    if (ok) parsedPath_ = full;
    return ok;
}

bool JsonParser::parse(const char* bytes, std::size_t size) {
    // Cleared before the outcome is known, so that text parsed directly, or a failure, can't pass
    // for the file loaded earlier.
    parsedPath_.clear();
    std::string error;
    if (doc_.parse(bytes, size, &error)) return true;
    std::printf("outline document %s\n", error.c_str());
    return false;
}

void JsonParser::clearCache() {
    doc_.clear();
    parsedPath_.clear();
}

std::vector<engine::Point> JsonParser::bodyLineFormJson(const engine::Size& size, const engine::Point& anchor,
                                                        const std::string& name) const {
    const rules::PathBody* body = doc_.body(name);
    if (!body) {
        std::printf("outline %s not found\n", name.c_str());
        return {};
    }
    if (!body->hasShape) {
        std::printf("outline %s has no shape\n", name.c_str());
        return {};
    }
    if (!body->hasVertices) {
        std::printf("outline %s has no vertices\n", name.c_str());
        return {};
    }
    reportSkipped(name, body->lineSkipped);
    return mapped(body->line, size, anchor, 1.f, false);
}

std::vector<std::vector<engine::Point>> JsonParser::bodyFormJson(const engine::Size& size,
                                                                 const engine::Point& anchor, float scale,
                                                                 const std::string& name) const {
    std::vector<std::vector<engine::Point>> polygons;
    const rules::PathBody* body = doc_.body(name);
    if (!body) {
        std::printf("outline %s not found\n", name.c_str());
        return polygons;
    }
    reportSkipped(name, body->polygonSkipped);
    // A body without polygons gives an empty list.
    for (const auto& polygon : body->polygons) polygons.push_back(mapped(polygon, size, anchor, scale, true));
    return polygons;
}

std::vector<std::vector<engine::Point>> JsonParser::bodyFormJson(const engine::Node& node,
                                                                 const std::string& name) const {
    return bodyFormJson(node.getContentSize(), node.getAnchorPoint(), 1.f, name);
}
