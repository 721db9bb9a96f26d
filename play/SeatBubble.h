// What a gun seat needs of its chat bubble. The bubble itself is drawn by
// the table overlays; the table installs their factory on GunPlayer, so that
// the play objects do not depend on the overlays.
#pragma once

#include <string>

#include "engine/Node.h"

class SeatBubble : public engine::Node {
public:
    // Side 1: the bubble of a top seat, growing downwards; 2: of a bottom seat.
    virtual void chatWithText(const std::string& text) = 0;
    virtual void chatWithEmotion(int id) = 0;
};
