// Input values handed to listeners: one finger or mouse button in contact
// (positions in design space) and the keys the game reacts to.
#pragma once

#include "engine/Geometry.h"

namespace engine {

struct Touch {
    int id = 0;
    Point startLocation;  // where the touch began
    Point location;       // where it is now
    Point previousLocation;

    Point delta() const { return location - previousLocation; }
};

enum class KeyCode {
    Unknown,
    Back,  // the phone's back key; Escape on the desktop
    Menu,
    Enter,
    Backspace,
    Tab,
    Left,  // the arrow keys, which move an edit box's cursor
    Right,
};

}  // namespace engine
