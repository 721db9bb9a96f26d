#include "shell/PingThread.h"

#include "net/TcpClient.h"
#include "shell/GameInfo.h"
#include "shell/RuntimeHooks.h"
#include "shell/WireHelpers.h"

namespace shell {

namespace {

constexpr int kPing = 18;
constexpr int kBalanceRequest = 20;
constexpr int kTagEvents = 328;
constexpr int kTagBalance = 267;
constexpr int kEventBalanceChanged = 1;

bool sendWithToken(TcpClient& client, int type, const UserInfo& session) {
    MsgPtr m(makeMessage(type));
    if (!m) return false;
    addValue(*m, kTagToken, Form::Text, session.tokenId(), 0);
    return client.sendMsg(m.get());
}

}  // namespace

void PingThread::start(std::chrono::milliseconds period) {
    thread_.start(period, [this] { pingOnce(); });
}

void PingThread::stop() {
    thread_.requestStop();
    ClientRef inFlight;
    {
        std::lock_guard<std::mutex> hold(lock_);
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
    if (client->connectToServer(at.host, at.gamePort) != 0) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        current_ = client;
    }
    // A stop that came before the client was published would not reach it.
    if (thread_.stopping()) {
        session_.clients.close(client);
    } else if (sendWithToken(*client, kPing, session_)) {
        session_.clients.add(client);
        MsgPtr reply(client->getMsgResponse());
        std::string events;
        if (reply) paramOf(*reply, kTagEvents, events);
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
    if (!sendWithToken(client, kBalanceRequest, session)) return;
    MsgPtr reply(client.getMsgResponse());
    std::uint32_t balance = 0;
    if (!reply || !u32Of(*reply, kTagBalance, balance)) return;
    session.setBalance(balance);
    notifyBalanceChanged();
}
