// The table's screens in the scene registry: the offline menu under the
// kit's offline-menu name and the table under the table name. The host calls
// registerScenes() at start.
#pragma once

#include "shell/RoomStruct.h"

namespace table {

// What the table's factory takes: the room record and the entry (0 play,
// 1 the fish diary, 2 the shop). A bare roomStruct opens the table to play.
struct TableOpening {
    roomStruct room;
    int kind = 0;
};

void registerScenes();

}  // namespace table
