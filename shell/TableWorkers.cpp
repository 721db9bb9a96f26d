#include "shell/TableWorkers.h"

#include "net/TcpClient.h"
#include "net/messages/MpMessages.h"
#include "shell/GameInfo.h"
#include "shell/OutcomeCodes.h"
#include "shell/RoomStruct.h"
#include "shell/RuntimeHooks.h"
#include "shell/WireHelpers.h"
#include "shell/WorkerThreads.h"

namespace shell {

namespace {

constexpr const char* kByClient = "kill_by_client";

bool endedByPeerOrTimeOut(const std::string& reason) {
    return reason == "kill_by_sever" || reason == "kill_by_time_out";
}

// The screen let go of the connection while its worker was connecting.
bool givenUp(TcpClient& client) {
    if (client.getReasonKill() != kByClient) return false;
    client.close();
    return true;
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

// The table fields go in the order the table server reads them.
MsgPtr joinRequest(const TableTarget& t, const std::string& token) {
    MpJoinTableMessageRequest m;
    m.setRoomId(static_cast<std::uint8_t>(t.roomId));
    m.setGameId(static_cast<std::uint16_t>(t.gameId));
    m.setTableId(static_cast<std::uint8_t>(t.tableId));
    m.setGameLevel(static_cast<std::uint8_t>(t.gameLevel));
    m.setTokenId(token);
    return m.releaseMsg();
}

ClientRef newClient() {
    auto client = std::make_shared<TcpClient>();
    client->setConnectTimeout(serverEndpoints().connectTimeout);
    WorkerThreads::shared().track(client);
    return client;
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

ClientRef startJoinTable(const TableTarget& target, JoinSide side) {
    const bool login = side == JoinSide::Login;
    const SlotTicket failed = (login ? mErrorCode_HomeScene : mErrorCode_ChooseRoom).open(kJoinKind);
    const SlotTicket lost = (login ? mErrorCode_ReConnect : mErrorCode_JoinRoom1).open(kJoinKind);
    ClientRef client = newClient();
    client->setSilenceLimit(serverEndpoints().tableSilence);
    WorkerThreads::shared().launch([client, target, failed, lost] {
        const bool connected = client->connectToServer(target.host, target.port) == 0;
        if (givenUp(*client)) return;
        if (!connected) {
            // Marked, so that the join poll can tell a failed connect from
            // one still under way.
            client->setReasonKill("no_connection");
            failed.post(outcome::kNoConnection);
            return;
        }
        client->saveAdress(target.host, target.port);
        listen(client, joinRequest(target, GameInfo::mUserInfo.tokenId()), lost, outcome::kTableConnectFailed);
    });
    return client;
}

ClientRef startLoadTable(std::uint32_t gameLevel, int gameId, int roomId) {
    const SlotTicket failed = mErrorCode_ChooseRoom.open(kLoadTableKind);
    const SlotTicket lost = mErrorCode_JoinRoom1.open(kLoadTableKind);
    ClientRef client = newClient();
    WorkerThreads::shared().launch([client, gameLevel, gameId, roomId, failed, lost] {
        const ServerEndpoints at = serverEndpoints();
        const bool connected = client->connectToServer(at.host, at.gamePort) == 0;
        if (givenUp(*client)) return;
        if (!connected) {
            failed.post(outcome::kNoConnection);
            return;
        }
        MpLoadTablesMessageRequest m;
        m.setGameLevel(static_cast<std::uint8_t>(gameLevel));
        m.setGameId(static_cast<std::uint16_t>(gameId));
        m.setRoomId(static_cast<std::uint8_t>(roomId));
        m.setTokenId(GameInfo::mUserInfo.tokenId());
        listen(client, m.releaseMsg(), lost, outcome::kTableListLost);
    });
    return client;
}

void closeQuietly(const ClientRef& client) {
    if (!client) return;
    ConnectionRegistry& registry = GameInfo::mUserInfo.clients;
    if (client->connected) {
        registry.close(client, kByClient);
        return;
    }
    // Not connected (yet): the registry would not close it, so the reason
    // goes on the client itself, for the worker to see once its connect
    // returns. A reason already there (an end by the server) stays.
    if (client->getReasonKill().empty()) client->setReasonKill(kByClient);
    // It may have connected meanwhile, past the worker's look.
    registry.close(client, kByClient);
}

void startLeaveTable(const ClientRef& tableClient) {
    if (!tableClient) return;
    WorkerThreads::shared().launch([tableClient] {
        MpLeftTableMessageRequest m;
        m.setTokenId(GameInfo::mUserInfo.tokenId());
        tableClient->sendMsg(m.getMsg());
        GameInfo::mUserInfo.clients.close(tableClient, "kill_by_client");
    });
}

}  // namespace shell
