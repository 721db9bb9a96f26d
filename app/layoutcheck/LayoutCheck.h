// The layout checker: the rules every screen's layout record must hold, so
// that a player reads each screen at a glance. It reads the records the
// scripted host writes beside its snapshots (NAME.layout.json; the format
// is in the README) and names each place where
//   - two texts intersect ("text over text"),
//   - a text leaves the 800 x 480 screen ("off the screen") or the box it
//     stands in, its nearest ancestor whose picture is a panel ("out of its box"),
//   - an edit box's typed text contrasts with its field less than 4.5 : 1
//     by the WCAG contrast ratio ("unreadable typed text"),
//   - a node that takes touches shows neither a word nor a picture
//     ("button shows nothing").
// A text is a label's or edit box's text or a picture's own word, standing
// where the word is drawn (`text_rect`) or else over the node's bounds. A
// label drawn on a button picture is the button's word when the picture is
// a blank plate; when the picture carries a word of its own, the two are
// a pair like any other and clash where they meet. Digits of one number
// (digit pictures side by side under one parent) and a picture drawn twice
// in one place read as one and are not pairs; a text wholly under an opaque
// plate (button, tab or panel art) drawn after it is not seen and pairs
// with nothing. Colour layers, edit boxes and rippling water take touches
// without being buttons.
// `layoutcheck` (main.cpp) runs it over files; the gallery test runs that.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace layoutcheck {

struct Box {
    float x = 0.f, y = 0.f, w = 0.f, h = 0.f;  // bottom-left corner, design space (y up)
};

struct RecordNode {
    int id = 0;
    int parent = -1;  // index in the record; -1: none
    std::string kind;
    std::string picture;  // empty: none
    std::string text;     // empty: none
    std::string art;      // the art table's kind; empty: none
    Box rect;
    std::optional<Box> textRect;
    bool touch = false;
    std::optional<std::array<int, 3>> textColor;
    std::optional<std::array<int, 3>> fieldColor;
};

struct Violation {
    std::string rule;  // "text over text", "off the screen", …
    std::string what;  // the nodes concerned, with their texts
};

// Reads a record; false (with why in `error`) when the text is no record
// of that format. Unknown keys are skipped.
bool parseRecord(const std::string& json, std::vector<RecordNode>& out, std::string& error);

std::vector<Violation> checkRecord(const std::vector<RecordNode>& record);

// The WCAG contrast ratio of two sRGB colours, 1 to 21.
double contrastRatio(const std::array<int, 3>& a, const std::array<int, 3>& b);

constexpr double kLeastContrast = 4.5;

}  // namespace layoutcheck
