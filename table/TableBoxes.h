// The boxes an online table opens that other parts of the game build (the
// top-up boxes, the invitation box): the table calls these hooks, which the
// host fills at start. An empty hook opens nothing.
#pragma once

#include <functional>

namespace table {

class GameScene;

struct TableBoxes {
    std::function<void(GameScene&)> showTopUp;  // the money top-up at an online table
    std::function<void(GameScene&)> showInvite;  // the invitation box of a rank room
};

void setTableBoxes(TableBoxes boxes);
const TableBoxes& tableBoxes();

}  // namespace table
