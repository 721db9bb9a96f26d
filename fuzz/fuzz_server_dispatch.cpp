// The game and registration servers' request handling on a fresh in-memory
// store, driven by a script that the fuzz bytes spell: raw bytes through the
// server's frame decoder, requests of every type the dispatch table knows
// with fuzzed parameters behind a valid, a revoked or a made-up token, and
// closes. Whatever comes, every outgoing message must encode within the
// client's limit, no login-reply parameter may pass 1024 bytes, every name
// sent must be one the client reads whole, and every balance must equal its
// start plus its ledger.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "fuzz/FuzzScript.h"
#include "net/FrameDecoder.h"
#include "net/messages/MpMessages.h"
#include "server/Catalogue.h"
#include "server/DevData.h"
#include "server/GameService.h"
#include "server/store/SqliteStore.h"

namespace {

using namespace server;

using fuzzing::Script;

void check(bool ok) {
    if (!ok) std::abort();
}

class CheckingOutbox : public Outbox {
public:
    std::set<ConnId> closed;
    void send(ConnId conn, const MsgHeader& msg) override {
        std::vector<uint8_t> bytes(net::kMaxEncodedSize);
        check(net::encodeDer(&msg, bytes.data(), bytes.size()) > 0);
        for (int i = 0; i < getCountParam(&msg); ++i) {
            const MsgParam* p = getParam(&msg, i);
            const net::ParamBytes b = net::paramBytes(p);
            if (msg.msgType == 3) check(b.size <= 1024);
            // Names the client reads (login, details, invitations, leaderboards by record).
            if ((msg.msgType == 3 && p->paramTag == 264) || ((msg.msgType == 9 || msg.msgType == 249) && p->paramTag == 257)) {
                check(validAccountName(std::string(reinterpret_cast<const char*>(b.data), b.size)));
            }
        }
    }
    void close(ConnId conn, const char*) override { closed.insert(conn); }
    void setIdleLimit(ConnId, int) override {}
};

const long kTypes[] = {0, 2, 24, 5, 8, 12, 14, 16, 18, 20, 22, 34, 36, 38, 64, 66, 69, 80,
                       160, 178, 181, 183, 197, 199, 204, 248, 4, 98, 180, 242, 206, 9999};
const long kTags[] = {256, 257, 258, 259, 260, 261, 262, 271, 272, 275, 276, 283, 284, 287,
                      296, 299, 300, 301, 319, 329, 332, 343, 363, 366, 374};

void expectLedgerExplainsBalances(SqliteStore& store) {
    for (AccountId id : store.accountIds()) {
        const auto a = store.accountById(id);
        const auto rows = store.ledger(id);
        const int64_t sum = std::accumulate(rows.begin(), rows.end(), int64_t{0},
                                            [](int64_t s, const LedgerRow& r) { return s + r.delta; });
        check(a && a->balance == a->startBalance + sum && a->balance >= 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One world built once (development data, two players with live
    // sessions, one revoked token); each input starts from a copy of it.
    static std::vector<std::string> tokens;
    static std::unique_ptr<SqliteStore> world = [] {
        SqliteOptions options;
        options.passwordIterations = 1000;
        std::string error;
        std::unique_ptr<SqliteStore> built = SqliteStore::open(":memory:", options, error);
        check(built != nullptr);
        seedDevData(*built);
        for (const char* name : {"Fuzzer01", "Fuzzer02"}) {
            NewAccount a;
            a.name = name;
            a.passwordDigest = std::string(32, 'a');
            a.startBalance = 50000;
            AccountId id = 0;
            check(built->createAccount(a, &id) == Refusal::None);
            tokens.push_back(built->openSession(id));
            if (tokens.size() == 1) tokens.push_back(built->openSession(id));  // revokes the first
        }
        tokens.push_back(std::string(32, '0'));
        return built;
    }();
    std::unique_ptr<SqliteStore> store = SqliteStore::inMemoryCopyOf(*world);
    check(store != nullptr);

    CheckingOutbox outbox;
    ServiceConfig config;
    config.clientKey = "0123456789abcdef0123456789abcdef";
    GameService service(*store, outbox, config);
    std::vector<std::unique_ptr<net::FrameDecoder>> decoders;
    for (int i = 0; i < 4; ++i) {
        decoders.push_back(std::make_unique<net::FrameDecoder>(20480, net::FrameDecoder::Garbage::Fail));
    }

    Script script(data, size);
    int steps = 0;
    while (script.more() && steps++ < 64) {
        const uint8_t op = script.next();
        const ConnId conn = 1 + (op >> 6);
        const Role role = (op & 8) ? Role::Registration : Role::Game;
        switch (op & 3) {
            case 0: {  // raw bytes through the connection's decoder
                const std::string raw = script.bytes(script.next() * 4u);
                decoders[conn - 1]->feed(reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
                while (net::MsgPtr msg = decoders[conn - 1]->next()) {
                    if (outbox.closed.count(conn)) break;
                    service.onMessage(conn, role, *msg);
                }
                break;
            }
            case 1:
            case 2: {  // a known request type with fuzzed parameters
                net::MsgPtr msg(makeMessage(kTypes[script.next() % (sizeof kTypes / sizeof kTypes[0])]));
                const int params = script.next() % 6;
                for (int i = 0; i < params; ++i) {
                    const long tag = kTags[script.next() % (sizeof kTags / sizeof kTags[0])];
                    const std::string value = script.bytes(script.next() % 40);
                    addParam(msg.get(), tag, value.data(), value.size());
                }
                if (op & 2) {
                    const std::string& token = tokens[script.next() % tokens.size()];
                    addParam(msg.get(), 256, token.data(), token.size());
                }
                if (!outbox.closed.count(conn)) service.onMessage(conn, role, *msg);
                break;
            }
            default:  // the peer goes away
                outbox.closed.insert(conn);
                break;
        }
        // What the transport does with a connection that ended: tell the
        // service, and the id's next bytes start a new connection.
        for (ConnId gone : outbox.closed) {
            service.onClosed(gone);
            decoders[gone - 1] = std::make_unique<net::FrameDecoder>(20480, net::FrameDecoder::Garbage::Fail);
        }
        outbox.closed.clear();
    }
    expectLedgerExplainsBalances(*store);
    return 0;
}
