// A peer that trickles bytes holds no connection for ever: a message must
// be whole within its limit from its first byte, whatever the idle limit.
#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

class SlowSender : public ServerFixture {
protected:
    void SetUp() override {
        options_.limits.wholeMessageSeconds = 2;
        options_.limits.requestIdleSeconds = 30;  // far longer: only the message limit can act
        ServerFixture::SetUp();
    }
    static std::string der(const MsgHeader* msg) {
        std::string bytes(net::kMaxEncodedSize, '\0');
        bytes.resize(static_cast<size_t>(net::encodeDer(msg, bytes.data(), bytes.size())));
        return bytes;
    }
    static std::string giftRequest() {
        MpGiftCodeMessageRequest gift;
        gift.addComponent(332, std::string(200, 'a').data(), 200);
        return der(gift.getMsg());
    }
};

TEST_F(SlowSender, OneByteEveryFifthOfASecondIsClosedWithinTheWholeMessageLimit) {
    ProtocolClient slow(gamePort());
    ASSERT_TRUE(slow.connected());
    const std::string bytes = giftRequest();
    ASSERT_GT(bytes.size(), 100u);  // twenty seconds of trickle, were it allowed
    const auto started = std::chrono::steady_clock::now();
    std::size_t sent = 0;
    bool closed = false;
    while (!closed && sent < bytes.size()) {
        slow.sendBytes(bytes.substr(sent++, 1));
        // The wait is on the server's close, bounded by the byte's pace.
        closed = slow.closedByServer(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(sent, bytes.size());
    // Two seconds of limit, one sweep of the timer, and the test's own pace.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(SlowSender, AMessageInTwoPartsWellWithinTheLimitIsServed) {
    ProtocolClient client(gamePort());
    ASSERT_TRUE(client.connected());
    ASSERT_EQ(registerAccount("Patient01", "secret-1"), 0);
    LoginMessageRequest login;
    login.initLogin("Patient01", "secret-1", "device", "desktop", kClientKey);
    const std::string bytes = der(login.getMsg());
    ASSERT_TRUE(client.sendBytes(bytes.substr(0, bytes.size() / 2)));
    EXPECT_FALSE(client.closedByServer(std::chrono::milliseconds(500)));
    ASSERT_TRUE(client.sendBytes(bytes.substr(bytes.size() / 2)));
    const net::MsgPtr reply = client.receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(legacyError(reply.get()), 0);
}

}  // namespace
}  // namespace servertest
