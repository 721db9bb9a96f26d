// What the game server asks of the table role: where a player sits, how
// full the tables of a room are, and the double-login kick. The game server
// works without one (every table free, nobody seated), so that the lobby
// can run and be tested on its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "net/messages/Records.h"
#include "server/store/Store.h"

namespace server {

struct TablePlace {
    int gameId = 0;
    int level = 0;
    int roomId = 0;
    int tableId = 0;
};

// Which of `loops` table loops serves a room. Rooms, not tables: a table
// list names one port for the whole room. Neighbouring rooms of a level go
// to different loops.
inline int tableLoopOf(int gameId, int level, int roomId, int loops) {
    if (loops <= 1) return 0;
    return static_cast<int>(static_cast<unsigned>(gameId + level + roomId) % static_cast<unsigned>(loops));
}

class TableDirectory {
public:
    virtual ~TableDirectory() = default;
    // The table the account is seated at (for the reconnect fields of the
    // login reply and for invitations); none when it is not seated.
    virtual std::optional<TablePlace> seatOf(AccountId account) = 0;
    // The occupied tables of a room (tables absent from the list are free).
    virtual std::vector<ClientTableInfo_s> occupancy(int gameId, int level, int roomId) = 0;
    // The account logged in again: its seat gets the 226 kick and is closed.
    virtual void accountTakenOver(AccountId account) = 0;
};

}  // namespace server
