/*
 * Runs the online table tests against a live server in the same process: server state is read and
 * changed by closures handed to the server's loop, while our scene and the simulated players talk
 * to it over the table port. A test first opens our table or seats peers, both through the same
 * join request, then alternates actions with pumping, because an answer from the server shows on
 * the scene only after further frames. The scene's clock is tied to wall time when the table
 * opens, and pumping holds it there. Teardown undoes this in a fixed order, client threads before
 * the server.
 */
#include "tests/table/online/OnlineFixture.h"

#include <thread>

#include <chrono>
#include <thread>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "kit/SceneRegistry.h"
#include "net/TcpClient.h"
#include "net/messages/MpMessages.h"
#include "shell/GameInfo.h"
#include "shell/JoinPoll.h"
#include "shell/WorkerThreads.h"

namespace tabletest {

namespace {
MpJoinTableMessageRequest joinRequest(const std::string& token, int gameId, int tableId) {
    MpJoinTableMessageRequest req;
    req.setRoomId(0);
    req.setGameId(static_cast<std::uint16_t>(gameId));
    req.setTableId(static_cast<std::uint8_t>(tableId));
    req.setGameLevel(0);
    req.setTokenId(token);
    return req;
}
}  // namespace

// The comparison is exact, case included. The result points into the scene's own player list, so
// look the name up again after pumping rather than keeping the pointer.
const ClientPlayerInfoEX_s* playerNamed(const table::GameScene* table, const std::string& name) {
    for (const auto& p : table->tableInfo().players)
        if (p.name == name) return &p;
    return nullptr;
}

// Takes the first match in the scene's order, not the nearest one. Only the fish's position is
// tested, so its picture may reach outside the area.
const Fish* fishWithin(const table::GameScene* table, const engine::Rect& area) {
    for (const auto& fish : table->fishes())
        if (fish->isVisible() && !fish->isDead() && area.contains(fish->getPosition())) return fish.get();
    return nullptr;
}

// Counts the node itself and then its whole subtree. Visibility is not checked, so a hidden label
// with this text counts too.
int countLabels(const engine::Node* node, const std::string& text) {
    int n = 0;
    if (const auto* label = dynamic_cast<const engine::Label*>(node); label && label->getString() == text) ++n;
    for (const engine::Node* child : node->getChildren()) n += countLabels(child, text);
    return n;
}

void RunningServer::start() {
    // The shipped path file, the one the client draws its fish by: the
    // server checks catches against where those fish are.
    startServer();
}

// The store is read on the server's loop and the result handed back here. An account without a
// balance gives -1, which cannot be mistaken for an empty one.
std::int64_t RunningServer::balanceOf(const std::string& name) {
    const server::AccountId id = accountOf(name);
    return onLoop([&] { return store().balance(id).value_or(-1); });
}

// Deltas are signed, so charges and payments of one reason net out: rows of -5, -5 and 3 give -7.
// No matching row gives 0.
std::int64_t RunningServer::ledgerSum(const std::string& name, server::MoneyReason reason) {
    const server::AccountId id = accountOf(name);
    return onLoop([&] {
        std::int64_t sum = 0;
        for (const server::LedgerRow& row : store().ledger(id))
            if (row.reason == server::moneyReasonName(reason)) sum += row.delta;
        return sum;
    });
}

void RunningServer::giveItems(const std::string& name, std::uint32_t itemId, std::uint32_t count) {
    const server::AccountId id = accountOf(name);
    onLoop([&] {
        store().giveTableItem(id, itemId, count);
        return true;
    });
}

// Reads the list of the player who was asked, where the entry is marked as waiting for that
// player's answer. Swapping the names therefore asks a different question.
bool RunningServer::friendAsked(const std::string& from, const std::string& to) {
    const server::AccountId asker = accountOf(from);
    const server::AccountId asked = accountOf(to);
    return onLoop([&] {
        for (const server::FriendEntry& entry : store().friends(asked))
            if (entry.account.id == asker && entry.waitingForMyAnswer) return true;
        return false;
    });
}

// The room is read, changed and stored again within one closure on the loop, and the whole record
// is written back, not just the duration.
void RunningServer::shortenRankGames(int seconds) {
    onLoop([&] {
        std::optional<server::Room> room = store().room(1, 0, 0);
        if (!room) return false;
        room->duration = seconds;
        // The store's room read leaves these out; they are the development data's.
        room->fireMoney = 10000;
        room->winFeePercent = 10;
        room->background = 1;
        store().addRoom(*room);
        return true;
    });
}

void Peer::ready(const roomStruct& table) {
    MpPlayerReadyMessageRequest ready;
    ready.addTableDefaults(static_cast<std::uint16_t>(table.gameId), 0, static_cast<std::uint8_t>(table.tableId),
                           static_cast<std::uint8_t>(table.roomId), token);
    client->send(ready.getMsg());
}

// The deadline is set once, so skipped messages use up the limit: with 5 s, an unwanted message
// after 2 s leaves 3 s. Skipped messages are gone for later calls, so ask for types in the order
// they arrive.
net::MsgPtr Peer::receiveType(long type, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        net::MsgPtr m = client->receive(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
        if (!m || m->msgType == type) return m;
    }
    return nullptr;
}

void Peer::fire(int level, MpPoint_s at, const roomStruct& table) {
    MpFireBulletMessageRequest fire;
    fire.setBulletPosition(at);
    fire.setGunLevel(static_cast<std::uint8_t>(level));
    fire.addTableDefaults(static_cast<std::uint16_t>(table.gameId), 0, static_cast<std::uint8_t>(table.tableId),
                          static_cast<std::uint8_t>(table.roomId), token);
    client->send(fire.getMsg());
}

void OnlineTable::SetUp() {
    TableTest::SetUp();
    fixPictureSizes();
    server.start();
}

void OnlineTable::TearDown() {
    // Workers the table started (player details, friend asks) end before the server.
    shell::WorkerThreads::shared().closeAll(GameInfo::mUserInfo.clients, "kill_by_client");
    EXPECT_TRUE(shell::WorkerThreads::shared().waitIdle(std::chrono::seconds(5)));
    // Closing comes before the join, since the reader thread sits in the connection's receive
    // loop. Both are guarded because a test may never have opened a table.
    if (connection) {
        connection->close();
    }
    if (reader.joinable()) reader.join();
    connection.reset();
    server.stop();
    TableTest::TearDown();
}

// Returns null as soon as connecting, joining or creating the scene fails. Items are given before
// the join, and the join answer is read directly here, before the listener and reader thread start
// taking messages.
table::GameScene* OnlineTable::openOnline(const std::string& name, int gameId, int tableId,
                                          const std::function<void(roomStruct&)>& adjust) {
    const std::string token = server.player(name);
    if (bombsAtJoin > 0) server.giveItems(name, 200, bombsAtJoin);
    if (stunsAtJoin > 0) server.giveItems(name, 201, stunsAtJoin);
    shell::AccountFields account;
    account.username = name;
    // The username is lowercased while the full name keeps its spelling. The cast to unsigned char
    // is needed because tolower is undefined for negative values.
    for (char& c : account.username) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    account.fullname = name;
    account.tokenId = token;
    account.balance = static_cast<std::uint32_t>(servertest::kStartBalance);
    GameInfo::mUserInfo.setAccount(account);

    connection = std::make_shared<TcpClient>();
    connection->setDiagnostics(false);
    if (connection->connectToServer("127.0.0.1", server.tablePort()) != 0) return nullptr;
    MpJoinTableMessageRequest req = joinRequest(token, gameId, tableId);
    if (!connection->sendMsg(req.getMsg())) return nullptr;
    const net::MsgPtr answer(connection->getMsgResponse());
    if (!answer || answer->msgType != 195 || MpMessageResponse(answer.get()).getErrorCode() != 0) return nullptr;
    joined.gameId = gameId;
    joined.tableId = tableId;
    joined.roomId = 0;
    joined.level = "0";
    joined.seatCount = 4;
    shell::completeFromJoinAnswer(joined, *answer);
    // Runs after the answer has filled the record, so a test's changes are not overwritten by it.
    if (adjust) adjust(joined);
    connection->start();
    connection->startListener();
    // The thread holds its own reference to the client, which keeps it alive until the receive
    // loop returns.
    reader = std::thread([c = connection] { c->receiveMessageHandler(); });
    roomStruct handed = joined;
    handed.client = connection;
    VornScene* opened = kit::SceneRegistry::create(kit::scenes::kTable, handed);
    scene = dynamic_cast<table::GameScene*>(opened);
    if (!scene) return nullptr;
    engine::Director::instance().runWithScene(scene);
    step();
    // Dates the epoch back by the time already stepped: with 0.5 s on the driver it lies 0.5 s
    // ago, so the next frame is due now.
    sceneEpoch = std::chrono::steady_clock::now() - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                        std::chrono::duration<double>(driver.elapsed()));
    return scene;
}

// A failed join is recorded as a test failure, but the peer is still returned, as a fatal
// assertion cannot be used in a function that returns a value.
Peer OnlineTable::peer(const std::string& name, int gameId, int tableId) {
    Peer p;
    p.name = name;
    p.token = server.player(name);
    p.client = std::make_unique<servertest::ProtocolClient>(server.tablePort());
    MpJoinTableMessageRequest req = joinRequest(p.token, gameId, tableId);
    const net::MsgPtr first = p.client->exchange(req.getMsg());
    EXPECT_TRUE(first && first->msgType == 195 && MpMessageResponse(first.get()).getErrorCode() == 0) << name;
    return p;
}

void OnlineTable::typeBet(table::GameScene* table, const std::string& bet) {
    // The tap gives the field the focus that the key presses below rely on.
    tapNode(table->createRoomBox()->betField());
    // What the field showed goes first, as a player would delete it.
    for (std::size_t i = table->createRoomBox()->betField()->getText().size(); i > 0; --i)
        engine::EventDispatcher::instance().keyPressed(engine::KeyCode::Backspace);
    engine::EventDispatcher::instance().textInput(bet);
    engine::EventDispatcher::instance().keyPressed(engine::KeyCode::Enter);
    step();
}

void OnlineTable::setUpByBox(table::GameScene* table, int type, int betButton, const std::string& typed) {
    tapNode(table->setupButton());
    if (typed.empty()) tapNode(table->createRoomBox()->getChildByTag(betButton));
    else typeBet(table, typed);
    // Type buttons follow the bet buttons in tag order: solo is tag 4, team is tag 5.
    tapNode(table->createRoomBox()->getChildByTag(4 + type));
    tapNode(table->createRoomBox()->getChildByTag(table::RankSetUpBox::kAcceptTag));
}

// The condition is tested after each frame, not before the first, and once more when time runs
// out. A condition that stays false makes this a plain timed run.
bool OnlineTable::pumpUntil(const std::function<bool()>& condition, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Without an opened table the epoch is still unset, so the clock starts at the first pump.
    if (sceneEpoch == std::chrono::steady_clock::time_point{}) sceneEpoch = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
        // The scene keeps real time, as the game's loop does: the server
        // checks a catch against where its own fish are at that time, so a
        // scene that ran ahead (frames stepped at every message, or by taps
        // between pumps) would see its fish elsewhere. Ahead, it waits for
        // the clock; behind, its frames run back to back.
        const auto due = sceneEpoch + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(driver.elapsed()));
        std::this_thread::sleep_until(due);
        step();
        if (condition()) return true;
    }
    return condition();
}

}  // namespace tabletest
