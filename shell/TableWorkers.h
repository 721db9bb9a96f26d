// The workers of long-lived connections: the table list of a room, the join
// of a table and the rejoin after a login. Each connects, sends its first
// request, and then becomes the connection's reader: every message goes to the
// connection's queue, which the screen drains on the engine thread. When the
// connection ends by the server or a time-out, the worker reports it in the
// screen's slot; when the screen closed it ("kill_by_client"), nothing.
// Also the leave-table send. Used by the room, login and table screens.
#pragma once

#include <cstdint>
#include <string>

#include "shell/ConnectionRegistry.h"
#include "shell/OutcomeSlot.h"

struct roomStruct;

namespace shell {

struct TableTarget {
    std::string host;
    int port = 0;
    int roomId = 0;
    int gameId = 0;
    int tableId = 0;
    std::uint32_t gameLevel = 0;
};

// The table a join record names (its level text read as a number).
TableTarget tableTargetOf(const roomStruct& record);

enum class JoinSide {
    ChooseRoom,  // pthread_joinRoom: failures in mErrorCode_ChooseRoom / mErrorCode_JoinRoom1
    Login,       // pthread_reconect: failures in mErrorCode_HomeScene / mErrorCode_ReConnect
};

// Engine thread. Each start makes a connection of its own, which its worker
// connects and then reads; the screen keeps the returned client (in the join
// record) to take the queued messages. A client serves one connection only:
// a reused one would still carry the reason its last connection ended, and
// a server drop after a screen's close would go unreported.
ClientRef startJoinTable(const TableTarget& target, JoinSide side);

// pthread_loadTable: the room's table list on a connection of its own.
ClientRef startLoadTable(std::uint32_t gameLevel, int gameId, int roomId);

// pthread_LeftMessage: the leave request on the table connection, which is then
// closed with "kill_by_client" (so its reader reports nothing).
void startLeaveTable(const ClientRef& tableClient);

// Engine thread: ends a connection of these workers quietly ("kill_by_client",
// so its worker reports nothing), also one whose worker is still connecting:
// that worker then drops it as soon as it connects, instead of joining a
// table or a room's list that nobody reads.
void closeQuietly(const ClientRef& client);

// The kinds these workers report as, for the slots' tickets.
enum ListeningKind { kJoinKind = 100, kLoadTableKind = 101 };

}  // namespace shell
