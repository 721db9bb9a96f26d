// What each placeholder picture carries, from the art table
// (assets/art/recipes.txt): its kind of art ("button", "panel", "tab", …)
// and the word drawn into it with where it stands (a button's "BUY" in its
// middle, a box's "SHOP" along its top). The layout record gives the word as
// the picture's text, so that a word drawn into a picture counts like a
// label; the kind tells the layout checker which pictures are boxes and
// which are blank plates for the game to label. Pictures without a row, or
// whose row draws no word, carry none.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/Geometry.h"

namespace app {

struct PictureArt {
    std::string kind;  // the art table's kind; empty: not in the table
    std::string word;  // empty: none drawn
    // Where the word stands, as fractions of the picture (origin bottom-left).
    engine::Rect wordBox{0.f, 0.f, 1.f, 1.f};
};

class PictureWords {
public:
    PictureWords() = default;
    // The size a picture is drawn at, when another source than the art
    // table decides it (the placeholder manifest does).
    using SizeOf = std::function<std::optional<engine::Size>(const std::string& name)>;

    // From the art table and fish types under the assets folder, the
    // pictures sized as the engine's catalogue says; empty when they cannot
    // be read (or the art tool's parser is not built in).
    static PictureWords fromAssets(const std::string& assetsFolder);
    // From the texts themselves, as the art tool reads them.
    static PictureWords fromTables(const std::string& recipes, const std::string& fishTypes, const SizeOf& sizeOf = {});

    // The picture NAME (a file or frame name; folders ignored); a blank
    // entry when the table does not know it.
    const PictureArt& artOf(const std::string& name) const;
    bool empty() const { return art_.empty(); }

private:
    std::map<std::string, PictureArt> art_;
};

}  // namespace app
