// TcpClient: the decoding of received bytes however they are cut,
// both modes, the receive buffer's cost and cap, and the connection's life
// over a real loopback socket (127.0.0.1 only).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "NetTestSupport.h"
#include "net/TcpClient.h"
#include "tests/support/CapturedOutput.h"

using nettest::Bytes;
using nettest::concat;
using nettest::encode;
using nettest::hex;
using nettest::LoopbackServer;
using nettest::waitUntil;

namespace {

// A message of the type with one parameter of `size` bytes (tag 288).
Bytes messageBytes(long type, size_t size) {
    // The letters depend on both position and type, so bytes that are lost, shifted or taken from
    // another message do not look like the expected ones.
    std::string body(size, '\0');
    for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + (i * 7 + type) % 26);
    return encode(nettest::messageWith(type, {{288, body}}).get());
}

// A message whose encoding is exactly `total` bytes.
Bytes messageOfLength(long type, size_t total) {
    // The size of the headers varies with the body, so the body size is searched for, starting 64
    // bytes below the total. The result is empty if no body size fits, which can happen where a
    // longer length field makes the encoding grow by more than one byte.
    for (size_t body = total > 64 ? total - 64 : 0; body < total; ++body) {
        Bytes wire = messageBytes(type, body);
        if (wire.size() == total) return wire;
    }
    return {};
}

// A null message becomes -1, so a missing message shows as a failed comparison instead of a crash
// on the null pointer.
long typeOf(MsgHeader* msg) {
    return msg ? msg->msgType : -1;
}

// Takes messages until the queue is empty. Each one handed out belongs to the caller, so it is
// freed here once its type has been noted.
std::vector<long> drainTypes(TcpClient& client) {
    std::vector<long> types;
    MsgHeader* msg = nullptr;
    while (client.getMsgAutoResponse(msg)) {
        types.push_back(msg->msgType);
        FreeMsg(msg);
    }
    return types;
}

size_t countOf(const std::string& text, const std::string& word) {
    size_t count = 0;
    // The search goes on one character after the last hit, so the count includes hits that
    // overlap.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

const auto captured = testsupport::capturedOutput;

void feed(TcpClient& client, const Bytes& bytes) {
    client.processData(bytes.data(), bytes.size());
}

// Cuts the bytes into pieces of 1 to maxPiece bytes.
std::vector<Bytes> randomChunks(const Bytes& bytes, size_t maxPiece, unsigned seed) {
    // The seed is fixed by the caller, so a failing way of cutting the bytes can be repeated.
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> size(1, maxPiece);
    std::vector<Bytes> chunks;
    for (size_t at = 0; at < bytes.size();) {
        // The last piece is clipped to what is left, so the pieces joined together give exactly
        // the input.
        const size_t n = std::min(size(random), bytes.size() - at);
        chunks.emplace_back(bytes.begin() + at, bytes.begin() + at + n);
        at += n;
    }
    return chunks;
}

}  // namespace

// The start of a well-formed message of about 8 MB: a parameter whose
// octet string is still being received, so the decoder wants more for as
// long as bytes come.
const Bytes kNeverEnding = hex("30 83 7F FF FF 02 01 50 30 83 7F FF F8 30 83 7F FF F0 02 01 05 04 83 7F FF E0");

// ---- Decoding, without a socket -------------------------------------------

TEST(TcpClientDecoding, TwoMessagesInOneChunkAreBothQueuedInOrder) {
    TcpClient client;
    // startListener selects listening mode without starting a loop: processData then decodes at
    // once and puts the messages in the queue. That makes the decoding testable with no socket.
    client.startListener();
    feed(client, concat(messageBytes(228, 20), messageBytes(235, 30)));
    EXPECT_EQ(client.getMsgSize(), 2u);
    EXPECT_EQ(drainTypes(client), (std::vector<long>{228, 235}));
}

TEST(TcpClientDecoding, RequestModeHandsOutTheSecondMessageWithoutMoreBytes) {
    // Without startListener the client stays in request mode. The bytes are kept, and each
    // getMsgResponse call decodes one message from them.
    TcpClient client;
    feed(client, concat(messageBytes(3, 20), messageBytes(9, 30)));
    net::MsgPtr first(client.getMsgResponse());
    net::MsgPtr second(client.getMsgResponse());
    EXPECT_EQ(typeOf(first.get()), 3);
    EXPECT_EQ(typeOf(second.get()), 9);
    // Nothing more is buffered and there is no socket to read from.
    EXPECT_EQ(client.getMsgResponse(), nullptr);
}

TEST(TcpClientDecoding, LargeMessageInAnyChunksDecodesAtItsLastByteWithTheNextOne) {
    const Bytes large = messageOfLength(231, 3000);
    ASSERT_EQ(large.size(), 3000u);
    const Bytes next = messageBytes(228, 12);
    // The largest piece grows with the seed, from 38 bytes for seed 1 to 1481 for seed 40, so the
    // 3000-byte message arrives in many small pieces at first and in a few large ones at the end.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        TcpClient client;
        client.setDiagnostics(false);
        client.startListener();
        // Every chunk but the last ends inside the large message; the last
        // one carries its final bytes and the whole next message.
        std::vector<Bytes> chunks = randomChunks(Bytes(large.begin(), large.end() - 1), 1 + seed * 37, seed);
        for (const Bytes& chunk : chunks) {
            feed(client, chunk);
            // Not even one message may appear while the last byte of the large one is missing,
            // however close the data comes to being complete.
            ASSERT_EQ(client.getMsgSize(), 0u) << "seed " << seed;
        }
        // The final byte and the next message arrive in one call, so the decoder has to go on
        // after its first success instead of waiting for more input.
        feed(client, concat(Bytes(large.end() - 1, large.end()), next));
        ASSERT_EQ(drainTypes(client), (std::vector<long>{231, 228})) << "seed " << seed;
        // Both messages must also have left the buffer. Bytes left over would be read as the start
        // of the next message.
        EXPECT_EQ(client.bufferedBytes(), 0u);
    }
}

TEST(TcpClientDecoding, IndefiniteLengthMessageDecodesAtItsLastByte) {
    // 30 80 opens a sequence with no stated length and 24 80 an octet string made of parts, here
    // 01 and 02 03. The four pairs of 00 close the string, the parameter, the list and the
    // message, so only the last pair shows that the message is complete.
    const Bytes ber = hex("30 80 02 01 50 30 80 30 80 02 02 01 0F 24 80 04 01 01 04 02 02 03 00 00 00 00 00 00 00 00");
    TcpClient client;
    client.setDiagnostics(false);
    client.startListener();
    for (size_t i = 0; i + 1 < ber.size(); ++i) {
        // One byte per call tries each possible cut, including cuts between the two zeros of an
        // end marker.
        client.processData(&ber[i], 1);
        ASSERT_EQ(client.getMsgSize(), 0u) << "after byte " << i;
    }
    client.processData(&ber.back(), 1);
    EXPECT_EQ(drainTypes(client), (std::vector<long>{80}));
}

TEST(TcpClientDecoding, GarbageByteInFrontCostsOneFailStep) {
    TcpClient client;
    client.startListener();
    // FF cannot start a message, so decoding fails once, one byte is dropped and the message
    // behind it decodes. Exactly one RC_FAIL shows that the failure cost no more than that byte.
    const std::string out = captured([&] { feed(client, concat(hex("FF"), messageBytes(228, 16))); });
    EXPECT_EQ(countOf(out, "RC_FAIL"), 1u) << out;
    EXPECT_NE(out.find("Buffer remain"), std::string::npos) << out;
    EXPECT_EQ(countOf(out, "RC_OK"), 1u) << out;
    EXPECT_EQ(drainTypes(client), (std::vector<long>{228}));
}

TEST(TcpClientDecoding, FiveBytesAloneAreNeverDecoded) {
    const Bytes wire = messageBytes(228, 16);
    TcpClient client;
    client.startListener();
    // No output means that the decoder was not run on five bytes, and the byte count shows that
    // they were kept rather than thrown away.
    const std::string five = captured([&] { feed(client, Bytes(wire.begin(), wire.begin() + 5)); });
    EXPECT_EQ(five, "");
    EXPECT_EQ(client.bufferedBytes(), 5u);
    // With seven bytes the decoder does run and reports that it needs more. The diagnostics are on
    // here because the printed text is the only sign of an attempt.
    const std::string seven = captured([&] { feed(client, Bytes(wire.begin() + 5, wire.begin() + 7)); });
    EXPECT_NE(seven.find("RC_MORE with consumed"), std::string::npos) << seven;
    feed(client, Bytes(wire.begin() + 7, wire.end()));
    EXPECT_EQ(drainTypes(client), (std::vector<long>{228}));
}

TEST(TcpClientDecoding, EmptyQueueLeavesTheOutPointerUnchanged) {
    TcpClient client;
    client.startListener();
    // The address of a local object serves as a recognisable value. On an empty queue the pointer
    // must stay as it was, so a caller has to look at the return value and not at the pointer.
    MsgHeader sentinel{};
    MsgHeader* out = &sentinel;
    EXPECT_FALSE(client.getMsgAutoResponse(out));
    EXPECT_EQ(out, &sentinel);
}

TEST(TcpClientDecoding, CloseOnANeverConnectedClientDoesNothing) {
    TcpClient client;
    client.setReasonKill("");
    // close runs with no descriptor and no loop. It must leave the reason, the countdown and the
    // first buffer as they were.
    client.close();
    EXPECT_FALSE(client.connected);
    EXPECT_EQ(client.getReasonKill(), "");
    EXPECT_EQ(client.idleCountdown, 30);
    EXPECT_EQ(client.bufferCapacity(), 1024u);
}

TEST(TcpClientDecoding, MixedBerFormsInAnyChunksDecodeInOrderInBothModes) {
    // The frame scan decides when the decoder runs again; whatever the BER
    // form of each message and however the stream is cut, every message
    // must come out, in order, and a stray byte must cost only itself.
    struct Form {
        long type;
        const char* ber;
    };
    // The forms combine stated and open lengths, lengths spread over more bytes than needed, octet
    // strings in parts and in nested parts, and empty parameter lists. Form 82 mixes an open outer
    // sequence with a list of stated length.
    const Form forms[] = {
        {80, "30 0E 02 01 50 30 09 30 07 02 02 01 0F 04 01 01"},
        {81, "30 80 02 01 51 30 80 30 80 02 02 01 0F 04 01 01 00 00 00 00 00 00"},
        {82, "30 80 02 01 52 30 09 30 07 02 02 01 0F 04 01 01 00 00"},
        {83, "30 84 00 00 00 18 02 81 01 53 30 82 00 10 30 83 00 00 0B 02 02 01 0F 04 84 00 00 00 01 01"},
        {84, "30 13 02 01 54 30 0E 30 0C 02 02 01 0F 24 06 04 81 03 01 02 03"},
        {85,
         "30 80 02 01 55 30 80 30 80 02 02 01 0F 24 80 04 01 01 24 80 04 01 02 00 00 24 03 04 01 03 00 00 00 00 00 "
         "00 00 00"},
        {86, "30 05 02 01 56 30 00"},
        {87, "30 80 02 01 57 30 80 00 00 00 00"},
    };
    // A fixed seed makes the 300 rounds repeatable, and the round number in the failure text tells
    // which stream went wrong.
    std::mt19937 random(2024);
    for (int round = 0; round < 300; ++round) {
        Bytes stream;
        std::vector<long> sent;
        for (int i = 0, count = 1 + static_cast<int>(random() % 10); i < count; ++i) {
            // About one message in four gets a stray FF in front. It is not added to the expected
            // list, so it must vanish without taking a neighbouring message with it.
            if (random() % 4 == 0) stream.push_back(0xFF);
            const Form& form = forms[random() % (sizeof(forms) / sizeof(forms[0]))];
            stream = concat(stream, hex(form.ber));
            sent.push_back(form.type);
        }
        // The largest piece is between 1 and 40 bytes. These messages are short, so a piece may
        // end inside a header, hold one message or span several.
        const std::vector<Bytes> chunks = randomChunks(stream, 1 + random() % 40, random());

        TcpClient listening;
        listening.setDiagnostics(false);
        listening.startListener();
        for (const Bytes& chunk : chunks) feed(listening, chunk);
        ASSERT_EQ(drainTypes(listening), sent) << "round " << round;

        // The same pieces go to a second client in request mode. All of them are fed before the
        // first message is taken, so the answers come out of one buffer filled in advance.
        TcpClient request;
        request.setDiagnostics(false);
        for (const Bytes& chunk : chunks) feed(request, chunk);
        std::vector<long> answered;
        // The loop ends at the null pointer that is returned once nothing more can be decoded and
        // there is no socket to read from.
        while (MsgHeader* msg = request.getMsgResponse()) {
            answered.push_back(msg->msgType);
            FreeMsg(msg);
        }
        ASSERT_EQ(answered, sent) << "round " << round;
    }
}

TEST(TcpClientDecoding, LargeMessageByteByByteRunsTheDecoderOnlyAFewTimes) {
    // Decoding from the start on every byte would be quadratic; the frame
    // scan lets the decoder run only as the kept bytes double.
    const Bytes large = messageBytes(231, 30000);
    TcpClient client;
    client.startListener();
    const std::string out = captured([&] {
        // Feeding single bytes is the worst case for repeated decoding: one attempt per byte would
        // mean about 30000 attempts, each starting again at the first byte.
        for (uint8_t byte : large) client.processData(&byte, 1);
    });
    EXPECT_EQ(client.getMsgSize(), 1u);
    // Starting from about 6 bytes, 13 doublings pass 30000 (6 * 8192 = 49152), so 16 leaves a
    // little room without allowing one attempt per chunk.
    EXPECT_LE(countOf(out, "RC_MORE"), 16u);
    // The buffer grows along with the message, and its size may reach at most twice the bytes it
    // has to hold.
    EXPECT_LE(client.bufferCapacity(), 2 * large.size());
}

TEST(TcpClientDecoding, BurstOfSmallMessagesKeepsTheBufferSmall) {
    Bytes burst;
    const Bytes one = messageBytes(228, 25);
    for (int i = 0; i < 5000; ++i) burst.insert(burst.end(), one.begin(), one.end());
    // The same bytes arrive as ordinary chunks of 1024, as pieces of 7 that cut nearly every
    // message, and in one single call.
    for (size_t chunk : {size_t{1024}, size_t{7}, burst.size()}) {
        TcpClient client;
        client.setDiagnostics(false);
        client.startListener();
        for (size_t at = 0; at < burst.size(); at += chunk) {
            client.processData(burst.data() + at, std::min(chunk, burst.size() - at));
        }
        EXPECT_EQ(client.getMsgSize(), 5000u) << "chunk " << chunk;
        // After the last message nothing is left over, whichever way the stream was cut.
        EXPECT_EQ(client.bufferedBytes(), 0u);
        // A huge single call is taken in slices, so the buffer never holds it whole.
        EXPECT_LE(client.bufferCapacity(), 128u * 1024u) << "chunk " << chunk;
    }
}

TEST(TcpClientDecoding, StreamThatNeverDecodesIsGivenUpAsAServerFailure) {
    TcpClient client;
    client.setDiagnostics(false);
    client.startListener();
    const std::string out = captured([&] {
        feed(client, kNeverEnding);
        // The zeros are content of the octet string that kNeverEnding has opened, so the decoder
        // sees no error and keeps asking for more. Only the buffer cap can end this.
        const Bytes zeros(1024, 0);
        // At most 1100 chunks of 1 KiB, about 1.1 MB, are offered against roughly 8 MB announced.
        // The client has to give up within that amount, long before the message could be complete.
        for (int i = 0; i < 1100 && client.getReasonKill().empty(); ++i) feed(client, zeros);
    });
    // The reason is compared as text, so this exact spelling is part of the behaviour that callers
    // see.
    EXPECT_EQ(client.getReasonKill(), "kill_by_sever");
    EXPECT_NE(out.find("Receive buffer passed"), std::string::npos) << out;
    EXPECT_EQ(client.bufferedBytes(), 0u);
    // Giving up also releases the grown buffer instead of holding on to its memory.
    EXPECT_LE(client.bufferCapacity(), 1024u);
    // Nothing more is taken in.
    feed(client, messageBytes(228, 10));
    EXPECT_EQ(client.getMsgSize(), 0u);
}

TEST(TcpClientDecoding, ReasonSetBeforeAGiveUpIsKept) {
    TcpClient client;
    client.setDiagnostics(false);
    client.startListener();
    client.setReasonKill("kill_by_client");
    // As many bytes as the cap allows, behind the opening of the endless message, pass the cap
    // within one call.
    const Bytes rest(TcpClient::kMaxBufferedBytes, 0x30);
    const std::string out = captured([&] { feed(client, concat(kNeverEnding, rest)); });
    EXPECT_NE(out.find("Receive buffer passed"), std::string::npos);
    // The client still gives up, but the reason that was set first stands. A later failure must
    // not hide that the client had already chosen to end.
    EXPECT_EQ(client.getReasonKill(), "kill_by_client");
}

// ---- Over a loopback socket -----------------------------------------------

namespace {

// Runs the client's receive loop on a thread of its own.
class Listener {
public:
    // startListener is called before the thread exists, so the client is in listening mode by the
    // time the constructor returns. Otherwise a send made right afterwards could still find
    // request mode.
    explicit Listener(TcpClient& client) : client_(client) {
        client_.startListener();
        thread_ = std::thread([this] {
            client_.receiveMessageHandler();
            // Set after the loop has returned. When done() is true the loop will not touch the
            // client any more.
            done_ = true;
        });
    }
    // close must come before the join, because it is what makes the receive loop return. The
    // client is held by reference and has to outlive this object.
    ~Listener() {
        client_.close();
        if (thread_.joinable()) thread_.join();
    }
    bool done() const { return done_; }
    void join() { thread_.join(); }

private:
    // Borrowed, not owned: the test declares the client before the listener, so the listener is
    // destroyed first.
    TcpClient& client_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Returns once a connection started now has been ended by a silence limit of
// the given length, by the client's own clock: proof that at least that long
// has passed for every connection that began its quiet before this call,
// however slowly the machine runs. False if the witness was not ended.
bool outlastSilence(std::chrono::milliseconds limit) {
    std::atomic<bool> release{false};
    LoopbackServer silent([&](int) { waitUntil([&] { return release.load(); }, std::chrono::seconds(60)); });
    TcpClient witness;
    witness.setDiagnostics(false);
    witness.setSilenceLimit(limit);
    if (witness.connectToServer("127.0.0.1", silent.port()) != 0) return false;
    Listener listener(witness);
    const bool ended = waitUntil([&] { return listener.done(); }, std::chrono::seconds(60));
    release = true;
    return ended && witness.getReasonKill() == "kill_by_time_out";
}

}  // namespace

TEST(TcpClientSocket, ListeningClientQueuesTwoMessagesFromOneChunk) {
    LoopbackServer server([](int fd) {
        nettest::sendAll(fd, concat(messageBytes(228, 20), messageBytes(235, 30)));
        char ignored;
        ::recv(fd, &ignored, 1, 0);  // until the client closes
    });
    TcpClient client;
    // Listening starts in the server's constructor, so this connect cannot come too early, even if
    // the server's thread has not run yet.
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    EXPECT_TRUE(client.connected);
    // Destruction runs in reverse order. The listener closes the connection and joins its loop,
    // which ends the script's recv, and then the server's destructor can join its own thread.
    Listener listener(client);
    ASSERT_TRUE(waitUntil([&] { return client.getMsgSize() == 2; }));
    EXPECT_EQ(drainTypes(client), (std::vector<long>{228, 235}));
}

TEST(TcpClientSocket, RequestModeReturnsBothMessagesOfOneChunk) {
    std::atomic<bool> release{false};
    LoopbackServer server([&](int fd) {
        nettest::sendAll(fd, concat(messageBytes(3, 20), messageBytes(9, 30)));
        // The script keeps the connection open until it is released, with the default limit of 5
        // seconds, so end of stream cannot be what makes the second call return.
        waitUntil([&] { return release.load(); });
    });
    TcpClient client;
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    net::MsgPtr first(client.getMsgResponse());
    net::MsgPtr second(client.getMsgResponse());
    // The server is still holding the connection open: the second message
    // came from the bytes already buffered.
    EXPECT_FALSE(server.finished());
    // Released only after the check above; set earlier, the server could have finished before it
    // was looked at.
    release = true;
    EXPECT_EQ(typeOf(first.get()), 3);
    EXPECT_EQ(typeOf(second.get()), 9);
}

TEST(TcpClientSocket, LargeMessageInRandomChunksIsDecodedWithTheMessageAfterIt) {
    const Bytes large = messageOfLength(231, 3000);
    const Bytes next = messageBytes(228, 12);
    LoopbackServer server([&](int fd) {
        const int one = 1;
        // TCP_NODELAY switches off the joining of small writes, so that together with the pauses
        // the pieces tend to reach the client separately.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        // The last three bytes are held back and sent together with the next message, so one read
        // can both complete the large message and bring in the one behind it.
        std::vector<Bytes> chunks = randomChunks(Bytes(large.begin(), large.end() - 3), 700, 7);
        for (const Bytes& chunk : chunks) {
            nettest::sendAll(fd, chunk);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // pacing, so chunks arrive apart
        }
        nettest::sendAll(fd, concat(Bytes(large.end() - 3, large.end()), next));
        char ignored;
        ::recv(fd, &ignored, 1, 0);
    });
    TcpClient client;
    client.setDiagnostics(false);
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    Listener listener(client);
    ASSERT_TRUE(waitUntil([&] { return client.getMsgSize() == 2; }));
    EXPECT_EQ(drainTypes(client), (std::vector<long>{231, 228}));
}

TEST(TcpClientSocket, GarbageByteInFrontOfAMessage) {
    LoopbackServer server([](int fd) {
        nettest::sendAll(fd, concat(hex("FF"), messageBytes(21, 8)));
        char ignored;
        ::recv(fd, &ignored, 1, 0);
    });
    TcpClient client;
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    std::string out;
    net::MsgPtr msg;
    // The message is stored in a variable outside the lambda, so it outlives the capture and can
    // be checked after the output has been collected.
    out = captured([&] { msg.reset(client.getMsgResponse()); });
    EXPECT_EQ(typeOf(msg.get()), 21);
    EXPECT_EQ(countOf(out, "RC_FAIL"), 1u) << out;
}

TEST(TcpClientSocket, FiveByteChunkAloneIsNotDecoded) {
    const Bytes wire = messageBytes(21, 8);
    LoopbackServer server([&](int fd) {
        nettest::sendAll(fd, Bytes(wire.begin(), wire.begin() + 5));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // pacing: the 5 bytes arrive alone
        nettest::sendAll(fd, Bytes(wire.begin() + 5, wire.end()));
        char ignored;
        ::recv(fd, &ignored, 1, 0);
    });
    TcpClient client;
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    net::MsgPtr msg;
    const std::string out = captured([&] { msg.reset(client.getMsgResponse()); });
    EXPECT_EQ(typeOf(msg.get()), 21);
    // No decode was tried on the five bytes: the only decoder line is the success.
    EXPECT_EQ(out, "RC_OK\n");
}

TEST(TcpClientSocket, EmptyQueueOfAListeningClient) {
    LoopbackServer server([](int fd) {
        char ignored;
        ::recv(fd, &ignored, 1, 0);
    });
    TcpClient client;
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    Listener listener(client);
    MsgHeader* out = nullptr;
    // The server sends nothing, so the call must return at once with false instead of waiting for
    // a message.
    EXPECT_FALSE(client.getMsgAutoResponse(out));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(client.getMsgSize(), 0u);
}

TEST(TcpClientSocket, CloseFromAnotherThreadEndsTheLoopWithTheReasonSetFirst) {
    LoopbackServer server([](int fd) {
        char ignored;
        ::recv(fd, &ignored, 1, 0);
    });
    TcpClient client;
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    client.start();
    Listener listener(client);
    std::thread closer([&] {
        // The reason is set before close. In the other order the loop could end, and be seen to
        // end, before any reason was in place.
        client.setReasonKill("kill_by_client");
        client.close();
    });
    closer.join();
    // The loop may be blocked waiting for data when close comes from the other thread, so close
    // must wake it and not just set a flag.
    ASSERT_TRUE(waitUntil([&] { return listener.done(); }));
    EXPECT_EQ(client.getReasonKill(), "kill_by_client");
    EXPECT_FALSE(client.connected);
    // close resets both flags, the one set by connecting and the one set by start().
    EXPECT_FALSE(client.started);
}

TEST(TcpClientSocket, PeerThatClosesEndsTheLoopAsAServerFailure) {
    // The script returns immediately and the server then closes the connection, so the client sees
    // end of stream without having received a byte.
    LoopbackServer server([](int) {});
    TcpClient client;
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    Listener listener(client);
    ASSERT_TRUE(waitUntil([&] { return listener.done(); }));
    EXPECT_EQ(client.getReasonKill(), "kill_by_sever");
}

TEST(TcpClientSocket, PeerThatClosesEndsTheWaitForAResponse) {
    // These four bytes are only the beginning of a message that announces 14 bytes of content.
    // When the stream ends there, the call returns null instead of waiting for the rest.
    LoopbackServer server([](int fd) { nettest::sendAll(fd, hex("30 0E 02 01")); });
    TcpClient client;
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    EXPECT_EQ(client.getMsgResponse(), nullptr);
}

TEST(TcpClientSocket, StreamThatNeverDecodesEndsTheConnection) {
    LoopbackServer server([](int fd) {
        nettest::sendAll(fd, kNeverEnding);
        const Bytes zeros(64 * 1024, 0);
        // Up to 40 blocks of 64 KiB, 2.5 MiB in all, are offered. Sending stops earlier when the
        // client has closed its end and sendAll returns false.
        for (int i = 0; i < 40 && nettest::sendAll(fd, zeros); ++i) {
        }
    });
    TcpClient client;
    client.setDiagnostics(false);
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    std::string out = captured([&] {
        // The listener lives inside the captured action, so its thread has been joined and can
        // print nothing more when the capture ends.
        Listener listener(client);
        waitUntil([&] { return listener.done(); });
    });
    EXPECT_EQ(client.getReasonKill(), "kill_by_sever");
    EXPECT_NE(out.find("Receive buffer passed"), std::string::npos);
}

TEST(TcpClientSocket, ConnectPrintsTheAddressAndFailsOnAClosedPort) {
    // The port outlives the block below. Once the server there is destroyed nothing listens on it,
    // which makes it a port that refuses connections.
    int port;
    {
        LoopbackServer server([](int) {});
        port = server.port();
        TcpClient client;
        const std::string out = captured([&] { EXPECT_EQ(client.connectToServer("localhost", port), 0); });
        EXPECT_NE(out.find("\tIP Address #1: 127.0.0.1\n"), std::string::npos) << out;
    }
    struct Case {
        const char* host;
        int port;
    };
    // Three different failures with one result: a port nobody listens on, a number above the
    // largest port 65535, and a name under .invalid, a domain reserved so that it does not
    // resolve.
    const Case cases[] = {{"127.0.0.1", port}, {"127.0.0.1", 70000}, {"no-such-host.invalid", 80}};
    for (const Case& c : cases) {
        TcpClient refused;
        refused.setDiagnostics(false);
        EXPECT_EQ(refused.connectToServer(c.host, c.port), -1) << c.host << ":" << c.port;
        EXPECT_FALSE(refused.connected);
    }
}

TEST(TcpClientSocket, UsedClientRefusesToConnectAgain) {
    std::atomic<int> accepted{0};
    LoopbackServer server([&](int fd) {
        ++accepted;
        char ignored;
        ::recv(fd, &ignored, 1, 0);
    });
    TcpClient client;
    client.setDiagnostics(false);
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    client.setReasonKill("kill_by_client");
    client.close();
    // A client is good for one connection. After close, a second attempt is refused even though
    // the address is valid.
    EXPECT_EQ(client.connectToServer("127.0.0.1", server.port()), -1);
    EXPECT_FALSE(client.connected);
    // The old reason is not mistaken for the end of a new connection.
    EXPECT_EQ(client.getReasonKill(), "kill_by_client");

    TcpClient failed;
    failed.setDiagnostics(false);
    // A failed attempt uses up the client as well: port 70000 fails, and the following call with a
    // good port is refused too.
    ASSERT_EQ(failed.connectToServer("127.0.0.1", 70000), -1);
    EXPECT_EQ(failed.connectToServer("127.0.0.1", server.port()), -1);
    ASSERT_TRUE(waitUntil([&] { return server.finished(); }));
    EXPECT_EQ(accepted, 1);
}

namespace {

// A name lookup that answers only when released, and says when it was asked.
struct SlowResolver {
    // Guards the three flags below. The lookup thread and the test thread both use them, and the
    // condition variable announces changes in either direction.
    std::mutex lock;
    std::condition_variable changed;
    bool asked = false;
    bool released = false;
    bool answered = false;
    // Already in network byte order, the form in which the resolver hands the address back.
    uint32_t address = htonl(INADDR_LOOPBACK);

    static TcpClient::Resolver of(const std::shared_ptr<SlowResolver>& slow) {
        // The lookup thread may outlive the client: it keeps the state alive.
        return [slow](const std::string&, uint32_t& out) {
            std::unique_lock<std::mutex> hold(slow->lock);
            slow->asked = true;
            slow->changed.notify_all();
            // The predicate also covers a release that came before the question, in which case
            // there is no wait. After 10 seconds without a release the lookup reports failure, so
            // its thread does not stay for ever.
            slow->changed.wait_for(hold, std::chrono::seconds(10), [&] { return slow->released; });
            slow->answered = true;
            out = slow->address;
            return slow->released;
        };
    }
    // Returns once the lookup has begun, so a caller knows that a connect has reached this phase.
    // False means that no lookup came within 5 seconds.
    bool waitAsked() {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(5), [&] { return asked; });
    }
    void release() {
        std::lock_guard<std::mutex> hold(lock);
        released = true;
        changed.notify_all();
    }
};

}  // namespace

TEST(TcpClientSocket, NameResolutionCountsAgainstTheConnectLimit) {
    LoopbackServer server([](int fd) {
        char ignored;
        ::recv(fd, &ignored, 1, 0);
    });
    struct Case {
        const char* name;
        TcpClient::Resolver resolver;
        int result;
    };
    // Declared outside the loop because its state is examined after the client that used it has
    // gone.
    const auto slow = std::make_shared<SlowResolver>();
    // The first resolver uses the comma operator to store the address and then return true. The
    // second leaves its output alone and returns false.
    const Case cases[] = {
        {"resolves", [](const std::string&, uint32_t& out) { return out = htonl(INADDR_LOOPBACK), true; }, 0},
        {"does not resolve", [](const std::string&, uint32_t&) { return false; }, -1},
        {"slow", SlowResolver::of(slow), -1},
    };
    for (const Case& c : cases) {
        TcpClient client;
        client.setDiagnostics(false);
        client.setResolver(c.resolver);
        // The limit covers lookup and connection together. The slow resolver would wait up to 10
        // seconds, so the call can fail in time only if the lookup is counted too.
        client.setConnectTimeout(std::chrono::milliseconds(300));
        EXPECT_EQ(client.connectToServer("table.example", server.port()), c.result) << c.name;
        client.close();
    }
    // The slow lookup had not answered when the connect gave up.
    EXPECT_TRUE(slow->waitAsked());
    {
        // The lookup runs on another thread, so the flag may be read only under the lock.
        std::lock_guard<std::mutex> hold(slow->lock);
        EXPECT_FALSE(slow->answered);
    }
    // Lets the waiting lookup finish now instead of staying until its own 10 second limit.
    slow->release();
}

namespace {

// A loopback listener whose accept queue is full: it drops new connection
// requests, so a connect to it hangs until its time limit. How many
// connections fill the queue is the kernel's business (the backlog asked for
// is only a hint), so the listener is filled until a connect to it is left
// hanging, which is the state the tests need.
class FullListener {
public:
    FullListener() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd_, 0) != 0) return;
        socklen_t length = sizeof(address);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        const int port = ntohs(address.sin_port);
        for (int i = 0; i < kMostFillers; ++i) {
            fillers_.push_back(std::make_unique<TcpClient>());
            fillers_.back()->setConnectTimeout(std::chrono::milliseconds(200));
            fillers_.back()->setDiagnostics(false);
            if (fillers_.back()->connectToServer("127.0.0.1", port) != 0) {
                port_ = port;
                return;
            }
        }
    }
    ~FullListener() { ::close(fd_); }
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    // True once a connect to the listener has been left hanging.
    bool ready() const { return port_ != 0; }
    int port() const { return port_; }

private:
    static constexpr int kMostFillers = 64;
    int fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int port_ = 0;
    // The fillers are kept for the life of the listener, so that their connections go on occupying
    // the queue.
    std::vector<std::unique_ptr<TcpClient>> fillers_;
};

}  // namespace

TEST(TcpClientSocket, CloseWakesAConnectInProgress) {
    // Both phases of a connect that would last the whole 10 s limit: a name
    // lookup that never answers, and a connection request that is never
    // accepted (a listener whose accept queue is full drops it).
    FullListener listener;
    ASSERT_TRUE(listener.ready());
    const int port = listener.port();

    for (bool duringLookup : {true, false}) {
        auto slow = std::make_shared<SlowResolver>();
        // In the second round the lookup is released beforehand and answers at once, so the
        // connect gets past it and hangs on the connection request.
        if (!duringLookup) slow->release();
        TcpClient client;
        client.setDiagnostics(false);
        client.setResolver(SlowResolver::of(slow));
        std::atomic<bool> returned{false};
        std::atomic<int> result{0};
        std::thread connecting([&] {
            result = client.connectToServer("table.example", port);
            returned = true;
        });
        // Waiting for the lookup to start makes sure that the connect is under way; otherwise
        // close could run before connectToServer had begun.
        ASSERT_TRUE(slow->waitAsked());
        client.close();
        // The 5 second limit is half of the default 10 second connect limit, so a connect that
        // merely timed out would not pass as one that was woken.
        EXPECT_TRUE(waitUntil([&] { return returned.load(); }, std::chrono::seconds(5))) << duringLookup;
        connecting.join();
        EXPECT_EQ(result, -1);
        EXPECT_FALSE(client.connected);
        // Calling this a second time does no harm. In the first round it is what frees the lookup
        // thread, which otherwise waits out its limit.
        slow->release();
    }
}

TEST(TcpClientSocket, ConnectGivesUpAtItsTimeLimit) {
    FullListener listener;
    ASSERT_TRUE(listener.ready());
    const int port = listener.port();
    TcpClient client;
    client.setDiagnostics(false);
    client.setConnectTimeout(std::chrono::milliseconds(300));
    EXPECT_EQ(client.connectTimeout(), std::chrono::milliseconds(300));
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(client.connectToServer("127.0.0.1", port), -1);
    const auto took = std::chrono::steady_clock::now() - began;
    // Refused at once would be a different failure: this one is the time
    // limit. The kernel would keep trying for two minutes and the default
    // limit is ten seconds, so ending well before either shows the limit set
    // was the one kept, however loaded the machine is.
    EXPECT_GE(took, std::chrono::milliseconds(250));
    EXPECT_LT(took, std::chrono::seconds(8));
}

TEST(TcpClientSocket, DefaultConnectTimeLimitIsTenSeconds) {
    TcpClient client;
    EXPECT_EQ(client.connectTimeout(), std::chrono::seconds(10));
}

namespace {

// Shrinks the client's send buffer so that the kernel takes a large message
// in pieces: every write is a short one.
void tinySendBuffer(const TcpClient& client) {
    // The kernel may adjust the requested size. What matters is that the buffer stays far smaller
    // than the 20000-byte messages sent through it.
    const int size = 2048;
    setsockopt(client.descriptor(), SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
}

}  // namespace

TEST(TcpClientSocket, SendWritesEveryByteThroughShortWrites) {
    // Directly (before the receive loop runs) and through the send queue.
    const Bytes wire = messageOfLength(212, 20000);
    asn_dec_rval_t rval;
    // The message is decoded from the wire bytes, so encoding it again should give the same bytes,
    // and the server can compare what it receives with the original.
    net::MsgPtr msg(getMessage(wire.data(), wire.size(), &rval));
    ASSERT_TRUE(msg);
    for (bool queued : {false, true}) {
        // Three copies through the queue also show that the messages keep their order and do not
        // mix. The direct path sends one copy, written by the calling thread.
        const int copies = queued ? 3 : 1;
        std::atomic<bool> matched{false};
        LoopbackServer server([&](int fd) {
            Bytes got;
            char chunk[512];
            // TCP keeps no message borders, so the script counts bytes until all copies could have
            // arrived, or stops at the end of the stream.
            while (got.size() < copies * wire.size()) {
                const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
                if (n <= 0) break;
                got.insert(got.end(), chunk, chunk + n);
                std::this_thread::sleep_for(std::chrono::microseconds(100));  // a slow reader
            }
            Bytes expected;
            for (int i = 0; i < copies; ++i) expected = concat(expected, wire);
            matched = got == expected;
        });
        TcpClient client;
        client.setDiagnostics(false);
        ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
        tinySendBuffer(client);
        std::unique_ptr<Listener> listener;
        // Without a listener the pointer stays empty and the client remains in request mode, where
        // sendMsg writes to the socket itself.
        if (queued) listener = std::make_unique<Listener>(client);
        for (int i = 0; i < copies; ++i) EXPECT_TRUE(client.sendMsg(msg.get())) << queued;
        // The script stores its comparison before the server reports that it has finished, so the
        // result may be read as soon as this wait succeeds.
        ASSERT_TRUE(waitUntil([&] { return server.finished(); })) << queued;
        EXPECT_TRUE(matched) << queued;
    }
}

TEST(TcpClientSocket, PeerThatStopsReadingEndsTheConnectionAsAServerFailure) {
    const Bytes wire = messageOfLength(212, 20000);
    asn_dec_rval_t rval;
    net::MsgPtr msg(getMessage(wire.data(), wire.size(), &rval));
    ASSERT_TRUE(msg);
    for (bool listening : {true, false}) {
        std::atomic<bool> release{false};
        LoopbackServer server([&](int fd) {
            const int size = 2048;
            // A small receive buffer on the server's side fills quickly, so the client is blocked
            // after little data.
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
            waitUntil([&] { return release.load(); }, std::chrono::seconds(20));  // reads nothing
        });
        TcpClient client;
        client.setDiagnostics(false);
        // One second is long enough for the sender to meet the full queue while the connection
        // still lives, and short enough for the 5 second waits below.
        client.setStallLimit(std::chrono::milliseconds(1000));
        EXPECT_EQ(client.stallLimit(), std::chrono::milliseconds(1000));
        ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
        tinySendBuffer(client);
        std::unique_ptr<Listener> listener;
        if (listening) listener = std::make_unique<Listener>(client);

        std::atomic<bool> refused{false};
        std::atomic<bool> aliveWhenRefused{false};
        std::thread sender([&] {
            // Up to 200 messages of 20000 bytes, 4 MB in all, are offered. That has to exceed what
            // the queue and the sockets can take, so a refusal comes before the loop ends.
            for (int i = 0; i < 200 && !refused; ++i) {
                if (!client.sendMsg(msg.get())) {
                    // The state is recorded before refused is published. In the other order the
                    // main thread could go on and read it too early.
                    aliveWhenRefused = client.connected.load();
                    refused = true;
                }
            }
        });
        EXPECT_TRUE(waitUntil([&] { return refused.load(); })) << listening;
        EXPECT_TRUE(waitUntil([&] { return !client.connected; })) << listening;
        sender.join();
        if (listening) {
            // The sender was turned away by the full queue at once, long
            // before the stall limit ended the connection: it never waited
            // on the socket.
            EXPECT_TRUE(aliveWhenRefused);
            EXPECT_TRUE(waitUntil([&] { return listener->done(); }));
        }
        // Both modes give the same reason, although in one the loop notices the stall and in the
        // other the sending thread does.
        EXPECT_EQ(client.getReasonKill(), "kill_by_sever") << listening;
        EXPECT_FALSE(client.sendMsg(msg.get()));
        // The script may wait up to 20 seconds, and the server's destructor waits for the script,
        // so the release keeps the round short.
        release = true;
    }
}

TEST(TcpClientSocket, AQuietSpellLongerThanTheStallLimitDoesNotEndTheConnection) {
    // Nothing to send and nothing received for longer than the stall limit:
    // the next send has waited no time at all, and must go out.
    std::atomic<bool> got{false};
    std::atomic<bool> release{false};
    LoopbackServer server([&](int fd) {
        char byte;
        got = ::recv(fd, &byte, 1, 0) == 1;
        waitUntil([&] { return release.load(); });
    });
    TcpClient client;
    client.setDiagnostics(false);
    client.setStallLimit(std::chrono::milliseconds(300));
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    Listener listener(client);
    ASSERT_TRUE(outlastSilence(std::chrono::milliseconds(400)));
    EXPECT_FALSE(got.load());
    EXPECT_TRUE(client.connected) << client.getReasonKill();
    net::MsgPtr request = nettest::messageWith(20, {{256, "tok"}});
    EXPECT_TRUE(client.sendMsg(request.get()));
    EXPECT_TRUE(waitUntil([&] { return got.load(); }));
    EXPECT_TRUE(client.connected) << client.getReasonKill();
    release = true;
}

TEST(TcpClientSocket, EndOfStreamEndsTheConnectionForSenders) {
    const Bytes one = messageBytes(228, 10);
    net::MsgPtr request = nettest::messageWith(51, {{288, "s"}});
    for (bool listening : {true, false}) {
        LoopbackServer server([&](int fd) { nettest::sendAll(fd, one); });
        TcpClient client;
        client.setDiagnostics(false);
        ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
        if (listening) {
            // The listener exists only inside this branch, so its thread has been joined before
            // the checks after the branch run.
            Listener listener(client);
            ASSERT_TRUE(waitUntil([&] { return listener.done(); }));
            // The message that came before the end of the stream remains in the queue: losing the
            // connection does not discard what was already received.
            EXPECT_EQ(client.getMsgSize(), 1u);
        } else {
            net::MsgPtr first(client.getMsgResponse());
            EXPECT_EQ(typeOf(first.get()), 228);
            // In request mode the client learns of the end only by reading. This second call meets
            // it, and after that the client counts as disconnected.
            EXPECT_EQ(client.getMsgResponse(), nullptr);
        }
        EXPECT_FALSE(client.connected) << listening;
        EXPECT_FALSE(client.sendMsg(request.get())) << listening;
    }
}

TEST(TcpClientSocket, SilentServerEndsAListeningClientAsATimeOut) {
    std::atomic<bool> release{false};
    LoopbackServer server([&](int fd) {
        nettest::sendAll(fd, messageBytes(228, 10));
        // The server holds the connection open and says nothing, so only the silence limit can end
        // the loop and end of stream is ruled out as the cause.
        waitUntil([&] { return release.load(); }, std::chrono::seconds(20));
    });
    TcpClient client;
    client.setDiagnostics(false);
    client.setSilenceLimit(std::chrono::milliseconds(200));
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    Listener listener(client);
    ASSERT_TRUE(waitUntil([&] { return listener.done(); }));
    release = true;
    // A silent server gets a reason of its own, different from the one for a connection that
    // closed or stalled.
    EXPECT_EQ(client.getReasonKill(), "kill_by_time_out");
    EXPECT_EQ(drainTypes(client), (std::vector<long>{228}));
    EXPECT_FALSE(client.connected);
}

TEST(TcpClientSocket, PersistentConnectionTunesKeepAlive) {
    LoopbackServer server([](int fd) {
        char ignored;
        ::recv(fd, &ignored, 1, 0);
    });
    TcpClient client;
    client.setDiagnostics(false);
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    auto option = [&](int name) {
        // The start value -1 stays if getsockopt fails, so a failed query is not taken for a real
        // setting.
        int value = -1;
        socklen_t size = sizeof(value);
        getsockopt(client.descriptor(), IPPROTO_TCP, name, &value, &size);
        return value;
    };
    EXPECT_NE(option(TCP_KEEPIDLE), TcpClient::kKeepAliveIdle);  // the system's, until persistent
    // start() marks the connection as persistent and applies the keep-alive settings. Before it,
    // the probe idle time must still be the system's own.
    client.start();
    EXPECT_EQ(option(TCP_KEEPIDLE), TcpClient::kKeepAliveIdle);
    EXPECT_EQ(option(TCP_KEEPINTVL), TcpClient::kKeepAliveInterval);
    EXPECT_EQ(option(TCP_KEEPCNT), TcpClient::kKeepAliveProbes);
    int keepAlive = 0;
    socklen_t size = sizeof(keepAlive);
    getsockopt(client.descriptor(), SOL_SOCKET, SO_KEEPALIVE, &keepAlive, &size);
    EXPECT_EQ(keepAlive, 1);
    client.close();
}

TEST(TcpClientSocket, ConcurrentSendsReceivesClosesAndReasonReads) {
    // For the thread sanitizer: the flags, the reason lock, both queues and
    // the close path used from every side at once.
    const Bytes one = messageBytes(228, 40);
    net::MsgPtr request = nettest::messageWith(51, {{288, std::string(300, 's')}});
    for (int round = 0; round < 8; ++round) {
        std::atomic<bool> stop{false};
        LoopbackServer server([&](int fd) {
            char sink[4096];
            while (!stop) {
                if (!nettest::sendAll(fd, one)) break;
                pollfd readable{fd, POLLIN, 0};
                // The poll with no waiting time means that the script reads only when data is
                // there. It empties the socket for the client's senders without holding up its own
                // sending.
                if (::poll(&readable, 1, 0) == 1 && ::recv(fd, sink, sizeof(sink), 0) <= 0) break;
            }
        });
        auto client = std::make_unique<TcpClient>();
        client->setDiagnostics(false);
        ASSERT_EQ(client->connectToServer("127.0.0.1", server.port()), 0);
        client->start();
        // Declared outside the block because it is read after the threads that count in it have
        // been joined.
        std::atomic<size_t> received{0};
        {
            Listener listener(*client);
            std::vector<std::thread> sides;
            for (int s = 0; s < 2; ++s) {
                // Both senders run until the connection ends, so close is certain to meet sends in
                // progress.
                sides.emplace_back([&] {
                    while (client->connected) client->sendMsg(request.get());
                    client->sendMsg(request.get());  // after the end: refused, harmlessly
                });
            }
            // This side takes messages and reads the reason, the queue size and the started flag
            // while other threads change them, until the receive loop is done.
            sides.emplace_back([&] {
                while (!listener.done()) {
                    MsgHeader* msg = nullptr;
                    if (client->getMsgAutoResponse(msg)) {
                        EXPECT_EQ(msg->msgType, 228);
                        FreeMsg(msg);
                        ++received;
                    }
                    (void)client->getReasonKill();
                    (void)client->getMsgSize();
                    (void)client->started.load();
                }
            });
            // Twenty messages make sure that the traffic is really flowing before the connection
            // is closed.
            waitUntil([&] { return received > 20; });
            std::thread closer([&] {
                client->setReasonKill("kill_by_client");
                client->close();
            });
            // Two threads close at once, and either may come first. The reason must still end as
            // the one set by the other thread, so this plain close must not leave a server failure
            // in its place.
            client->close();
            closer.join();
            // These threads use the client and the listener, so they are joined before the block
            // ends and the listener is destroyed.
            for (std::thread& t : sides) t.join();
        }
        stop = true;
        EXPECT_GT(received, 20u);
        EXPECT_EQ(client->getReasonKill(), "kill_by_client");
        EXPECT_FALSE(client->connected);
    }
}

TEST(TcpClientSocket, MessageTooLargeToEncodeIsNotSent) {
    std::atomic<long> firstType{-1};
    LoopbackServer server([&](int fd) {
        // This client is never connected and serves only as a decoder. In request mode
        // getMsgResponse returns null while the message is incomplete, and the script reads on.
        TcpClient reader;  // decodes what arrives with the same rules
        reader.setDiagnostics(false);
        char chunk[1024];
        for (;;) {
            const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
            if (n <= 0) break;
            reader.processData(chunk, static_cast<size_t>(n));
            if (MsgHeader* msg = reader.getMsgResponse()) {
                firstType = msg->msgType;
                FreeMsg(msg);
                break;
            }
        }
    });
    TcpClient client;
    client.setDiagnostics(false);
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    // The content alone is as large as the largest allowed encoding, so with its headers the
    // message is bound to exceed the limit.
    net::MsgPtr big = nettest::messageWith(50, {{288, std::string(net::kMaxEncodedSize, 'b')}});
    EXPECT_FALSE(client.sendMsg(big.get()));
    EXPECT_FALSE(client.sendMsg(nullptr));
    net::MsgPtr small = nettest::messageWith(51, {{288, "s"}});
    EXPECT_TRUE(client.sendMsg(small.get()));
    ASSERT_TRUE(waitUntil([&] { return server.finished(); }));
    // The first message to arrive is the small one, so not even a part of the refused one was
    // written. Such a part would have spoilt the stream for everything after it.
    EXPECT_EQ(firstType, 51);
}

TEST(TcpClientSocket, SendingToAClosedPeerRaisesNoSignal) {
    LoopbackServer server([](int) {});
    TcpClient client;
    client.setDiagnostics(false);
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    // finished() is set after the server has closed its end, so the sends below really go to a
    // closed peer.
    ASSERT_TRUE(waitUntil([&] { return server.finished(); }));
    const Bytes block(16 * 1024, 0x42);
    long last = 0;
    // The first writes may still succeed, because the local kernel takes the bytes before the
    // peer's reset arrives. The loop therefore goes on until a call fails, at most 50 times.
    for (int i = 0; i < 50 && last >= 0; ++i) last = client.sendData(block.data(), block.size());
    EXPECT_EQ(last, -1);  // the process is still here: no SIGPIPE
    TcpClient unconnected;
    // Without a connection both calls return -1 before anything is sent or received.
    EXPECT_EQ(unconnected.sendData(block.data(), 1), -1);
    EXPECT_EQ(unconnected.receiveData(nullptr, 0), -1);
}

TEST(TcpClientSocket, AServerFasterThanTheSceneWaitsInTcpRatherThanInTheQueue) {
    // Three full queues' worth of small messages, none taken at first: the
    // queue stops near its bound, and every message still arrives, in order.
    constexpr size_t kSent = 3 * TcpClient::kMaxQueuedMessages;
    const Bytes one = messageBytes(228, 4);
    // One chunk read after the bound is reached may still be queued whole.
    const size_t slack = TcpClient::kChunkSize / one.size() + 1;
    std::atomic<bool> release{false};
    LoopbackServer server([&](int fd) {
        Bytes burst;
        for (size_t i = 0; i < kSent; ++i) burst.insert(burst.end(), one.begin(), one.end());
        nettest::sendAll(fd, burst);
        waitUntil([&] { return release.load(); }, std::chrono::seconds(20));
    });
    TcpClient client;
    client.setDiagnostics(false);
    client.setSilenceLimit(std::chrono::milliseconds(300));
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    Listener listener(client);
    ASSERT_TRUE(waitUntil([&] { return client.getMsgSize() >= TcpClient::kMaxQueuedMessages; }));
    // Held back for longer than the silence limit: not the server's silence.
    ASSERT_TRUE(outlastSilence(std::chrono::milliseconds(400)));
    EXPECT_LE(client.getMsgSize(), TcpClient::kMaxQueuedMessages + slack);
    EXPECT_TRUE(client.connected) << client.getReasonKill();
    // Generous: twelve thousand decodes are slow under the thread sanitizer.
    size_t taken = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            taken += drainTypes(client).size();
            return taken == kSent;
        },
        std::chrono::seconds(60)));
    EXPECT_EQ(taken, kSent);
    release = true;
}

TEST(TcpClientSocket, SendsAfterStartListenerWaitForTheLoopInsteadOfWritingDirectly) {
    // A hand-over sends from the engine thread before the listening thread
    // runs: those sends must queue, never block on a peer that is not
    // reading yet, and go out in order once the loop runs.
    const Bytes wire = messageOfLength(212, 20000);
    asn_dec_rval_t rval;
    net::MsgPtr msg(getMessage(wire.data(), wire.size(), &rval));
    ASSERT_TRUE(msg);
    // 12 * 20000 = 240000 bytes. If sockets alone could take them, a direct write would pass
    // unnoticed; if the queue were smaller, the sends would be refused.
    constexpr int kCopies = 12;  // 240 kB: more than the sockets take, less than the queue
    std::atomic<bool> read{false};
    std::atomic<bool> matched{false};
    LoopbackServer server([&](int fd) {
        // The script reads nothing until it is told to, which makes it the peer that is not
        // reading yet.
        waitUntil([&] { return read.load(); });
        Bytes got;
        char chunk[4096];
        while (got.size() < kCopies * wire.size()) {
            const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
            if (n <= 0) break;
            got.insert(got.end(), chunk, chunk + n);
        }
        Bytes expected;
        for (int i = 0; i < kCopies; ++i) expected = concat(expected, wire);
        matched = got == expected;
    });
    TcpClient client;
    client.setDiagnostics(false);
    client.setStallLimit(std::chrono::milliseconds(500));
    ASSERT_EQ(client.connectToServer("127.0.0.1", server.port()), 0);
    tinySendBuffer(client);
    // Only the mode changes here, and no thread runs the loop yet. From now on sendMsg has to
    // queue, although nothing is emptying the queue.
    client.startListener();
    for (int i = 0; i < kCopies; ++i) ASSERT_TRUE(client.sendMsg(msg.get())) << i;
    // The server cannot have finished, since it has not been allowed to read. The sends above
    // therefore succeeded without the peer's help.
    EXPECT_FALSE(server.finished());
    read = true;
    // The loop starts now and writes out the queued messages. The comparison in the script covers
    // their order as well as their content.
    Listener listener(client);
    ASSERT_TRUE(waitUntil([&] { return server.finished(); }));
    EXPECT_TRUE(matched);
}
