/*
 * Sends one ping per period on a fresh connection and acts on the event bytes of the reply. The
 * cycle publishes its client in `current_` under the lock, so that `stop`, called from another
 * thread, can close it while the cycle waits for an answer. Once the ping is sent, the client is
 * also listed in the session's connection registry. Each path after publishing ends by closing the
 * client and clearing `current_`.
 */
#include "shell/PingThread.h"

#include "net/TcpClient.h"
#include "net/messages/MpMessages.h"
#include "shell/GameInfo.h"
#include "shell/RuntimeHooks.h"
#include "shell/WireHelpers.h"

namespace shell {

namespace {

constexpr int kTagEvents = 328;
constexpr int kTagBalance = 267;
constexpr int kEventBalanceChanged = 1;

template <class Request>
bool sendWithToken(TcpClient& client, const UserInfo& session) {
    Request m;
    m.setTokenId(session.tokenId());
    return client.sendMsg(m.getMsg());
}

}  // namespace

void PingThread::start(std::chrono::milliseconds period) {
    thread_.start(period, [this] { pingOnce(); });
}

void PingThread::stop() {
    // The order matters: the flag goes up first so that no further cycle begins, the close then
    // ends a wait for a reply, and the join comes last because it waits for the running task.
    thread_.requestStop();
    ClientRef inFlight;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Copied so that the close runs without the lock, which `pingOnce` needs again to clear
        // `current_`.
        inFlight = current_;
    }
    session_.clients.close(inFlight, "kill_by_client");
    thread_.join();
}

void PingThread::pingOnce() {
    if (!session_.online.load()) return;
    const ServerEndpoints at = serverEndpoints();
    auto client = std::make_shared<TcpClient>();
    client->setConnectTimeout(at.connectTimeout);
    // A failed connect only ends this cycle; the next period tries again with a new client.
    if (client->connectToServer(at.host, at.gamePort) != 0) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        current_ = client;
    }
    // A stop that came before the client was published would not reach it.
    if (thread_.stopping()) {
        session_.clients.close(client);
    } else if (sendWithToken<MpPingMessageRequest>(*client, session_)) {
        session_.clients.add(client);
        MsgPtr reply(client->getMsgResponse());
        std::string events;
        if (reply) paramOf(*reply, kTagEvents, events);
        // Each byte is one event code: bytes 1 and 7 fetch the balance once and ignore the 7. The
        // cast keeps bytes above 127 from becoming negative codes.
        for (char event : events) excuteEvent(static_cast<std::uint8_t>(event), *client, session_);
    }
    session_.clients.close(client);
    std::lock_guard<std::mutex> hold(lock_);
    current_.reset();
}

}  // namespace shell

void excuteEvent(int code, TcpClient& client, UserInfo& session) {
    using namespace shell;
    if (code != kEventBalanceChanged) return;
    if (!sendWithToken<MpGetBalanceMessageRequest>(client, session)) return;
    MsgPtr reply(client.getMsgResponse());
    std::uint32_t balance = 0;
    // Without a reply or a readable balance, the session keeps its old value and no refresh is
    // asked for.
    if (!reply || !u32Of(*reply, kTagBalance, balance)) return;
    session.setBalance(balance);
    notifyBalanceChanged();
}
