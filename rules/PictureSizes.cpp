/*
 * Keeps picture sizes by file name, read from lines of a name, a width and a height, and looks up
 * fish and net pictures by building their file names.
 */
#include "rules/PictureSizes.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "rules/NetGeometry.h"

namespace rules {
namespace {

bool number(const std::string& word, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    // The whole word must be used up, so "12px" is refused.
    return end && *end == '\0' && std::isfinite(out) && out >= 0.f && out <= 100000.f;
}

}  // namespace

void PictureSizes::addText(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        // Split from the right, because names contain spaces: "fish3 (1).png 120 80" gives the
        // name "fish3 (1).png". Two blanks between the numbers leave an empty word, and the line
        // is skipped.
        const auto lastSpace = line.find_last_of(" \t");
        // A blank at position 0 would make the lastSpace - 1 below wrap round.
        if (lastSpace == std::string::npos || lastSpace == 0) continue;
        const auto middleSpace = line.find_last_of(" \t", lastSpace - 1);
        if (middleSpace == std::string::npos || middleSpace <= first) continue;
        Vec2 size;
        if (!number(line.substr(middleSpace + 1, lastSpace - middleSpace - 1), size.x) ||
            !number(line.substr(lastSpace + 1), size.y))
            continue;
        std::string name = line.substr(first, middleSpace - first);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        // A later line or text replaces an earlier size of the same name.
        if (!name.empty()) sizes_[name] = size;
    }
}

std::optional<Vec2> PictureSizes::size(const std::string& name) const {
    const auto it = sizes_.find(name);
    if (it == sizes_.end()) return std::nullopt;
    return it->second;
}

// An unlisted picture gives a default Vec2 instead of an error.
Vec2 PictureSizes::fishSize(int type) const {
    return size("fish" + std::to_string(type) + " (1).png").value_or(Vec2{});
}

Vec2 PictureSizes::netSize(int level) const {
    return size("snare (" + std::to_string(netPicture(level)) + ").png").value_or(Vec2{});
}

}  // namespace rules
