// The table server's role, without a transport: it takes the decoded
// messages of every table connection and answers through an Outbox. The
// networking layer owns the sockets, frames the bytes, calls onMessage for
// every message, onClosed when a peer goes, and tick about every 100 ms;
// it sends what the service hands to the Outbox, in order. Every value a
// client sends is a claim checked against the connection's own state: the
// table a connection joined is the table it plays at, whatever its stamps
// say. Single-threaded: all calls come from the event loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "net/MsgEnvelope.h"
#include "server/table/CatchCheck.h"
#include "server/table/GameData.h"
#include "server/table/PayoutWatch.h"
#include "server/table/TableStore.h"

namespace server::table {

using ConnId = std::uint64_t;
using TimePoint = std::chrono::steady_clock::time_point;

// Where the service's messages go. close ends the connection after what was
// sent before it; the transport need not call onClosed for a connection the
// service closed itself.
class Outbox {
public:
    virtual ~Outbox() = default;
    virtual void send(ConnId conn, const MsgHeader& msg) = 0;
    // The same message to several connections, in the given order; a
    // transport may encode it once for all of them.
    virtual void sendToMany(const ConnId* conns, std::size_t count, const MsgHeader& msg) {
        for (std::size_t i = 0; i < count; ++i) send(conns[i], msg);
    }
    virtual void close(ConnId conn) = 0;
};

// Tunable figures of the table role; the defaults are the reference server's.
struct TableRules {
    double maxShotsPerSecond = 10.0;       // the client's cooldown is 0.1 s
    int shotBurst = 4;                     // shots allowed back to back before the rate applies
    double shotMatchSeconds = 3.0;         // how long a shot may wait for its catch report
    std::size_t maxCatchIds = 6;           // ids one net may report
    std::size_t maxBombIds = 12;           // ids one bomb may kill
    double onlineGiftSeconds = 600.0;
    std::uint16_t onlineGiftMoney = 50;
    double resultSeconds = 10.0;           // rank rooms: the results window after a game
    double swapTimeoutSeconds = 30.0;
    double forcedLeaveHoldSeconds = 15.0;  // the socket stays open this long after a forced leave
    // A seat whose account logged in again waits this long for that login's
    // join: the login answer names it, and the client joins about a second
    // later (its join times out after 30 s).
    double takeoverHoldSeconds = 30.0;
    double batchSeconds = 8.0;             // a new fish batch this often
    std::size_t maxLivingFish = 40;
    std::size_t maxChatBytes = 200;
    std::uint8_t maxEmotionId = 23;
    std::uint32_t randomSeed = 0;  // 0: seeded from the system
    // A catch is paid only when the shot's net covered the fish where the
    // server's course puts it (off: any matched shot pays, as for tests of
    // matching and money alone).
    bool checkCatchPlaces = true;
    CatchTolerance tolerance;
    // Normal rooms: catches paid far above what the catch rules let an
    // account expect stop being paid for a while.
    PayoutWatchRules payoutWatch;
};

// Catch claims (message 233) by outcome: every named fish counts once.
struct ClaimCounts {
    std::uint64_t paid = 0;
    std::uint64_t notPayable = 0;   // not alive, caught already, or sent before the join
    std::uint64_t noShot = 0;       // no pending shot of the player
    std::uint64_t notUnderNet = 0;  // no pending shot's net covered the fish
    std::uint64_t held = 0;         // the account's payouts are held by the payout watch
    std::uint64_t holds = 0;        // holds the payout watch started
};

class TableService {
public:
    using Clock = std::function<TimePoint()>;

    // The store, data and outbox must outlive the service. clock gives the
    // time for the checks of incoming requests (tests pass a fake one).
    TableService(TableStore& store, const GameData& data, Outbox& outbox, TableRules rules = {},
                 Clock clock = [] { return std::chrono::steady_clock::now(); });
    ~TableService();
    TableService(const TableService&) = delete;
    TableService& operator=(const TableService&) = delete;

    void onMessage(ConnId conn, const MsgHeader& msg);
    // The peer closed (or the transport gave up on it): counts as a leave.
    void onClosed(ConnId conn);
    // Fish batches, rank countdowns, swap time-outs, forced-leave holds.
    void tick(TimePoint now);
    // A new login of the account elsewhere: its old connection is told (226,
    // code 0) and closed, and its seat is held for the new login's join.
    void kickAccount(AccountId account);

    // For the transport's and the tests' diagnostics.
    std::size_t tableCount() const;
    std::size_t connectionCount() const;
    const ClaimCounts& claimCounts() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace server::table
