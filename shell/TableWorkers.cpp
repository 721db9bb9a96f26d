#include "shell/TableWorkers.h"

#include "net/TcpClient.h"
#include "shell/GameInfo.h"
#include "shell/RoomStruct.h"
#include "shell/RuntimeHooks.h"
#include "shell/WireHelpers.h"
#include "shell/WorkerThreads.h"

namespace shell {

namespace {

constexpr int kLoadTables = 204;
constexpr int kJoinTable = 206;
constexpr int kLeaveTable = 208;

bool endedByPeerOrTimeOut(const std::string& reason) {
    return reason == "kill_by_sever" || reason == "kill_by_time_out";
}

// Registers, sends the first request, reads until the connection ends, and
// reports `lost` when the server or the supervisor ended it.
void listen(const ClientRef& client, MsgPtr first, const SlotTicket& lostTicket, const char* lost) {
    UserInfo& session = GameInfo::mUserInfo;
    client->startListener();
    session.clients.add(client);
    if (!first || !client->sendMsg(first.get())) session.clients.close(client, "kill_by_sever");
    first.reset();
    client->receiveMessageHandler();
    if (endedByPeerOrTimeOut(session.clients.reasonOf(client))) lostTicket.post(lost);
    session.clients.close(client);
}

MsgPtr joinRequest(const TableTarget& t, const std::string& token) {
    MsgPtr m(makeMessage(kJoinTable));
    if (!m) return nullptr;
    addValue(*m, 301, Form::Byte, "", static_cast<std::uint32_t>(t.roomId));
    addValue(*m, 299, Form::U16, "", static_cast<std::uint32_t>(t.gameId));
    addValue(*m, 314, Form::Byte, "", static_cast<std::uint32_t>(t.tableId));
    addValue(*m, 300, Form::Byte, "", t.gameLevel);
    addValue(*m, kTagToken, Form::Text, token, 0);
    return m;
}

}  // namespace

TableTarget tableTargetOf(const roomStruct& record) {
    TableTarget t;
    t.host = record.host;
    t.port = record.port;
    t.roomId = record.roomId;
    t.gameId = record.gameId;
    t.tableId = record.tableId;
    t.gameLevel = decimalOf(record.level);
    return t;
}

void startJoinTable(const ClientRef& client, const TableTarget& target, JoinSide side) {
    if (!client) return;
    const bool login = side == JoinSide::Login;
    const SlotTicket failed = (login ? mErrorCode_HomeScene : mErrorCode_ChooseRoom).open(kJoinKind);
    const SlotTicket lost = (login ? mErrorCode_ReConnect : mErrorCode_JoinRoom1).open(kJoinKind);
    WorkerThreads::shared().track(client);
    WorkerThreads::shared().launch([client, target, failed, lost] {
        client->setConnectTimeout(serverEndpoints().connectTimeout);
        if (client->connectToServer(target.host, target.port) != 0) {
            failed.post("no_connection");
            return;
        }
        client->saveAdress(target.host, target.port);
        listen(client, joinRequest(target, GameInfo::mUserInfo.tokenId()), lost, "fail_connect");
    });
}

void startLoadTable(const ClientRef& client, std::uint32_t gameLevel, int gameId, int roomId) {
    if (!client) return;
    const SlotTicket failed = mErrorCode_ChooseRoom.open(kLoadTableKind);
    const SlotTicket lost = mErrorCode_JoinRoom1.open(kLoadTableKind);
    WorkerThreads::shared().track(client);
    WorkerThreads::shared().launch([client, gameLevel, gameId, roomId, failed, lost] {
        const ServerEndpoints at = serverEndpoints();
        client->setConnectTimeout(at.connectTimeout);
        if (client->connectToServer(at.host, at.gamePort) != 0) {
            failed.post("no_connection");
            return;
        }
        MsgPtr m(makeMessage(kLoadTables));
        if (m) {
            addValue(*m, 300, Form::Byte, "", gameLevel);
            addValue(*m, 299, Form::U16, "", static_cast<std::uint32_t>(gameId));
            addValue(*m, 301, Form::Byte, "", static_cast<std::uint32_t>(roomId));
            addValue(*m, kTagToken, Form::Text, GameInfo::mUserInfo.tokenId(), 0);
        }
        listen(client, std::move(m), lost, "kill_by_sever");
    });
}

void startLeaveTable(const ClientRef& tableClient) {
    if (!tableClient) return;
    WorkerThreads::shared().launch([tableClient] {
        MsgPtr m(makeMessage(kLeaveTable));
        if (m) {
            addValue(*m, kTagToken, Form::Text, GameInfo::mUserInfo.tokenId(), 0);
            tableClient->sendMsg(m.get());
        }
        GameInfo::mUserInfo.clients.close(tableClient, "kill_by_client");
    });
}

}  // namespace shell
