// The online table's world: the reference server on a thread of the test
// with its table port, our own table scene joined to one of its tables as
// the room choice would hand it over (the join answer completing the
// record, the connection read by a thread of its own), and protocol-level
// players at the same table. Time on the scene runs by fixed steps; every
// wait on the server is a bounded wait on a condition.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "shell/RoomStruct.h"
#include "table/GameScene.h"
#include "tests/server/ServerFixture.h"
#include "tests/table/TableFixture.h"

namespace tabletest {

// The server fixture's start, stop and accounts, used from the table's fixture.
class RunningServer : public servertest::ServerFixture {
public:
    void TestBody() override {}
    void start();
    void stop() { stopServer(); }
    std::string player(const std::string& name) { return newPlayer(name); }
    std::string relogin(const std::string& name) { return login(name, "secret-" + name); }
    int tablePort() { return app().tablePort(); }
    int gamePortForTests() { return gamePort(); }
    std::int64_t balanceOf(const std::string& name);
    // The account's ledger rows of one reason, added up.
    std::int64_t ledgerSum(const std::string& name, server::MoneyReason reason);
    // Table items the account holds (200 bombs, 201 stuns).
    void giveItems(const std::string& name, std::uint32_t itemId, std::uint32_t count);
    // A friend request from `from` waits for the answer of `to`.
    bool friendAsked(const std::string& from, const std::string& to);
    // Rank games of the room (game 1, level 0, room 0) last this long.
    void shortenRankGames(int seconds);
};

// A protocol player seated by its own join.
struct Peer {
    std::string name;
    std::string token;
    std::unique_ptr<servertest::ProtocolClient> client;
    // The first message of the type, skipping others; null when none comes.
    net::MsgPtr receiveType(long type, std::chrono::milliseconds limit = std::chrono::seconds(5));
    void fire(int level, MpPoint_s at, const roomStruct& table);
    void ready(const roomStruct& table);
    template <class Request>
    void sendToken(Request& request) {
        request.setTokenId(token);
        client->send(request.getMsg());
    }
};

// The table's entry for the name as the server spells it; null when absent.
const ClientPlayerInfoEX_s* playerNamed(const table::GameScene* table, const std::string& name);

// A live fish whose position lies in the area, where a touch can reach it; null when none.
const Fish* fishWithin(const table::GameScene* table, const engine::Rect& area);

// How many labels under the node show exactly this text (toasts, notices).
int countLabels(const engine::Node* node, const std::string& text);

class OnlineTable : public TableTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Our player logs in as `name` and joins the table; false when the join
    // fails. `adjust` changes the record before the table opens with it.
    table::GameScene* openOnline(const std::string& name, int gameId = 0, int tableId = 1,
                                 const std::function<void(roomStruct&)>& adjust = {});
    Peer peer(const std::string& name, int gameId = 0, int tableId = 1);
    // Steps the scene frame by frame while the server runs, until the
    // condition holds or about `seconds` of real time have passed.
    bool pumpUntil(const std::function<bool()>& condition, double seconds = 5.0);
    void pump(double seconds) { pumpUntil([] { return false; }, seconds); }
    // The rank room's set-up box, by touches: opened from its button, the
    // bet typed into its field (Enter ends the typing) when `typed` is not
    // empty, else a bet button (1 to 3) touched, a type button (0 solo,
    // 1 team) touched, and accepted.
    void typeBet(table::GameScene* table, const std::string& bet);
    void setUpByBox(table::GameScene* table, int type, int betButton, const std::string& typed = {});

    RunningServer server;
    std::uint32_t bombsAtJoin = 0;  // given to our player before it joins
    std::uint32_t stunsAtJoin = 0;
    roomStruct joined;  // the record as handed to the scene, without its connection
    // The wall time at which the scene's clock (the driver's elapsed time)
    // was zero: pumping keeps the scene in real time from there.
    std::chrono::steady_clock::time_point sceneEpoch{};
    shell::ClientRef connection;
    std::thread reader;
    table::GameScene* scene = nullptr;
};

}  // namespace tabletest
