// The process's one parsed outline document: the fish paths of "map-fish"
// (bodies "map<n>", each a list of vertices) and polygon outlines of
// sprites, read by the game's shared path file reader (rules::PathFile)
// and mapped here onto a node's box. The table parses the file when it
// opens and reads a path for every fish it launches. Vertices are fractions
// of the body's width, from the bottom-left corner of its box. Engine
// thread only.
//
// Outside input: a damaged file, a missing body, nesting deeper than
// kMaxDepth, or a vertex that is not an object of numbers each give a line
// on standard output and no points; nothing in a file can end the process.
#pragma once

#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "rules/PathFile.h"

namespace engine {
class Node;
}

class JsonParser {
public:
    // Deeper documents are refused before parsing: the parser's value tree
    // is freed recursively, so depth must be bounded.
    static constexpr int kMaxDepth = rules::PathFile::kMaxDepth;

    static JsonParser& getInstance();

    // Parses the file found on the search paths. A file that is already the
    // parsed document is not parsed again, so opening tables costs nothing.
    bool parseJsonFile(const std::string& path);
    // Replaces the document by this text; false (and an empty document) on error.
    bool parse(const char* bytes, std::size_t size);
    void clearCache();

    // The vertices of the first shape of body `name`, mapped to
    // (-anchor.x * w + w * x, -anchor.y * h + w * y) with w x h = size.
    std::vector<engine::Point> bodyLineFormJson(const engine::Size& size, const engine::Point& anchor,
                                                const std::string& name) const;
    // Every polygon of body `name`, its points reversed, mapped as above with
    // the size scaled.
    std::vector<std::vector<engine::Point>> bodyFormJson(const engine::Size& size, const engine::Point& anchor,
                                                         float scale, const std::string& name) const;
    std::vector<std::vector<engine::Point>> bodyFormJson(const engine::Node& node, const std::string& name) const;

    ~JsonParser();

private:
    JsonParser();
    rules::PathFile doc_;
    std::string parsedPath_;
};
