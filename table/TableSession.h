// The online table's session with its table server: the connection (which
// the table's link owns), the per-frame poll that hands each queued message
// to the table's handlers, and the balance refresh, asked every 10 s and
// again every 10 s while the money cannot pay the next shot. The online
// table owns one from its first frame; the offline table has none.
#pragma once

#include <functional>

#include "net/MsgEnvelope.h"

namespace table {

class TableConnection;

class TableSession {
public:
    static constexpr float kBalanceSeconds = 10.f;
    static constexpr float kLowMoneySeconds = 10.f;

    struct Hooks {
        // Handles one message; false stops the frame's poll.
        std::function<bool(const MsgHeader&)> dispatch;
        // Any message at all came from the server.
        std::function<void()> heard;
        // The connection closed and its queue is empty.
        std::function<void()> lost;
    };

    TableSession(TableConnection* connection, Hooks hooks);

    // Null once the table has left.
    TableConnection* connection() const { return connection_; }
    // Handles at most the messages queued when the frame began, so a
    // flooding server cannot keep a frame from ending.
    void poll();
    // shortOfMoney: the player's money cannot pay the next shot.
    void stepBalance(float dt, bool shortOfMoney);
    // The table leaves: the link that owns the connection goes next.
    void forget() { connection_ = nullptr; }

private:
    void requestBalance();

    TableConnection* connection_;
    Hooks hooks_;
    float balanceTimer_ = 0.f;
    float lowMoneyTimer_ = 0.f;
};

}  // namespace table
