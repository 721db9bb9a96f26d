// Hostile peers: whatever one connection sends, the server ends that
// connection (or answers it with an error of the awaited type) and serves
// a fresh login at once.
#include <random>

#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

// Starts a server with tight limits and one ordinary account, Victim01, whose logins and balance
// show whether other players are still served. The limits have to be set before
// ServerFixture::SetUp, which brings up the server that newPlayer then talks to.
class HostileInput : public ServerFixture {
protected:
    void SetUp() override {
        // Short, so that the silent peer's case ends soon; the other cases
        // must end well before it.
        options_.limits.requestIdleSeconds = 3;
        options_.limits.maxPerAddress = 32;
        ServerFixture::SetUp();
        token_ = newPlayer("Victim01");
    }
    // Encodes into a buffer of the largest permitted size and cuts it to the length the encoder
    // reports. A message meant to exceed that size needs a larger buffer of its own.
    std::string der(const MsgHeader* msg) {
        std::string bytes(net::kMaxEncodedSize, '\0');
        bytes.resize(static_cast<size_t>(net::encodeDer(msg, bytes.data(), bytes.size())));
        return bytes;
    }
    std::string token_;
};

// The fixed seed gives the same bytes on every run, so a failure can be repeated. The length must
// be at least one, because the first byte is overwritten.
std::string randomBytes(size_t n) {
    std::mt19937 random(1234);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(random());
    // A first byte that starts a SEQUENCE, so the bytes are judged past the first one.
    out[0] = 0x30;
    return out;
}

std::string deepNesting(int depth) {
    std::string out;
    // Each pair opens a SEQUENCE of indefinite length that is never closed. A depth of 1000 makes
    // only 2000 bytes, far below 20480, so size cannot be the reason for ending the connection.
    // The explicit length of 2 fixes how many bytes are taken from the literal.
    for (int i = 0; i < depth; ++i) out += std::string("\x30\x80", 2);
    return out;
}

TEST_F(HostileInput, EachAttackEndsItsConnectionOrIsAnsweredAndTheServerServesAFreshLogin) {
    struct Case {
        const char* what;
        // A function rather than a string, so the bytes are built only when the case runs.
        std::function<std::string()> bytes;
        bool closes;           // the server ends the connection
        long answerType = 0;   // otherwise: the reply's type
        uint32_t answerCode = 0;
    };
    // In the length case, 0x84 says that four length bytes follow, and 80 00 00 00 is 2^31, yet
    // only 103 bytes come after them. The half message announces 0x20, or 32, bytes and sends
    // three. Literals holding zero bytes are given an explicit size, or the string would end at
    // the first zero.
    const std::vector<Case> cases = {
        {"1 MiB of random bytes", [] { return randomBytes(size_t{1} << 20); }, true},
        {"a length claiming 2^31", [] { return std::string("\x30\x84\x80\x00\x00\x00\x02\x01\x14", 9) + std::string(100, 'x'); }, true},
        {"a message over 20480 bytes",
         [] {
             MpGiftCodeMessageRequest big;
             big.addComponent(332, std::string(21000, 'a').data(), 21000);
             std::string bytes(40000, '\0');
             bytes.resize(static_cast<size_t>(net::encodeDer(big.getMsg(), bytes.data(), bytes.size())));
             return bytes;
         },
         true},
        {"1,000-deep nesting", [] { return deepNesting(1000); }, true},
        {"an unknown type", [this] { return der(net::MsgPtr(makeMessage(9999)).get()); }, true},
        {"a table request on the game port", [this] {
             MpFireBulletMessageRequest fire;
             fire.setTokenId(token_);
             return der(fire.getMsg());
         }, true},
        {"a client-stated lucky amount (180)", [this] {
             MpSendLuckyMessageRequest lucky;
             lucky.setBalance(60000);
             lucky.setTokenId(token_);
             return der(lucky.getMsg());
         }, true},
        {"a client-stated game result (242)", [this] {
             MpGameResultMessageRequest result;
             result.setGameResult(1);
             result.setTokenId(token_);
             return der(result.getMsg());
         }, true},
        {"a broadcast notice (98)", [this] {
             MpNoticeMessageRequest notice;
             notice.setContent("free coins");
             notice.setTokenId(token_);
             return der(notice.getMsg());
         }, true},
        {"a request without a token", [this] { return der(MpGetBalanceMessageRequest().getMsg()); }, false, 21, 120256},
        {"a made-up token", [this] {
             MpGiftCodeMessageRequest gift;
             gift.setGiftCode("FISHGIFT01");
             gift.setTokenId(std::string(32, 'a'));
             return der(gift.getMsg());
         }, false, 182, 281256},
        {"half a message, then silence", [] { return std::string("\x30\x20\x02\x01\x14", 5); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner block closes this client before the login below, so each case leaves no
            // connection of its own behind.
            ProtocolClient attacker(gamePort());
            ASSERT_TRUE(attacker.connected());
            attacker.sendBytes(c.bytes());
            if (c.closes) {
                // The silent peer can only be ended by the idle limit of three seconds, so it is
                // given six. The others get one second, which is too short for that limit to have
                // closed them in place of the check under test.
                const bool silent = std::string(c.what).find("silence") != std::string::npos;
                EXPECT_TRUE(attacker.closedByServer(silent ? std::chrono::seconds(6) : std::chrono::seconds(1)));
            } else {
                net::MsgPtr reply = attacker.receive();
                ASSERT_TRUE(reply);
                EXPECT_EQ(reply->msgType, c.answerType);
                EXPECT_EQ(binaryError(reply.get()), c.answerCode);
            }
        }
        EXPECT_FALSE(login("Victim01", "secret-Victim01").empty());
    }
    // No money moved for anyone.
    const std::string fresh = login("Victim01", "secret-Victim01");
    EXPECT_EQ(balance(fresh), kStartBalance);
}

TEST_F(HostileInput, APeerThatDoesNotReadItsRepliesIsClosedNotBufferedFor) {
    MpGetBalanceMessageRequest req;
    req.setTokenId(token_);
    std::string one = der(req.getMsg()), flood;
    for (int i = 0; i < 20000; ++i) flood += one;
    ProtocolClient flooder(gamePort());
    // The server answers until its queue for this peer is full, then ends it.
    for (int round = 0; round < 20 && flooder.sendBytes(flood); ++round) {
    }
    EXPECT_TRUE(flooder.closedByServer(std::chrono::seconds(10)));
    EXPECT_FALSE(login("Victim01", "secret-Victim01").empty());
}

// Leaves the idle limit alone: with the three seconds set in HostileInput, the silent connections
// held open here would soon be closed as well and spoil the count of refused ones.
class ConnectionLimit : public ServerFixture {
protected:
    void SetUp() override {
        options_.limits.maxPerAddress = 32;
        ServerFixture::SetUp();
    }
};

TEST_F(ConnectionLimit, ConnectionsPerAddressAreLimitedAndComeBackWhenClosed) {
    ASSERT_EQ(registerAccount("Victim02", "pw"), 0);
    std::vector<std::unique_ptr<ProtocolClient>> held;
    for (int i = 0; i < 40; ++i) held.push_back(std::make_unique<ProtocolClient>(gamePort()));
    auto refused = [&] { return closedByServerCount(held); };
    // Of 40 connections from one address 32 may stay, so 8 must be closed. The server does this in
    // its own time, hence the wait, and the count is read again afterwards to report the actual
    // figure if it differs.
    EXPECT_TRUE(waitFor([&] { return refused() == 40 - 32; }));
    EXPECT_EQ(refused(), 40 - 32);
    held.clear();
    // The server notices the closed connections a little later, so the login is tried again until
    // one gets through without an error.
    ASSERT_TRUE(waitFor([&] {
        net::MsgPtr reply = loginReply("Victim02", "pw");
        return reply && legacyError(reply.get()) == 0;
    }));
}

}  // namespace
}  // namespace servertest
