// The path file ("map-fish"): named bodies, each with the vertex list of
// its first shape (a fish path, "map<n>") and any polygon outlines. Read
// once into plain shapes; the client's outline lookups and the server's
// fish schedule both read this one document. Vertices are fractions of the
// body's width, from the bottom-left corner of its box, as stored.
//
// Outside input: a damaged or oversized document, nesting deeper than
// kMaxDepth, or a vertex that is not an object of finite numbers give a
// reason (parse) or a skipped count (per body); nothing can end the process.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "rules/Vec2.h"

namespace rules {

struct PathBody {
    // The first shape's vertices, kept when they are points.
    std::vector<Vec2> line;
    bool hasShape = false;     // a first shape that is an object
    bool hasVertices = false;  // with a "vertices" member
    std::size_t lineSkipped = 0;
    // Every polygon, in file order, its valid points in file order.
    std::vector<std::vector<Vec2>> polygons;
    std::size_t polygonSkipped = 0;
};

class PathFile {
public:
    // Deeper documents are refused before parsing: the parser's value tree
    // is freed recursively, so depth must be bounded.
    static constexpr int kMaxDepth = 32;
    static constexpr std::size_t kMaxBytes = 8u << 20;
    static constexpr std::size_t kMaxVertices = 4096;

    // Replaces the document by this text. False with a reason (and an empty
    // document) when the text is not a path document.
    bool parse(const char* bytes, std::size_t size, std::string* error = nullptr);
    void clear() { bodies_.clear(); }

    // The first body of that name; null when there is none.
    const PathBody* body(const std::string& name) const;
    const std::map<std::string, PathBody>& bodies() const { return bodies_; }

private:
    std::map<std::string, PathBody> bodies_;
};

}  // namespace rules
