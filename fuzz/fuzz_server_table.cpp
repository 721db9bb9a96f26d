// The table role on the in-memory store, driven by a script that the fuzz
// bytes spell: joins, messages decoded from raw bytes, table requests with
// fuzzed parameters behind right or wrong stamps, shots, catch reports of
// fish the connection was sent, time, closes and double-login kicks.
// Whatever comes, every outgoing message must encode within the client's
// limit, a connection's first message must be 195, a 247 never says 0 s,
// a successful 195 carries a full price list, and every balance must equal
// its start plus its ledger.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzz/FuzzScript.h"
#include "net/messages/MpMessages.h"
#include "server/table/GameData.h"
#include "server/table/MemoryTableStore.h"
#include "server/table/TableService.h"

namespace {

using namespace server::table;

using fuzzing::Script;

// Acts as the judge of the run: each message the service sends passes through send, which aborts
// on a broken rule. It also remembers, per connection, who has been answered and which fish were
// announced, and the driver uses the latter to build plausible catch reports.
class CheckingOutbox : public Outbox {
public:
    void send(ConnId conn, const MsgHeader& msg) override {
        std::vector<unsigned char> bytes(net::kMaxEncodedSize);
        // The buffer has exactly the size of the limit, so a message that is too long fails to
        // encode and gives a result that is not positive.
        if (net::encodeDer(&msg, bytes.data(), bytes.size()) <= 0) abort();
        // Tested before the insert below, so that a connection's first message is judged while it
        // still counts as unanswered. After forget, the next message on the same id is a first one
        // again.
        if (!answered.count(conn) && msg.msgType != MpJoinTableMessageResponse::kMsgType) abort();
        answered.insert(conn);
        if (msg.msgType == MpGiftOnlineMessageResponse::kMsgType && MpGiftOnlineMessageResponse(&msg).getTime() == 0) {
            abort();
        }
        if (msg.msgType == MpJoinTableMessageResponse::kMsgType) {
            const MpJoinTableMessageResponse reply(&msg);
            // Just replies with error code 0 are held to the list size; a refused join may carry a
            // shorter list or none.
            if (reply.getErrorCode() == 0 && reply.getFishPriceList().size() < 21) abort();
        }
        if (msg.msgType == MpListFishesNotify::kMsgType) {
            std::set<uint8_t> ids;
            for (const ClientFishInfo_s& f : MpListFishesNotify(&msg).getFishList()) {
                // The types must be among the 20 that gameData() defines. The id set lives for one
                // message, so a repeated id aborts within a list, while a later list may use the
                // id again.
                if (f.fishType < 1 || f.fishType > 20 || !ids.insert(f.fishId).second) abort();
                fish[conn].push_back(f.fishId);
            }
        }
    }
    void close(ConnId conn) override { forget(conn); }
    // Has to run for both ways a connection ends: the service closing it, through close, and the
    // driver's own close step. Otherwise the next use of the id would inherit the old answers and
    // fish.
    void forget(ConnId conn) {
        answered.erase(conn);
        fish.erase(conn);
    }

    std::set<ConnId> answered;
    // Ids are appended as lists go out and dropped only by forget, so a report drawn from here can
    // name fish that are no longer on the table.
    std::map<ConnId, std::vector<uint8_t>> fish;
};

// Loaded once, on the first call, and shared by the inputs that follow. It is const, so it carries
// no state from one input to the next.
const GameData& gameData() {
    static const GameData data = [] {
        std::string types;
        for (int type = 1; type <= 20; ++type) {
            // One text row per type: type 3 gives "3 21 10 4 49", from 3 * 7 and 40 + 3 * 3.
            types += std::to_string(type) + " " + std::to_string(type * 7) + " 10 4 " + std::to_string(40 + type * 3) +
                     "\n";
        }
        // Two short paths, one with two points and one with three, each starting just outside the
        // 0 to 1 range.
        const std::string paths = R"({"rigidBodies":[
          {"name":"map1","shapes":[{"vertices":[{"x":-0.1,"y":0.3},{"x":1.1,"y":0.3}]}]},
          {"name":"map60","shapes":[{"vertices":[{"x":0.5,"y":-0.1},{"x":0.4,"y":0.3},{"x":0.5,"y":0.7}]}]}]})";
        GameData loaded;
        std::string error;
        if (!loaded.load(types, paths, error)) abort();
        return loaded;
    }();
    return data;
}

constexpr int kAccounts = 5;
// One connection more than there are accounts, so if all six try to join, at least two of them use
// the same account.
constexpr ConnId kConns = 6;
// Two tables in each of two games. They must agree with the rooms set up below, games 0 and 1 with
// a tableCount of 2, and the join step draws an index from 0 to 3.
const TableKey kTables[] = {{{0, 0, 0}, 0}, {{0, 0, 0}, 1}, {{1, 0, 0}, 0}, {{1, 0, 0}, 1}};

const long kTypes[] = {212, 233, 229, 210, 238, 208, 214, 250, 252, 71, 72, 246, 20, 160, 206, 180, 242, 98, 999};
const long kTags[] = {256, 257, 258, 275, 283, 284, 299, 300, 301, 304, 314, 315, 316, 317, 318, 322, 329, 338, 339, 340};

}  // namespace

// Store, service and clock are built anew for each input, and the random seed is fixed, so an
// input that aborts can be replayed with the same course of events.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryTableStore store;
    std::vector<AccountId> accounts;
    for (int i = 0; i < kAccounts; ++i) {
        const std::string name = "player" + std::to_string(i);
        // The last account starts with 3, less than the bet of 10, while the others start with
        // 20000, so shortage of money is reached early. The token "tok" plus the index is spelled
        // again in the steps below and must stay the same.
        accounts.push_back(store.addAccount(name, "tok" + std::to_string(i), i == 4 ? 3 : 20000, {3, 102}));
        store.setItems(accounts.back(), 200, 2);
        store.setItems(accounts.back(), 201, 2);
    }
    store.addCard({"VMS", "serial01", "code00000001", 500, false});
    for (uint16_t game : {0, 1}) {
        RoomConfig config;
        config.tableCount = 2;
        config.bet = 10;
        config.minBet = 10;
        config.defaultBet = 20;
        config.ratioLevel = 2;
        config.duration = 60;
        config.fireMoney = 1000;
        config.winFeePercent = 5;
        store.setRoom({game, 0, 0}, config);
    }
    CheckingOutbox outbox;
    // The service reads this variable through the lambda's reference, so it must outlive the
    // service. Time moves only in the step that adds to it, never by the wall clock.
    TimePoint now{};
    TableRules rules;
    rules.randomSeed = 1;
    TableService service(store, gameData(), outbox, rules, [&now] { return now; });
    // Which account and table each connection meant to use, for the stamps.
    std::map<ConnId, std::pair<int, TableKey>> intent;

    Script script(data, size);
    while (script.more()) {
        const uint8_t op = script.next();
        const ConnId conn = 1 + script.next() % kConns;
        // The lookup creates an entry for a connection that has not tried to join, which then
        // stamps its requests as account 0. The token below is copied from the entry as it stands
        // now, which is why the join step, which changes the entry, spells its own.
        const auto& [accountIndex, table] = intent[conn];
        const std::string token = "tok" + std::to_string(accountIndex);
        switch (op % 8) {
            case 0: {
                // Recorded before the service answers and kept after a close. A refused or closed
                // connection therefore goes on sending stamps for a table at which it has no seat.
                intent[conn] = {script.next() % kAccounts, kTables[script.next() % 4]};
                MpJoinTableMessageRequest join;
                join.setGameLevel(intent[conn].second.room.level);
                join.setGameId(intent[conn].second.room.gameId);
                join.setRoomId(intent[conn].second.room.roomId);
                join.setTableId(intent[conn].second.tableId);
                join.setTokenId("tok" + std::to_string(intent[conn].first));
                service.onMessage(conn, *join.getMsg());
                break;
            }
            case 1: {
                const std::string raw = script.bytes(script.next());
                asn_dec_rval_t result{};
                net::MsgPtr msg(getMessage(raw.data(), raw.size(), &result));
                // Bytes that do not decode give a null message and the step ends there.
                if (msg) service.onMessage(conn, *msg);
                break;
            }
            case 2: {
                MpMessageRequest request(kTypes[script.next() % (sizeof kTypes / sizeof kTypes[0])]);
                const int params = script.next() % 6;
                for (int i = 0; i < params; ++i) {
                    const long tag = kTags[script.next() % (sizeof kTags / sizeof kTags[0])];
                    const std::string bytes = script.bytes(script.next() % 12);
                    request.addComponent(tag, bytes.data(), bytes.size());
                }
                // Three out of four requests get stamps. They are added after the fuzzed
                // parameters, so a fuzzed one with the same tag comes first in the message.
                if (script.next() % 4 != 0) {
                    // A throwaway request that serves to produce the stamp parameters, which are
                    // then copied one by one into the real one.
                    MpJoinTableMessageRequest stamps;
                    stamps.addTableDefaults(table.room.gameId, table.room.level, table.tableId, table.room.roomId,
                                            token);
                    for (int i = 0; i < getCountParam(stamps.getMsg()); ++i) {
                        const net::ParamBytes b = net::paramBytes(getParam(stamps.getMsg(), i));
                        // A parameter without data gets a non-null pointer here, so addComponent
                        // is not handed a null one.
                        request.addComponent(getParam(stamps.getMsg(), i)->paramTag, b.data ? b.data : reinterpret_cast<const unsigned char*>(""), b.size);
                    }
                }
                service.onMessage(conn, *request.getMsg());
                break;
            }
            case 3: {
                const uint8_t step = script.next();
                // A step of 20 is one second. The value 255 gives 12.75 s plus the 70 s below,
                // 82.75 s in all, so a single step can leap over longer waits.
                now += std::chrono::milliseconds(50 * step);
                if (step == 255) now += std::chrono::seconds(70);
                service.tick(now);
                break;
            }
            case 4:
                // The service is told first. If it sent something to this connection while closing
                // it, an outbox that had already forgotten the connection would judge that as a
                // first message.
                service.onClosed(conn);
                outbox.forget(conn);
                break;
            case 5:
                service.kickAccount(accounts[script.next() % kAccounts]);
                break;
            case 6: {
                MpFireBulletMessageRequest fire;
                // Positions reach 1020 by 510 in steps of 4 and 2, and the gun level below runs
                // from 0 to 8.
                fire.setBulletPosition({static_cast<uint16_t>(script.next() * 4), static_cast<uint16_t>(script.next() * 2)});
                fire.setGunLevel(script.next() % 9);
                fire.addTableDefaults(table.room.gameId, table.room.level, table.tableId, table.room.roomId, token);
                service.onMessage(conn, *fire.getMsg());
                break;
            }
            default: {
                const std::vector<uint8_t>& seen = outbox.fish[conn];
                std::vector<uint8_t> ids;
                const int count = script.next() % 4;
                // The empty test also guards the modulo by seen.size(). Draws may repeat an id,
                // and a connection that was sent no fish still reports an empty list.
                for (int i = 0; i < count && !seen.empty(); ++i) ids.push_back(seen[script.next() % seen.size()]);
                MpDeadFishMessageRequest report;
                report.setFishList(ids);
                report.addTableDefaults(table.room.gameId, table.room.level, table.tableId, table.room.roomId, token);
                service.onMessage(conn, *report.getMsg());
                break;
            }
        }
        // Checked after each step, so a mismatch stops at the step that caused it. An account that
        // starts with 20000 and has a ledger sum of -10 must hold 19990; a missing balance counts
        // as 0. The casts keep the sum in signed 64-bit arithmetic.
        for (AccountId account : accounts) {
            if (static_cast<int64_t>(store.balance(account).value_or(0)) !=
                static_cast<int64_t>(store.startBalance(account)) + store.ledgerSum(account)) {
                abort();
            }
        }
    }
    return 0;
}
