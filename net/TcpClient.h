// One TCP connection to a game or table server: connects, sends
// DER-encoded messages, and turns the received byte stream back into
// messages. Request mode (the default): a worker sends one request and
// blocks in getMsgResponse. Listening mode (after startListener): a thread
// runs receiveMessageHandler and queues every message, and the scene's
// per-frame update takes them with getMsgAutoResponse. The connection
// supervisor watches every client through idleCountdown, started,
// connected and reasonKill.
//
// A client is single use: it connects once, and once closed or ended it is
// never connected again (a used client refuses); a new one is made instead.
// connected holds only while the connection lives: close, the end of the
// stream and every failure below clear it, and sends fail from then on.
//
// Threads: the flags and the countdown are atomics; reasonKill, the received
// queue and the send queue each have a lock of their own. close may be
// called from any thread: it wakes a connect in progress (name resolution
// included), a blocked receive and the receive loop, and shuts the socket
// down; the descriptor is released by the destructor, so it is never reused
// under a reader.
//
// Sending: while the receive loop runs, sends only append to a bounded send
// queue (kSendQueueBytes) that the loop's own thread writes out as the
// socket takes bytes, so the engine thread never blocks on the socket; this
// holds from startListener on, even before the loop's thread runs. In
// request mode (a worker's request), sends write directly. Either
// way a peer that takes no byte for the stall limit (10 s unless set) ends
// the connection as a server failure, "kill_by_sever".
//
// Silence: a persistent connection tunes TCP keep-alive (kKeepAliveIdle,
// kKeepAliveInterval, kKeepAliveProbes), so a vanished peer is found within
// about 25 s rather than the system's two hours. A listening client may also
// be given a silence limit: no byte from the server for that long ends the
// loop with "kill_by_time_out", which the table treats as a lost connection
// (kTableSilenceLimit is the table connection's).
//
// Receiving: at most kMaxQueuedMessages decoded messages wait for the
// scene. Past that the loop stops reading until the scene takes one, so a
// server that sends faster than the table drains waits in TCP's buffers and
// its own, not in our memory; time held back so is not the server's silence.
//
// Received bytes go through a net::FrameDecoder (its buffer, retry rule and
// cap are described there), which skips garbage a byte at a time. Past
// kMaxBufferedBytes kept bytes (1 MiB, fifty times the 20480-byte sending
// limit) the stream can never decode: the connection ends as a server
// failure, "kill_by_sever".
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "net/FrameDecoder.h"
#include "net/MsgEnvelope.h"

class TcpClient {
public:
    // The most bytes kept undecoded before the connection is given up.
    static constexpr size_t kMaxBufferedBytes = size_t{1} << 20;
    static constexpr size_t kInitialCapacity = net::FrameDecoder::kInitialCapacity;
    static constexpr size_t kChunkSize = 1024;
    // Received messages the scene has not taken yet, before reading pauses.
    static constexpr size_t kMaxQueuedMessages = 4096;
    static constexpr int kIdleSeconds = 30;
    // Encoded bytes waiting for the socket; a send that would pass it fails.
    static constexpr size_t kSendQueueBytes = 256 * 1024;
    static constexpr int kKeepAliveIdle = 10;     // seconds of quiet before the first probe
    static constexpr int kKeepAliveInterval = 5;  // seconds between probes
    static constexpr int kKeepAliveProbes = 3;    // unanswered probes that end the connection
    static constexpr std::chrono::seconds kTableSilenceLimit{35};

    // Resolves a host name to an IPv4 address (network byte order); false
    // when it has none. Runs on a thread of its own, so it may block.
    using Resolver = std::function<bool(const std::string& host, uint32_t& address)>;

    TcpClient();
    virtual ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Resolves the host (name or dotted address, IPv4 only) and connects,
    // both within the connect time limit. 0 on success, -1 on failure, on a
    // close from another thread meanwhile, and on a client used before.
    int connectToServer(const std::string& host, int port);
    void saveAdress(const std::string& host, int port);

    // DER-encodes into a 20480-byte buffer and sends every byte (see
    // Sending above). False when the message cannot be encoded or is empty
    // (nothing is sent), when the connection is not alive, when the send
    // queue is full, and when a direct write fails: a caller that waits for
    // an answer must not wait for one to a request that never left.
    bool sendMsg(const MsgHeader* msg);
    // Sends every byte, queued or directly (no SIGPIPE). The byte count, or
    // -1 without a live connection or on failure.
    long sendData(const void* data, size_t length);
    // One blocking receive; -1 without a socket.
    long receiveData(void* buffer, size_t size);

    // Marks the connection persistent and tunes its keep-alive.
    void start();
    // Listening mode: from here on sends only enter the send queue, which
    // receiveMessageHandler writes out once it runs.
    void startListener();

    void setReasonKill(const std::string& reason);
    std::string getReasonKill() const;

    // Listening mode's queue.
    size_t getMsgSize() const;
    // Hands the oldest queued message to the caller (who frees it with
    // FreeMsg); false and out unchanged when the queue is empty.
    bool getMsgAutoResponse(MsgHeader*& out);

    // Request mode: waits for one message; the caller frees it with FreeMsg.
    // Null when the connection ended first.
    MsgHeader* getMsgResponse();

    // Listening mode's receive loop, which also writes out the send queue;
    // returns when the connection ends.
    void receiveMessageHandler();

    // Appends received bytes and decodes what they complete.
    void processData(const void* data, size_t length);

    // Wakes a connect in progress; shuts a live connection down (waking any
    // blocked receive or send) after a last try, without waiting, to write
    // out what is queued. A close before any connect leaves every field as
    // it is, but the client will not connect any more.
    void close();

    // The time limits, set before connecting. Connect (resolution included):
    // 10 s. Stall (a peer that takes no byte of a pending send): 10 s.
    // Silence (listening only; zero, the default, for none).
    void setConnectTimeout(std::chrono::milliseconds timeout) { connectTimeout_ = timeout; }
    std::chrono::milliseconds connectTimeout() const { return connectTimeout_; }
    void setStallLimit(std::chrono::milliseconds limit) { stallLimit_ = limit; }
    std::chrono::milliseconds stallLimit() const { return stallLimit_; }
    void setSilenceLimit(std::chrono::milliseconds limit) { silenceLimit_ = limit; }

    // The name lookup, for tests; set before connecting.
    void setResolver(Resolver resolver) { resolver_ = std::move(resolver); }

    // The lines "RC_OK", "RC_MORE with consumed %lu", ... are printed unless
    // switched off (benchmarks switch them off to measure decoding alone).
    // Set before the connection is used.
    void setDiagnostics(bool on) {
        diagnostics_ = on;
        decoder_.setDiagnostics(on);
    }

    // Bytes received and not yet decoded (the `filled` count); read
    // on the receiving thread only, like the buffer itself.
    size_t bufferedBytes() const { return decoder_.buffered(); }
    size_t bufferCapacity() const { return decoder_.capacity(); }
    // The socket descriptor (-1 when none), for socket options in tests.
    int descriptor() const { return socket_; }

    // The connection fields, in their wire-protocol order; shared with the supervisor's thread.
    std::atomic<int32_t> idleCountdown{kIdleSeconds};
    std::atomic<bool> connected{false};
    std::atomic<bool> started{false};
    std::atomic<bool> listening{false};

    std::string savedHost;
    int32_t savedPort = 0;

private:
    enum class Wait { Ready, Woken, TimedOut, Failed };
    Wait waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) const;
    bool resolve(const std::string& host, uint32_t& address, std::chrono::steady_clock::time_point deadline);
    bool connectWithin(int fd, uint32_t address, int port, std::chrono::steady_clock::time_point deadline);
    void tuneKeepAlive(int fd) const;
    long sendDirect(int fd, const uint8_t* bytes, size_t length);
    enum class Flush { Done, Blocked, Failed };
    Flush flushQueued(int fd, bool& progressed);
    void endConnection(const char* reason);
    void wake() const;
    void queueDecoded();
    bool queueFull();
    void giveUpStream();
    void diag(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    std::atomic<int> socket_{-1};
    int wake_ = -1;  // an eventfd that close() and queued sends signal
    std::atomic<bool> closing_{false};
    std::atomic<bool> used_{false};

    mutable std::mutex queueLock_;  // guards queue_ and readHeld_
    std::deque<net::MsgPtr> queue_;
    bool readHeld_ = false;  // the loop stopped reading on a full queue

    mutable std::mutex reasonLock_;  // guards reasonKill_
    std::string reasonKill_;

    // Keeps the bytes of one message together when two threads send at once.
    std::mutex sendLock_;

    std::mutex outLock_;  // guards outgoing_, outSent_ and queueSends_
    std::vector<uint8_t> outgoing_;
    size_t outSent_ = 0;  // bytes of outgoing_ already written
    bool queueSends_ = false;  // listening: sends wait for the loop

    // Receiving thread only. In request mode decoded messages wait in the
    // decoder until getMsgResponse takes them.
    net::FrameDecoder decoder_{kMaxBufferedBytes, net::FrameDecoder::Garbage::SkipByte};
    bool gaveUp_ = false;  // the stream passed kMaxBufferedBytes

    std::chrono::milliseconds connectTimeout_{std::chrono::seconds(10)};
    std::chrono::milliseconds stallLimit_{std::chrono::seconds(10)};
    std::chrono::milliseconds silenceLimit_{0};
    Resolver resolver_;
    std::atomic<bool> diagnostics_{true};
};
