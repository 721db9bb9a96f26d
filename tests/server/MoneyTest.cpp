// Money is data with a history: after a scripted session every balance is
// its start plus its ledger, and a server killed in the middle of money
// traffic restarts on a clean store that has lost no acknowledged change.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <numeric>

#include "net/LoginDigest.h"
#include "server/DevData.h"
#include "tests/server/PgCluster.h"
#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

// Every account: the balance equals the start plus the ledger's sum, and
// the last row's balance is the balance.
void expectLedgerExplainsEveryBalance(server::Store& store) {
    for (server::AccountId id : store.accountIds()) {
        const auto account = store.accountById(id);
        ASSERT_TRUE(account);
        const auto rows = store.ledger(id);
        // The int64_t start value sets the type of the running sum; a plain 0 would add up the
        // money in an int.
        const int64_t sum =
            std::accumulate(rows.begin(), rows.end(), int64_t{0}, [](int64_t s, const auto& r) { return s + r.delta; });
        EXPECT_EQ(account->balance, account->startBalance + sum) << account->name;
        // An account whose balance never changed has no rows, and for it the sum of zero above
        // already requires the balance to equal the start.
        if (!rows.empty()) {
            EXPECT_EQ(rows.back().balanceAfter, account->balance) << account->name;
        }
    }
}

using Money = ServerFixture;

// Four players each redeem a code, use a card, ask for the lucky amount, buy an item and a gun,
// and sell the gun again. The replies are mostly ignored: what counts is that whatever was
// accepted or refused, the ledger accounts for the balance.
TEST_F(Money, AfterAScriptedSessionEveryBalanceIsItsStartPlusItsLedger) {
    std::vector<std::string> tokens;
    for (int i = 0; i < 4; ++i) tokens.push_back(newPlayer("Saver0" + std::to_string(i)));
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        MpGiftCodeMessageRequest gift;
        // Each player takes a different code, so the first request is not refused because another
        // player used it, and the second one is a true repeat.
        gift.setGiftCode(server::kDevGiftCodes[i % 5]);
        request(gift, t);
        request(gift, t);  // refused: used
        MpRechargeByCardMessageRequest card;
        const server::Card c = server::devCard(0, static_cast<int>(i));
        card.setTelco(c.telco);
        card.setSerial(c.serial);
        card.setPassword(c.code);
        // The first player, Saver00, names another account on the card, in lower case; the others
        // leave the name empty.
        card.setUsername(i == 0 ? "saver01" : "");
        request(card, t);
        MpCheckLuckyMessageRequest lucky;
        lucky.setDeviceId("phone-" + std::to_string(i));
        request(lucky, t);
        MpBuyItemMessageRequest buy;
        buy.setItemId(static_cast<uint8_t>(10 + i));
        buy.setCounter(1);
        buy.setType(0);
        buy.setExpireType(1);
        request(buy, t);
        MpBuyItemMessageRequest gun;
        gun.setItemId(105);
        gun.setCounter(1);
        gun.setType(1);
        gun.setExpireType(1);
        request(gun, t);
        SellItemMessageRequest sell;
        sell.init(nullptr, t.c_str(), "105", 1, "1");
        // The sale is sent without waiting for a reply, so it needs a connection of its own on
        // which the balance request can follow it.
        ProtocolClient client(gamePort());
        ASSERT_TRUE(client.send(sell.getMsg()));
        // A request after it on the same connection: the sale has been handled.
        MpGetBalanceMessageRequest sync;
        sync.setTokenId(t);
        ASSERT_TRUE(client.exchange(sync.getMsg()));
    }
    // The store is read through onLoop, on the server's own loop, so the check does not run beside
    // a change in progress. The lambda returns 0 only to give onLoop a result.
    onLoop([this] {
        expectLedgerExplainsEveryBalance(store());
        return 0;
    });
    // Each account's ledger holds the changes this script made, and the balances the clients see agree.
    const auto rows = onLoop([this] { return store().ledger(store().accountByName("Saver01")->id); });
    EXPECT_GE(rows.size(), 4u);
    for (size_t i = 0; i < tokens.size(); ++i) {
        // The balance a client is told over the connection is set against the one in the store, so
        // a stale figure on either side would show.
        const int64_t seen = balance(tokens[i]);
        const std::string name = "Saver0" + std::to_string(i);
        EXPECT_EQ(seen, onLoop([&] { return store().accountByName(name)->balance; }));
    }
}

// fishserver in a child process, with its ready line parsed for the ports.
class ChildServer {
public:
    // The constructor returns once the ready line has been read, the child has closed its output
    // or 20 seconds have passed, so callers must check ready() before using the ports. Port 0 lets
    // the system choose free ports, which is why they have to be learned from that line.
    ChildServer(const std::string& dataDir, const std::string& storeUrl) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::setenv("FISHTABLE_CLIENT_KEY", kClientKey, 1);
            ::execl(FISHSERVER_PATH, FISHSERVER_PATH, "--data", dataDir.c_str(), "--store", storeUrl.c_str(), "--game-port", "0",
                    "--registration-port", "0", "--table-port", "0", "--password-iterations", "1000",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent has closed its own write end by now, so a child that dies early shows up as
        // end of file and the wait for the ready line stops at once.
        stdout_ = out[0];
        readReadyLine();
    }
    // Kills a child that is still running, for instance when a failed assertion leaves the test
    // early. After a successful end() pid_ is -1, so a process number that may already be in use
    // again is never signalled.
    ~ChildServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (stdout_ >= 0) ::close(stdout_);
    }
    bool ready() const { return gamePort_ > 0 && registrationPort_ > 0; }
    int gamePort() const { return gamePort_; }
    int registrationPort() const { return registrationPort_; }
    const std::string& readyLine() const { return readyLine_; }
    // Sends the signal and returns the exit status (-1 when it does not end within 10 s).
    int end(int signal) {
        ::kill(pid_, signal);
        int status = 0;
        // Looks for the exit 1000 times, 10 ms apart, which gives the 10 seconds.
        for (int i = 0; i < 1000; ++i) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                // This is the raw wait status, which callers must take apart with WIFSIGNALED,
                // WIFEXITED and WEXITSTATUS.
                return status;
            }
            ::usleep(10000);
        }
        return -1;
    }

private:
    void readReadyLine() {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The output may arrive in pieces, so reading goes on until a line end follows "ready:";
        // stopping sooner could cut a port number short.
        while (text.find('\n', text.find("ready:")) == std::string::npos || text.find("ready:") == std::string::npos) {
            // The time left is worked out anew on each pass, so a child that keeps printing other
            // lines cannot stretch the wait beyond 20 seconds.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return;
            pollfd p{stdout_, POLLIN, 0};
            // A timeout or an interrupted poll goes back to the top, where the deadline decides
            // whether to give up.
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[512];
            const ssize_t n = ::read(stdout_, buffer, sizeof buffer);
            if (n <= 0) return;
            text.append(buffer, static_cast<size_t>(n));
        }
        const size_t ready = text.find("fishserver ready:");
        readyLine_ = text.substr(ready, text.find('\n', ready) - ready);
        const size_t game = text.find("game 127.0.0.1:");
        const size_t reg = text.find("registration 127.0.0.1:");
        if (game == std::string::npos || reg == std::string::npos) return;
        // The offsets 15 and 23 are the lengths of the two search texts, so atoi starts at the
        // first digit of the port and stops at the first character that is not one.
        gamePort_ = std::atoi(text.c_str() + game + 15);
        registrationPort_ = std::atoi(text.c_str() + reg + 23);
        // The pipe is no longer read: the child's later lines must not block it.
        ::fcntl(stdout_, F_SETFL, O_NONBLOCK);
    }

    // Both -1 values mean there is nothing to kill or close, and ports of 0 mean no ready line was
    // understood, which is what ready() tests.
    pid_t pid_ = -1;
    int stdout_ = -1;
    int gamePort_ = 0, registrationPort_ = 0;
    std::string readyLine_;
};

TEST(MoneyCrash, KilledMidTrafficTheServerRestartsOnACleanStoreWithEveryAcknowledgedChange) {
    testsupport::TempDir dir;
    const std::string data = dir.path() + "/data";
    std::string storeUrl = "sqlite:" + data + "/fishserver.db";
    if (suiteOnPostgres()) REQUIRE_POSTGRES_DATABASE(storeUrl);
    constexpr int kPlayers = 4;
    std::vector<std::string> tokens;
    // Declared outside the blocks below because the counts from the first server are compared with
    // the store after both servers have ended.
    std::array<std::atomic<int>, kPlayers> acknowledged{};
    {
        ChildServer first(data, storeUrl);
        ASSERT_TRUE(first.ready());
        // The line names the store's kind, never its URI.
        const std::string kind = suiteOnPostgres() ? "postgresql" : "sqlite";
        EXPECT_NE(first.readyLine().find(", store " + kind + ", roles game,registration,table, data " + data),
                  std::string::npos)
            << first.readyLine();
        EXPECT_EQ(first.readyLine().find(storeUrl), std::string::npos) << first.readyLine();
        for (int i = 0; i < kPlayers; ++i) {
            const std::string name = "Crash0" + std::to_string(i);
            ProtocolClient reg(first.registrationPort());
            RegisterMessageRequest r;
            r.init(nullptr, nullptr, name, net::passwordDigest("pw"), "d", "c", "e@x");
            ASSERT_TRUE(reg.exchange(r.getMsg()));
            ProtocolClient game(first.gamePort());
            LoginMessageRequest l;
            l.initLogin(name, "pw", "d", "c", kClientKey);
            net::MsgPtr reply = game.exchange(l.getMsg());
            ASSERT_TRUE(reply);
            tokens.push_back(BaseMessage::getStringMsgByTag(reply.get(), 256));
        }
        // Each player buys and sells guns back to back on its own connection,
        // counting the purchases the server acknowledged; the kill lands in
        // the middle of that traffic.
        std::atomic<bool> stop{false};
        std::vector<std::thread> players;
        for (int i = 0; i < kPlayers; ++i) {
            // The index is captured by value, since the loop variable moves on while the thread
            // runs; everything else is shared by reference and outlives the join below.
            players.emplace_back([&, i] {
                ProtocolClient client(first.gamePort());
                while (!stop) {
                    MpBuyItemMessageRequest buy;
                    buy.setItemId(102);
                    buy.setCounter(1);
                    buy.setType(1);
                    buy.setExpireType(1);
                    buy.setTokenId(tokens[i]);
                    net::MsgPtr reply = client.exchange(buy.getMsg());
                    // No reply means the connection has gone, which is how the threads normally
                    // end once the server is killed.
                    if (!reply) return;
                    // Counted only after a reply without an error has arrived, so the figure never
                    // exceeds the purchases the server has confirmed.
                    if (binaryError(reply.get()) == 0) ++acknowledged[i];
                    SellItemMessageRequest sell;
                    sell.init(nullptr, tokens[i].c_str(), "102", 1, "1");
                    if (!client.send(sell.getMsg())) return;
                }
            });
        }
        ASSERT_TRUE(waitFor([&] { return acknowledged[0] >= 5; }, std::chrono::seconds(20)));
        const int status = first.end(SIGKILL);
        // Set only after the kill, so the players are still sending when the server dies. They are
        // joined before the block ends, because they use stop and the first server.
        stop = true;
        for (auto& t : players) t.join();
        // Confirms that the server was ended by the signal and had not already exited by itself.
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    {
        // The same data directory and store are used again, so this server has to start from
        // exactly what the killed one left behind.
        ChildServer second(data, storeUrl);
        ASSERT_TRUE(second.ready());
        ProtocolClient game(second.gamePort());
        LoginMessageRequest l;
        l.initLogin("Crash00", "pw", "d", "c", kClientKey);
        net::MsgPtr reply = game.exchange(l.getMsg());
        ASSERT_TRUE(reply);
        EXPECT_EQ(legacyError(reply.get()), 0);
        // Unlike the first server, this one is asked to stop and must exit by itself with status
        // 0. The store is opened directly only after that, when no server is using it.
        const int status = second.end(SIGTERM);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    std::string error;
    auto store = server::openStore(*server::StoreUrl::parse(storeUrl), server::SqliteOptions{}, error);
    ASSERT_TRUE(store) << error;
    // The cast gives null for a store of another kind, so the file checks run only on SQLite.
    if (auto* file = dynamic_cast<server::SqliteStore*>(store.get())) {
        EXPECT_TRUE(file->integrityOk());
        EXPECT_EQ(file->schemaVersion(), server::SqliteStore::kSchemaVersion);
    }
    expectLedgerExplainsEveryBalance(*store);
    for (int i = 0; i < kPlayers; ++i) {
        const auto account = store->accountByName("Crash0" + std::to_string(i));
        ASSERT_TRUE(account);
        int buys = 0;
        for (const auto& row : store->ledger(account->id)) buys += row.reason == "buy" ? 1 : 0;
        // More rows than acknowledgements are allowed, since the kill can fall after a purchase is
        // stored but before its reply arrives. With 7 acknowledged, 8 rows are fine, but 6 would
        // mean a confirmed purchase was lost.
        EXPECT_GE(buys, acknowledged[i].load()) << account->name;
    }
    // The development data was written once, not again on the restart.
    EXPECT_EQ(store->rooms(0, 0).size(), 5u);
}

}  // namespace
}  // namespace servertest
