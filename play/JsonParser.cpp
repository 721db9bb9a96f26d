/*
 * Reads a JSON document of named body outlines and turns their vertices into points around a
 * node's anchor. One document is held at a time: parseJsonFile or parse loads it, and the lookups
 * then search it by name. A failed load leaves an empty document, so later lookups report the name
 * as not found and return empty lists instead of answering from older data.
 */
#include "play/JsonParser.h"

#include <cmath>
#include <cstdio>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "engine/Files.h"
#include "engine/Node.h"

// Holds the rapidjson type behind a pointer. The constructor and destructor are defined below this
// struct because the unique_ptr needs the complete type there.
struct JsonParser::Document {
    rapidjson::Document value;
};

namespace {

// Deepest nesting of arrays and objects, counted outside strings; stops
// counting once past the limit.
int nestingDepth(const char* bytes, std::size_t size, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (inString) {
            // Skips the escaped character too, so the quote in \" does not end the string and
            // brackets after it are not counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// Entries of the wrong shape are passed over and the first match wins. The pointer leads into the
// document and is valid only until the next parse or clearCache.
const rapidjson::Value* findBody(const rapidjson::Document& doc, const std::string& name) {
    if (!doc.IsObject()) return nullptr;
    const auto bodies = doc.FindMember("rigidBodies");
    if (bodies == doc.MemberEnd() || !bodies->value.IsArray()) return nullptr;
    for (const auto& body : bodies->value.GetArray()) {
        if (!body.IsObject()) continue;
        const auto n = body.FindMember("name");
        if (n != body.MemberEnd() && n->value.IsString() && name == n->value.GetString()) return &body;
    }
    return nullptr;
}

// A vertex that is an object with finite numbers "x" and "y".
bool readVertex(const rapidjson::Value& v, engine::Point& out) {
    if (!v.IsObject()) return false;
    const auto x = v.FindMember("x");
    const auto y = v.FindMember("y");
    if (x == v.MemberEnd() || y == v.MemberEnd() || !x->value.IsNumber() || !y->value.IsNumber()) return false;
    out = {static_cast<float>(x->value.GetDouble()), static_cast<float>(y->value.GetDouble())};
    // Tested after narrowing: 1e300 is finite as a double but not as a float.
    return std::isfinite(out.x) && std::isfinite(out.y);
}

std::vector<engine::Point> readVertices(const rapidjson::Value& list, const std::string& name, bool reversed,
                                        const engine::Size& size, const engine::Point& anchor, float scale) {
    std::vector<engine::Point> points;
    if (!list.IsArray()) return points;
    const float w = size.width * scale;
    const float h = size.height * scale;
    std::size_t skipped = 0;
    const auto array = list.GetArray();
    points.reserve(array.Size());
    for (rapidjson::SizeType k = 0; k < array.Size(); ++k) {
        const auto& v = array[reversed ? array.Size() - 1 - k : k];
        engine::Point p;
        if (!readVertex(v, p)) {
            ++skipped;
            continue;
        }
        // Both coordinates are fractions of the width, while the anchor's y offset uses the
        // height. For size 200x100, anchor (0.5, 0.5) and scale 1, the vertex (0.5, 0.25) lands on
        // (0, 0).
        points.push_back({-anchor.x * w + w * p.x, -anchor.y * h + w * p.y});
    }
    if (skipped) std::printf("outline %s: skipped %zu vertices that are not points\n", name.c_str(), skipped);
    return points;
}

}  // namespace

JsonParser::JsonParser() : doc_(std::make_unique<Document>()) {}
JsonParser::~JsonParser() = default;

JsonParser& JsonParser::getInstance() {
    static JsonParser parser;
    return parser;
}

bool JsonParser::parseJsonFile(const std::string& path) {
    const std::string full = engine::Files::instance().fullPathForFilename(path);
    // The same file is not read twice in a row. The empty test matters because parsedPath_ is
    // empty too when no file is loaded, and an unresolved path would otherwise count as parsed.
    if (!full.empty() && full == parsedPath_) return true;
    const auto bytes = engine::Files::instance().getContents(path);
    if (!bytes) {
        std::printf("outline file %s not found\n", path.c_str());
        clearCache();
        return false;
    }
    const bool ok = parse(bytes->data(), bytes->size());
    // Set after parse, which clears it.
    if (ok) parsedPath_ = full;
    return ok;
}

bool JsonParser::parse(const char* bytes, std::size_t size) {
    // A fresh document each time: the old one's memory goes with it.
    doc_ = std::make_unique<Document>();
    parsedPath_.clear();
    if (!bytes) return false;
    if (nestingDepth(bytes, size, kMaxDepth) > kMaxDepth) {
        std::printf("outline document nested deeper than %d levels\n", kMaxDepth);
        return false;
    }
    // The iterative flag keeps the parser's state on its own stack instead of recursing. Strings
    // are copied into the document, so the caller may free the bytes afterwards.
    doc_->value.Parse<rapidjson::kParseIterativeFlag>(bytes, size);
    if (doc_->value.HasParseError()) {
        std::printf("outline document damaged at %zu: %s\n", doc_->value.GetErrorOffset(),
                    rapidjson::GetParseError_En(doc_->value.GetParseError()));
        doc_ = std::make_unique<Document>();
        return false;
    }
    return true;
}

void JsonParser::clearCache() {
    doc_ = std::make_unique<Document>();
    parsedPath_.clear();
}

// Takes the first shape only, with its vertices in file order and unscaled.
std::vector<engine::Point> JsonParser::bodyLineFormJson(const engine::Size& size, const engine::Point& anchor,
                                                        const std::string& name) const {
    const rapidjson::Value* body = findBody(doc_->value, name);
    if (!body) {
        std::printf("outline %s not found\n", name.c_str());
        return {};
    }
    const auto shapes = body->FindMember("shapes");
    if (shapes == body->MemberEnd() || !shapes->value.IsArray() || shapes->value.Empty() ||
        !shapes->value[0].IsObject()) {
        std::printf("outline %s has no shape\n", name.c_str());
        return {};
    }
    const auto vertices = shapes->value[0].FindMember("vertices");
    if (vertices == shapes->value[0].MemberEnd()) {
        std::printf("outline %s has no vertices\n", name.c_str());
        return {};
    }
    return readVertices(vertices->value, name, false, size, anchor, 1.f);
}

std::vector<std::vector<engine::Point>> JsonParser::bodyFormJson(const engine::Size& size,
                                                                 const engine::Point& anchor, float scale,
                                                                 const std::string& name) const {
    std::vector<std::vector<engine::Point>> polygons;
    const rapidjson::Value* body = findBody(doc_->value, name);
    if (!body) {
        std::printf("outline %s not found\n", name.c_str());
        return polygons;
    }
    const auto list = body->FindMember("polygons");
    if (list == body->MemberEnd() || !list->value.IsArray()) return polygons;
    // Vertices are read last to first, which reverses each polygon's winding. A damaged polygon
    // stays in the result as an empty or shorter list, so callers must check the sizes.
    for (const auto& polygon : list->value.GetArray())
        polygons.push_back(readVertices(polygon, name, true, size, anchor, scale));
    return polygons;
}

std::vector<std::vector<engine::Point>> JsonParser::bodyFormJson(const engine::Node& node,
                                                                 const std::string& name) const {
    // Uses the node's plain content size; a scale set on the node is not applied.
    return bodyFormJson(node.getContentSize(), node.getAnchorPoint(), 1.f, name);
}
