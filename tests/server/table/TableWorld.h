// The table tests' world: the in-memory store with a few accounts and
// rooms, game data from the shipped fish types and a small path fixture,
// a recording outbox that passes every message through DER and back, and
// a fake clock that ticks the service every 100 ms as the transport does.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/messages/MpMessages.h"
#include "server/table/GameData.h"
#include "server/table/MemoryTableStore.h"
#include "server/table/TableService.h"

namespace tabletest {

using namespace server::table;

// A few paths of the file's format: two usable, the rest to be left out.
extern const char* const kPathFixture;

std::string readAssetFile(const std::string& relative);
GameData loadGameData();

class RecordingOutbox : public Outbox {
public:
    struct Sent {
        ConnId conn;
        net::MsgPtr msg;
    };
    void send(ConnId conn, const MsgHeader& msg) override;
    void close(ConnId conn) override { closed.push_back(conn); }

    std::vector<Sent> sent;
    std::vector<ConnId> closed;
    // Every fish id each connection was sent in a batch, in order.
    std::map<ConnId, std::vector<std::uint8_t>> fish;
};

// Rooms of the world: normal room (game 0, level 0, room 0) and rank room
// (game 1, level 0, room 0), four tables each.
constexpr RoomKey kNormalRoom{0, 0, 0};
constexpr RoomKey kRankRoom{1, 0, 0};
constexpr std::uint8_t kRatio = 2;
constexpr std::uint32_t kNormalBet = 100;
constexpr std::uint32_t kMinBet = 50;
constexpr std::uint32_t kFireMoney = 5000;
constexpr std::uint16_t kDuration = 320;

struct Seat {
    ConnId conn = 0;
    AccountId account = 0;
    std::string name;
    std::string token;
    TableKey table;
};

class TableWorld {
public:
    explicit TableWorld(TableRules rules = defaultRules());
    static TableRules defaultRules();

    // An account of that name with token "tok-<name>".
    AccountId account(const std::string& name, std::uint32_t balance = 100000);
    // Joins with the account's token; returns the seat (conn is new).
    Seat join(const std::string& name, TableKey table = {kNormalRoom, 0});
    void send(ConnId conn, const MpMessage& msg);
    // A table request with its table stamps (defaults) for that seat.
    template <class Request>
    void sendDefaults(const Seat& seat, Request request) {
        request.addTableDefaults(seat.table.room.gameId, seat.table.room.level, seat.table.tableId,
                                 seat.table.room.roomId, seat.token);
        send(seat.conn, request);
    }
    // A table request with only the token.
    template <class Request>
    void sendToken(const Seat& seat, Request request) {
        request.setTokenId(seat.token);
        send(seat.conn, request);
    }
    void fire(const Seat& seat, std::uint8_t level = 1, MpPoint_s point = {400, 240});
    void report(const Seat& seat, const std::vector<std::uint8_t>& ids);

    void onClosedFor(const Seat& seat) { service->onClosed(seat.conn); }

    // Moves the fake clock in 100 ms ticks.
    void advance(double seconds);

    // Messages sent to conn since the last take, oldest first.
    std::vector<MpMessageResponse> take(ConnId conn);
    // Of those, only the ones of a type (the others stay for later takes).
    std::vector<MpMessageResponse> takeType(ConnId conn, long type);
    void clearSent() { outbox.sent.clear(); }
    // The ids of the fish sent to conn so far, newest last.
    const std::vector<std::uint8_t>& fishSeenBy(ConnId conn) { return outbox.fish[conn]; }

    std::int64_t balanceOf(AccountId account) { return store.balance(account).value_or(0); }

    MemoryTableStore store;
    GameData data;
    RecordingOutbox outbox;
    TimePoint now;
    std::unique_ptr<TableService> service;
    std::map<std::string, AccountId> accounts;

private:
    ConnId nextConn_ = 1;
};

}  // namespace tabletest
