/*
 * Drives a TableService without sockets or real waiting. Requests go straight into
 * service->onMessage, and whatever the service sends is encoded, decoded and stored by the outbox
 * until a test removes it with take or takeType. The service asks the world for the time through a
 * callback, so time stands still until advance moves it and ticks the service. A test normally
 * joins first and then acts through the returned Seat, which carries the connection, token and
 * table its later requests need.
 */
#include "tests/server/table/TableWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tabletest {

// The first map1 and map52 are the usable entries. Among the others, the second map1 repeats a
// name, map3 has text for a coordinate, map4 has a coordinate of 1e300, map5 has an empty shapes
// list, map6 has none, and the last name is a number. Loading must still succeed with them
// present.
const char* const kPathFixture = R"({"rigidBodies":[
  {"name":"map1","origin":{"x":0,"y":0},"shapes":[{"vertices":[{"x":-0.1,"y":0.3},{"x":0.5,"y":0.3},{"x":1.1,"y":0.3}]}]},
  {"name":"map52","shapes":[{"vertices":[{"x":0.5,"y":-0.1},{"x":0.5,"y":0.7}]}]},
  {"name":"map1","shapes":[{"vertices":[{"x":0,"y":0},{"x":0.01,"y":0}]}]},
  {"name":"map40","shapes":[{"vertices":[{"x":0,"y":0},{"x":1,"y":0}]}]},
  {"name":"map3","shapes":[{"vertices":[{"x":"a","y":0},{"x":1,"y":0}]}]},
  {"name":"map4","shapes":[{"vertices":[{"x":0,"y":0},{"x":1e300,"y":0}]}]},
  {"name":"map5","shapes":[]},
  {"name":"map6"},
  {"name":7}
]})";

std::string readAssetFile(const std::string& relative) {
    const char* dir = std::getenv("PROJECT_ASSETS_DIR");
    // A variable that is set but empty counts as unset, so the fallback is used for it too.
    const std::string root = dir && *dir ? dir : std::string(PROJECT_ASSETS_FALLBACK);
    std::ifstream in(root + "/" + relative, std::ios::binary);
    std::ostringstream text;
    // A file that could not be opened adds nothing here, so the caller gets an empty string and no
    // error.
    text << in.rdbuf();
    return text.str();
}

GameData loadGameData() {
    GameData data;
    std::string error;
    GameTexts texts;
    texts.fishTypes = readAssetFile("data/fish-types.txt");
    texts.catchTables = readAssetFile("data/catch-tables.txt");
    texts.mapFish = kPathFixture;
    texts.pictureLists = {readAssetFile("manifest/play.txt"), readAssetFile("manifest/table.txt")};
    // EXPECT, because ASSERT cannot be used in a function that returns a value; a failed load is
    // reported and the data is returned all the same.
    EXPECT_TRUE(data.load(texts, error)) << error;
    return data;
}

void RecordingOutbox::send(ConnId conn, const MsgHeader& msg) {
    // What the transport would put on the wire, read back as the client would.
    std::vector<unsigned char> bytes(net::kMaxEncodedSize);
    const long size = net::encodeDer(&msg, bytes.data(), bytes.size());
    // A failed ASSERT leaves send at once, so a message that cannot be encoded or decoded is never
    // recorded.
    ASSERT_GT(size, 0) << "message " << msg.msgType << " cannot be sent";
    asn_dec_rval_t result{};
    net::MsgPtr copy(getMessage(bytes.data(), static_cast<size_t>(size), &result));
    ASSERT_TRUE(copy);
    // The ids are kept apart from sent, so take and clearSent do not lose them. They must be read
    // before copy is moved away below.
    if (copy->msgType == MpListFishesNotify::kMsgType) {
        for (const ClientFishInfo_s& f : MpListFishesNotify(copy.get()).getFishList()) fish[conn].push_back(f.fishId);
    }
    sent.push_back({conn, std::move(copy)});
}

TableRules TableWorld::defaultRules() {
    TableRules rules;
    rules.randomSeed = 7;
    // The world's shots aim anywhere: its tests are about matching, money
    // and messages. The places of catches have their own tests, with the
    // check on (CatchCheckTest.cpp).
    rules.checkCatchPlaces = false;
    // Claims that no net covered would soon be held; the watch has its own
    // tests (PayoutWatchTest.cpp).
    rules.payoutWatch.enabled = false;
    return rules;
}

TableWorld::TableWorld(TableRules rules) : data(loadGameData()), now(std::chrono::steady_clock::now()) {
    for (const RoomKey& room : {kNormalRoom, kRankRoom}) {
        RoomConfig config;
        config.tableCount = 4;
        config.bet = kNormalBet;
        config.minBet = kMinBet;
        config.defaultBet = kMinBet;
        config.ratioLevel = kRatio;
        config.duration = kDuration;
        config.background = 3;
        config.fireMoney = kFireMoney;
        config.winFeePercent = 10;
        // Shorter than the client needs: the service fills the rest.
        config.fishPrices = {0, 2, 5, 8};
        store.setRoom(room, config);
    }
    // The callback holds this, so the world must stay at its address while the service lives. The
    // service is declared after the store, data, outbox and clock it uses, and is therefore
    // destroyed before them.
    service = std::make_unique<TableService>(store, data, outbox, rules, [this] { return now; });
}

// The balance counts only on the first call for a name; later calls return the existing id
// unchanged. A test that wants another balance than the default must call this before join.
AccountId TableWorld::account(const std::string& name, std::uint32_t balance) {
    auto it = accounts.find(name);
    if (it != accounts.end()) return it->second;
    const AccountId id = store.addAccount(name, "tok-" + name, balance, PlayerProfile{5, 101});
    accounts[name] = id;
    return id;
}

// The seat is filled in whether or not the service accepts the request; the answer waits in the
// outbox. Joining twice with one name gives two connections for the same account.
Seat TableWorld::join(const std::string& name, TableKey table) {
    Seat seat;
    seat.account = account(name);
    seat.conn = nextConn_++;
    seat.name = name;
    seat.token = "tok-" + name;
    seat.table = table;
    MpJoinTableMessageRequest request;
    request.setRoomId(table.room.roomId);
    request.setGameId(table.room.gameId);
    request.setTableId(table.tableId);
    request.setGameLevel(table.room.level);
    request.setTokenId(seat.token);
    send(seat.conn, request);
    return seat;
}

void TableWorld::send(ConnId conn, const MpMessage& msg) {
    service->onMessage(conn, *msg.getMsg());
}

void TableWorld::fire(const Seat& seat, std::uint8_t level, MpPoint_s point) {
    MpFireBulletMessageRequest request;
    request.setBulletPosition(point);
    request.setGunLevel(level);
    sendDefaults(seat, std::move(request));
}

void TableWorld::report(const Seat& seat, const std::vector<std::uint8_t>& ids) {
    MpDeadFishMessageRequest request;
    request.setFishList(ids);
    sendDefaults(seat, std::move(request));
}

// The clock moves before each tick, so the callback and the tick argument agree. For 0.25 seconds
// the ticks fall at 100, 200 and 250 ms; the last, shorter step lands exactly on the end. Zero
// seconds tick nothing.
void TableWorld::advance(double seconds) {
    const auto step = std::chrono::milliseconds(100);
    const auto end = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(seconds));
    while (now + step <= end) {
        now += step;
        service->tick(now);
    }
    if (now < end) {
        now = end;
        service->tick(now);
    }
}

std::vector<MpMessageResponse> TableWorld::take(ConnId conn) {
    // The value -2 is the mark by which takeType accepts every type.
    return takeType(conn, -2);
}

// Messages that do not match move to kept in their old order, so a later take for another type or
// connection still finds them oldest first.
std::vector<MpMessageResponse> TableWorld::takeType(ConnId conn, long type) {
    std::vector<MpMessageResponse> out;
    std::vector<RecordingOutbox::Sent> kept;
    for (auto& s : outbox.sent) {
        if (s.conn == conn && (type == -2 || s.msg->msgType == type)) {
            out.emplace_back(s.msg.get());
        } else {
            kept.push_back(std::move(s));
        }
    }
    outbox.sent = std::move(kept);
    return out;
}

}  // namespace tabletest
