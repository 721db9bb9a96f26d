#include "shell/ConnectionRegistry.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "net/TcpClient.h"
#include "shell/Supervisor.h"
#include "tests/support/DerMessage.h"
#include "tests/support/ScriptedServer.h"

using shell::ClientRef;
using shell::ConnectionRegistry;
using testsupport::ScriptedServer;

namespace {

ClientRef connectedClient(const ScriptedServer& server) {
    auto c = std::make_shared<TcpClient>();
    c->setDiagnostics(false);
    EXPECT_EQ(c->connectToServer("127.0.0.1", server.port()), 0);
    return c;
}

}  // namespace

TEST(ConnectionRegistry, IdleClientIsClosedWithTheTimeOutReasonOnTheLimitPass) {
    ScriptedServer server;
    ConnectionRegistry registry(3);
    ClientRef client = connectedClient(server);
    registry.add(client);
    registry.sweep();
    registry.sweep();
    EXPECT_TRUE(client->connected);
    registry.sweep();
    EXPECT_FALSE(client->connected);
    EXPECT_EQ(client->getReasonKill(), "kill_by_time_out");
    EXPECT_EQ(registry.size(), 0u);
}

TEST(ConnectionRegistry, PersistentClientLeavesOnTheNextPassAndIsNeverTimedOut) {
    ScriptedServer server;
    ConnectionRegistry registry(1);
    ClientRef client = connectedClient(server);
    registry.add(client);
    client->start();
    registry.sweep();
    EXPECT_EQ(registry.size(), 0u);
    for (int i = 0; i < 3; ++i) registry.sweep();
    EXPECT_TRUE(client->connected);
    EXPECT_EQ(client->getReasonKill(), "");
}

TEST(ConnectionRegistry, ClosedClientIsFreedByTheSweepOnceItsWorkerLetGo) {
    ScriptedServer server;
    ConnectionRegistry registry;
    ClientRef client = connectedClient(server);
    std::weak_ptr<TcpClient> watch = client;
    registry.add(client);
    registry.close(client);
    client.reset();
    EXPECT_FALSE(watch.expired());  // the registry still holds it until its pass
    registry.sweep();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(registry.size(), 0u);
}

// The sequence the registry exists to make harmless: worker A of a kind has
// closed its client and gone; worker B of the same kind has made a new client
// and is still connecting when the supervisor's pass comes. The pass frees A's
// client and leaves B's alone; B then goes on as usual.
TEST(ConnectionRegistry, PassAfterANewWorkerOfTheSameKindStartedFreesOnlyTheOldClient) {
    ScriptedServer server;
    server.on(20, {testsupport::derMessage(21, {{267, testsupport::be32(5)}})});
    ConnectionRegistry registry;

    ClientRef first = connectedClient(server);
    std::weak_ptr<TcpClient> firstWatch = first;
    registry.add(first);
    registry.close(first);
    first.reset();

    auto second = std::make_shared<TcpClient>();  // not connected yet
    second->setDiagnostics(false);
    registry.sweep();
    EXPECT_TRUE(firstWatch.expired());
    EXPECT_EQ(second->getReasonKill(), "");

    ASSERT_EQ(second->connectToServer("127.0.0.1", server.port()), 0);
    net::MsgPtr request(makeMessage(20));
    ASSERT_TRUE(second->sendMsg(request.get()));
    registry.add(second);
    registry.sweep();
    EXPECT_TRUE(registry.contains(second.get()));
    net::MsgPtr reply(second->getMsgResponse());
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->msgType, 21);
    registry.close(second);
    registry.sweep();
    EXPECT_EQ(registry.size(), 0u);
}

// The supervisor times out a client whose worker is blocked in a read: the
// read wakes with nothing and the client stays valid until the worker lets go.
TEST(ConnectionRegistry, TimedOutClientOutlivesThePassThatDroppedItWhileItsWorkerReads) {
    ScriptedServer server;  // never answers
    ConnectionRegistry registry(2);
    shell::Supervisor supervisor(registry);
    ClientRef client = connectedClient(server);
    std::weak_ptr<TcpClient> watch = client;
    registry.add(client);
    auto worker = std::async(std::launch::async, [c = std::move(client)]() mutable {
        net::MsgPtr reply(c->getMsgResponse());
        const bool nothing = reply == nullptr;
        const std::string reason = c->getReasonKill();
        c.reset();
        return nothing && reason == "kill_by_time_out";
    });
    supervisor.start(std::chrono::milliseconds(5));
    ASSERT_EQ(worker.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(worker.get());
    supervisor.stop();
    registry.sweep();
    EXPECT_TRUE(watch.expired());
}

TEST(ConnectionRegistry, SupervisorStopsAtOnceWithAnHourLongPeriod) {
    ConnectionRegistry registry;
    shell::Supervisor supervisor(registry);
    supervisor.start(std::chrono::hours(1));
    const auto before = std::chrono::steady_clock::now();
    supervisor.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_FALSE(supervisor.running());
}

TEST(ConnectionRegistry, ClosingAClientStillConnectingWakesItsConnect) {
    // A shut-down closes every worker's client through the registry: one
    // that is still looking up its server must give up then, not at its
    // connect limit.
    ConnectionRegistry registry;
    auto client = std::make_shared<TcpClient>();
    client->setDiagnostics(false);
    std::promise<void> asked;
    auto never = std::make_shared<std::promise<void>>();
    std::shared_future<void> answer = never->get_future().share();
    client->setResolver([&asked, answer](const std::string&, uint32_t&) {
        asked.set_value();
        answer.wait_for(std::chrono::seconds(20));
        return false;
    });
    auto connecting =
        std::async(std::launch::async, [client] { return client->connectToServer("game.example", 1235); });
    asked.get_future().wait();
    registry.close(client, "kill_by_client");
    ASSERT_EQ(connecting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(connecting.get(), -1);
    never->set_value();
}
