/*
 * Runs the table scene over a real local connection and feeds it messages prepared by a test.
 * open() starts a server that answers the gift ask with the script, then openAt() signs in a fixed
 * account, connects, starts the reader thread and builds the scene on a two-player room. Scene,
 * reader and fixture share the one connection, so it is closed and the reader joined before either
 * is replaced. settle() and sent() read the scripted server and therefore need open() to have run.
 */
#include "tests/table/online/ScriptedTable.h"

#include "engine/Director.h"
#include "kit/SceneRegistry.h"
#include "net/TcpClient.h"
#include "net/messages/MpMessages.h"
#include "shell/GameInfo.h"

namespace tabletest {

using testsupport::Bytes;

// Encodes into a buffer of the largest size and cuts it to the length written; a failed encoding
// gives empty bytes.
Bytes wire(const MpMessage& message) {
    Bytes out(net::kMaxEncodedSize);
    const long n = net::encodeDer(message.getMsg(), out.data(), out.size());
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

ClientPlayerInfoEX_s player(const std::string& name, int seat, std::uint32_t money) {
    ClientPlayerInfoEX_s p;
    p.name = name;
    p.position = static_cast<std::uint8_t>(seat);
    p.money = p.startMoney = money;
    p.gunId = 101;
    return p;
}

void ScriptedTable::TearDown() {
    closeTable();
    TableTest::TearDown();
}

// The connection is closed first so that the reader can leave its loop; joining before that could
// wait forever. The checks make it harmless to call with nothing open, or twice in a row as open()
// does.
void ScriptedTable::closeTable() {
    if (connection) connection->close();
    if (reader.joinable()) reader.join();
    connection.reset();
}

table::GameScene* ScriptedTable::open(int gameId, std::vector<Bytes> script) {
    closeTable();
    server = std::make_unique<testsupport::ScriptedServer>();
    server->on(MpGiftOnlineMessageRequest::kMsgType, std::move(script));
    return openAt(server->port(), gameId);
}

table::GameScene* ScriptedTable::openAt(int port, int gameId, const std::function<void(TcpClient&)>& tune) {
    closeTable();
    shell::AccountFields account;
    account.username = "annie01";
    account.fullname = "Annie01";
    account.tokenId = "tok";
    account.balance = 100;
    GameInfo::mUserInfo.setAccount(account);
    connection = std::make_shared<TcpClient>();
    connection->setDiagnostics(false);
    if (connection->connectToServer("127.0.0.1", port) != 0) return nullptr;
    if (tune) tune(*connection);
    connection->start();
    connection->startListener();
    // The thread holds its own reference, so the client outlives the fixture's pointer for as long
    // as the reader runs.
    reader = std::thread([c = connection] { c->receiveMessageHandler(); });
    roomStruct room;
    room.gameId = gameId;
    room.seatCount = 4;
    room.ratioLevel = 1;
    room.level = "0";
    room.gameTime = 320;
    room.players = {player("Annie01", 0, 1000), player("Bobby01", 1, 1000)};
    room.client = connection;
    auto* table = dynamic_cast<table::GameScene*>(kit::SceneRegistry::create(kit::scenes::kTable, room));
    if (table) engine::Director::instance().runWithScene(table);
    return table;
}

// After the table's first request come 30 steps, each followed by a wait of at most 10 ms, so
// about 300 ms of waiting at the longest.
void ScriptedTable::settle() {
    server->waitForRequests(1);
    for (int i = 0; i < 30; ++i) {
        step();
        waitForMessage();
    }
}

void ScriptedTable::waitForMessage() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
    while (std::chrono::steady_clock::now() < end && connection->getMsgSize() == 0) std::this_thread::yield();
}

bool ScriptedTable::sent(long type) const {
    for (int t : server->receivedTypes())
        if (t == type) return true;
    return false;
}

}  // namespace tabletest
