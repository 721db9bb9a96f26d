// The sizes of the pictures the game's arithmetic depends on (a fish's
// body, a net), from the placeholder lists of assets/manifest: lines of
// "<name> <width> <height>", the name being everything before the last two
// numbers. A later entry replaces an earlier one; lines that do not parse
// are skipped. The server reads these to size its fish and nets as the
// client draws them.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "rules/Vec2.h"

namespace rules {

class PictureSizes {
public:
    // Adds the entries of one list.
    void addText(const std::string& text);
    std::optional<Vec2> size(const std::string& name) const;
    // The fish's body as the client draws it (its first swim frame), and
    // the net of a gun level; zero when the lists do not name them.
    Vec2 fishSize(int type) const;
    Vec2 netSize(int level) const;

private:
    std::map<std::string, Vec2> sizes_;
};

}  // namespace rules
