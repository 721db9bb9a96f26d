/*
 * Drains the connection's queue once a frame and keeps two timers that ask for the balance. The
 * connection is borrowed: once forget() clears it, poll() returns at once and balance requests are
 * dropped.
 */
#include "table/TableSession.h"

#include <utility>

#include "net/TcpClient.h"
#include "net/messages/MpMessages.h"
#include "table/TableConnection.h"

namespace table {

TableSession::TableSession(TableConnection* connection, Hooks hooks)
    : connection_(connection), hooks_(std::move(hooks)) {}

void TableSession::poll() {
    TableConnection* link = connection_;
    if (!link) return;
    TcpClient* client = link->client();
    if (!client) return;
    // Only what was queued when the frame began, and never past an empty take.
    for (std::size_t budget = client->getMsgSize(); budget > 0; --budget) {
        MsgHeader* raw = nullptr;
        if (!client->getMsgAutoResponse(raw) || !raw) break;
        const net::MsgPtr msg(raw);
        hooks_.heard();
        // A message of type -1 counts as a sign of life through heard() but is not dispatched.
        if (msg->msgType == -1) continue;
        const bool goOn = hooks_.dispatch(*msg);
        // A handler may have left the table.
        if (!goOn || connection_ != link) return;
    }
    if (!client->connected && client->getMsgSize() == 0) hooks_.lost();
}

// The timers run apart, so both may ask in one frame. The low-money one pauses rather than resets
// while there is enough: 6 seconds short, then later 4 more, make it ask.
void TableSession::stepBalance(float dt, bool shortOfMoney) {
    balanceTimer_ += dt;
    if (balanceTimer_ > kBalanceSeconds) {
        balanceTimer_ = 0.f;
        requestBalance();
    }
    if (!shortOfMoney) return;
    lowMoneyTimer_ += dt;
    if (lowMoneyTimer_ >= kLowMoneySeconds) {
        lowMoneyTimer_ = 0.f;
        requestBalance();
    }
}

void TableSession::requestBalance() {
    if (connection_) connection_->requestBalance();
}

}  // namespace table
