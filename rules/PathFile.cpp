/*
 * Reads the JSON path document into a map of plain bodies, after which the parsed tree is thrown
 * away. parse checks size and nesting on the raw bytes before the parser sees them, then passes
 * each named body to readBody, which collects points through readVertices and readVertex. A
 * damaged document fails as a whole, while a bad vertex is merely counted and left out.
 */
#include "rules/PathFile.h"

#include <cmath>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace rules {
namespace {

// Deepest nesting of arrays and objects, counted outside strings; stops
// counting once past the limit.
int nestingDepth(const char* bytes, std::size_t size, int limit) {
    // Brackets inside strings do not count: {"a":[1]} has depth 2, and {"a":"[["} has depth 1.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (inString) {
            // Steps over the escaped character, so that \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket must not take depth below 0, or later nesting would be
            // counted too low.
            --depth;
        }
    }
    return deepest;
}

// A vertex that is an object with finite numbers "x" and "y".
bool readVertex(const rapidjson::Value& v, Vec2& out) {
    if (!v.IsObject()) return false;
    const auto x = v.FindMember("x");
    const auto y = v.FindMember("y");
    if (x == v.MemberEnd() || y == v.MemberEnd() || !x->value.IsNumber() || !y->value.IsNumber()) return false;
    out = {static_cast<float>(x->value.GetDouble()), static_cast<float>(y->value.GetDouble())};
    // Checked after narrowing, because a finite double can be too large for a float.
    return std::isfinite(out.x) && std::isfinite(out.y);
}

std::vector<Vec2> readVertices(const rapidjson::Value& list, std::size_t& skipped) {
    std::vector<Vec2> points;
    if (!list.IsArray()) return points;
    const auto array = list.GetArray();
    // A list that is too long is dropped whole, with all its entries counted as skipped, rather
    // than cut short into a different path.
    if (array.Size() > PathFile::kMaxVertices) {
        skipped += array.Size();
        return points;
    }
    points.reserve(array.Size());
    for (const auto& v : array) {
        Vec2 p;
        if (readVertex(v, p)) points.push_back(p);
        else ++skipped;
    }
    return points;
}

// Expects an object, which parse has checked; FindMember may not be called on anything else.
// Shapes after the first are ignored. A polygon that yields no points still takes its place in the
// list, so positions match the file.
PathBody readBody(const rapidjson::Value& body) {
    PathBody out;
    const auto shapes = body.FindMember("shapes");
    if (shapes != body.MemberEnd() && shapes->value.IsArray() && !shapes->value.Empty() &&
        shapes->value[0].IsObject()) {
        out.hasShape = true;
        const auto vertices = shapes->value[0].FindMember("vertices");
        if (vertices != shapes->value[0].MemberEnd()) {
            out.hasVertices = true;
            out.line = readVertices(vertices->value, out.lineSkipped);
        }
    }
    const auto polygons = body.FindMember("polygons");
    if (polygons != body.MemberEnd() && polygons->value.IsArray())
        for (const auto& polygon : polygons->value.GetArray())
            out.polygons.push_back(readVertices(polygon, out.polygonSkipped));
    return out;
}

// Returns false so that a caller can set the reason and leave in one statement; a null error is
// allowed.
bool fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

}  // namespace

bool PathFile::parse(const char* bytes, std::size_t size, std::string* error) {
    // Cleared before any check, so a failed parse leaves no bodies of the previous document.
    bodies_.clear();
    if (!bytes) return fail(error, "no text");
    if (size > kMaxBytes) return fail(error, "larger than " + std::to_string(kMaxBytes) + " bytes");
    if (nestingDepth(bytes, size, kMaxDepth) > kMaxDepth)
        return fail(error, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
    rapidjson::Document doc;
    // The iterative flag keeps the parser from recursing on the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(bytes, size);
    if (doc.HasParseError())
        return fail(error, "damaged at " + std::to_string(doc.GetErrorOffset()) + ": " +
                               rapidjson::GetParseError_En(doc.GetParseError()));
    // Well-formed JSON without a "rigidBodies" array counts as success with no bodies.
    if (!doc.IsObject()) return true;
    const auto bodies = doc.FindMember("rigidBodies");
    if (bodies == doc.MemberEnd() || !bodies->value.IsArray()) return true;
    for (const auto& body : bodies->value.GetArray()) {
        if (!body.IsObject()) continue;
        const auto n = body.FindMember("name");
        if (n == body.MemberEnd() || !n->value.IsString()) continue;
        // The first body of a name is the one that counts.
        const std::string name(n->value.GetString(), n->value.GetStringLength());
        if (!bodies_.count(name)) bodies_.emplace(name, readBody(body));
    }
    return true;
}

// The pointer holds until the next parse or clear.
const PathBody* PathFile::body(const std::string& name) const {
    const auto it = bodies_.find(name);
    return it == bodies_.end() ? nullptr : &it->second;
}

}  // namespace rules
