/*
 * Checks the test server and its DER helpers, on which the worker tests rest. The framing
 * functions are fed hand-written bytes, and the server is driven through a plain socket, so a
 * mistake shared by a client and the server cannot hide.
 */
#include "tests/support/ScriptedServer.h"

#include "tests/support/DerMessage.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

using testsupport::Bytes;
using testsupport::derElementLength;
using testsupport::derMessageType;
using testsupport::ScriptedServer;

namespace {

// Returns a connected loopback socket that the caller must close, or -1 when the connection fails.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Type 80 with tag 271 holding 1, and type 212 with no parameters.
const Bytes kTop = {0x30, 0x0E, 0x02, 0x01, 0x50, 0x30, 0x09, 0x30, 0x07, 0x02, 0x02, 0x01, 0x0F, 0x04, 0x01, 0x01};
// The type takes two bytes, 00 D4, because a lone D4 has its top bit set and would be a negative
// DER integer.
const Bytes kFire = {0x30, 0x06, 0x02, 0x02, 0x00, 0xD4, 0x30, 0x00};

}  // namespace

// The length covers header and content: 0x0E is 14, plus 2 header bytes gives 16. A result of 0
// means more bytes are needed, -1 that the data does not start with 0x30.
TEST(ScriptedServer, DerFramingReadsShortAndLongLengthsAndRejectsOtherTags) {
    EXPECT_EQ(derElementLength(kTop.data(), kTop.size()), 16);
    EXPECT_EQ(derElementLength(kTop.data(), 1), 0);
    // 0x82 announces two length bytes, 01 00, which is 256. The four header bytes suffice; the
    // content need not have arrived.
    const std::uint8_t longForm[] = {0x30, 0x82, 0x01, 0x00};
    EXPECT_EQ(derElementLength(longForm, sizeof longForm), 4 + 256);
    const std::uint8_t garbage[] = {0x04, 0x01, 0x00};
    EXPECT_EQ(derElementLength(garbage, sizeof garbage), -1);
    EXPECT_EQ(derMessageType(kTop), 80);
    EXPECT_EQ(derMessageType(kFire), 212);
}

TEST(ScriptedServer, TwoMessagesInOneWriteAreAnsweredInOrderThenClosed) {
    ScriptedServer server;
    server.on(80, {kFire});
    server.on(212, {kTop}, ScriptedServer::After::Close);
    const int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    Bytes both = kTop;
    both.insert(both.end(), kFire.begin(), kFire.end());
    ASSERT_EQ(::send(fd, both.data(), both.size(), 0), static_cast<ssize_t>(both.size()));
    Bytes got;
    std::uint8_t chunk[64];
    // TCP may split or join the replies, so the bytes are gathered until recv() returns 0, which
    // the Close scripted for type 212 brings about.
    for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) got.insert(got.end(), chunk, chunk + n);
    ::close(fd);
    Bytes expected = kFire;
    expected.insert(expected.end(), kTop.begin(), kTop.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(server.receivedTypes(), (std::vector<int>{80, 212}));
    EXPECT_TRUE(server.waitForAllClosed());
}

TEST(ScriptedServer, UnusedPortRefusesConnections) {
    EXPECT_EQ(connectTo(ScriptedServer::unusedPort()), -1);
}

TEST(ScriptedServer, DerMessagesMatchTheEnvelopeBytesAndReadBack) {
    using testsupport::derMessage;
    EXPECT_EQ(derMessage(80, {{271, "\x01"}}), kTop);
    EXPECT_EQ(derMessage(212, {}), kFire);
    const Bytes reply = derMessage(21, {{417, testsupport::be32(0)}, {267, testsupport::be32(1234)}});
    const auto params = testsupport::derParams(reply);
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0].tag, 417);
    EXPECT_EQ(params[1].tag, 267);
    EXPECT_EQ(params[1].bytes, testsupport::be32(1234));
    EXPECT_EQ(derMessageType(reply), 21);
    // 300 bytes exceed the 127 of the short form, so this exercises long lengths in both writing
    // and reading.
    const Bytes big = derMessage(3, {{264, std::string(300, 'x')}});
    EXPECT_EQ(derElementLength(big.data(), big.size()), static_cast<long>(big.size()));
    ASSERT_EQ(testsupport::derParams(big).size(), 1u);
    EXPECT_EQ(testsupport::derParams(big)[0].bytes.size(), 300u);
}
