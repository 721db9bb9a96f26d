// The layout record of a frame: every node drawn in it, in drawing order,
// with what it shows and where, in design space. The scripted host's
// snapshot writes it beside the picture as NAME.layout.json, and the layout
// checker (app/layoutcheck) reads it to find text over text, text off the
// screen or out of its box, unreadable typed text and buttons that show
// nothing. The format is in the README's scripted-sessions section.
//
// Only what the player sees is recorded: nodes that are visible with all
// their ancestors, not transparent, not scaled to nothing, not clipped away
// and not wholly off the screen; containers that draw nothing themselves
// are left out (a child's parent is its nearest recorded ancestor). A box's
// or notice's dimming layer (a colour layer over the whole screen) hides
// everything drawn before it, so those nodes are left out too.
#pragma once

#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {
class Node;
struct Image;
}  // namespace engine

namespace app {

class PictureWords;

struct LayoutNode {
    int parent = -1;  // index in the record; -1: none
    std::string kind;     // "sprite", "label", "editbox", "nineslice", "layer", …
    std::string picture;  // empty: none
    std::string text;     // empty: none
    engine::Rect rect;    // own bounds, axis-aligned, in design space (y up)
    std::string art;      // the art table's kind of the picture; empty: none
    // A picture's word: where it stands, in design space.
    bool pictureWord = false;
    engine::Rect textRect;
    bool touch = false;
    // Edit boxes only: the typed text's colour and the field's colour as drawn.
    bool field = false;
    engine::Color3 textColor;
    engine::Color3 fieldColor;
};

using LayoutRecord = std::vector<LayoutNode>;

// The record of `root` as it draws now. `frame`, when given, is the same
// frame rendered at one pixel a design unit: edit boxes take their field's
// colour from it (the colour most of the field shows).
LayoutRecord recordLayout(engine::Node& root, const PictureWords& words, const engine::Image* frame);

// The record as a JSON array, one node a line.
std::string layoutJson(const LayoutRecord& record);

// "shot.png" -> "shot.layout.json"; a name without ".png" gets the suffix added.
std::string layoutPathFor(const std::string& picturePath);

// Renders the running scene once, writes it as a PNG to `picturePath` and
// its record beside it; false when either could not be written.
bool writeSnapshotWithLayout(const std::string& picturePath, const PictureWords& words);

}  // namespace app
