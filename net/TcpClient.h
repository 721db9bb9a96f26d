// One TCP connection to a game or table server: connects, sends
// DER-encoded messages, and turns the received byte stream back into
// messages. Request mode (the default): a worker sends one request and
// blocks in getMsgResponse. Listening mode (after startListener): a thread
// runs receiveMessageHandler and queues every message, and the scene's
// per-frame update takes them with getMsgAutoResponse. The connection
// supervisor watches every client through idleCountdown,
// started, connected and reasonKill.
//
// Threads: the flags and the countdown are atomics; reasonKill and the
// queue each have a lock of their own; close may be called from any thread
// (it only shuts the socket down, which wakes a blocked receive; the
// descriptor is released by the destructor, so it is never reused under a
// reader). The receive buffer belongs to the one thread that receives.
//
// Received bytes go through a net::FrameDecoder (its buffer, retry rule
// and cap are described there), which skips garbage a byte at a time. Past
// kMaxBufferedBytes kept bytes (1 MiB, fifty times the 20480-byte sending
// limit) the stream can never decode: the connection ends as a server
// failure, "kill_by_sever".
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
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
    static constexpr int kIdleSeconds = 30;

    TcpClient();
    virtual ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Resolves the host (name or dotted address, IPv4 only) and connects
    // within the connect time limit. 0 on success, -1 on failure.
    int connectToServer(const std::string& host, int port);
    void saveAdress(const std::string& host, int port);

    // DER-encodes into a 20480-byte buffer and writes every byte. False when
    // the message cannot be encoded or is empty (nothing is sent), and when
    // the write fails: a caller that waits for an answer must not wait for
    // one to a request that never left.
    bool sendMsg(const MsgHeader* msg);
    // Writes until every byte is sent or the socket fails (no SIGPIPE).
    // The byte count, or -1 without a socket or on failure.
    long sendData(const void* data, size_t length);
    // One blocking receive; -1 without a socket.
    long receiveData(void* buffer, size_t size);

    void start() { started = true; }
    void startListener() { listening = true; }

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

    // Listening mode's receive loop; returns when the connection ends.
    void receiveMessageHandler();

    // Appends received bytes and decodes what they complete.
    void processData(const void* data, size_t length);

    // Shuts the socket down (waking any blocked receive); nothing when not connected.
    void close();

    // The connect time limit; 10 s unless the caller sets another.
    void setConnectTimeout(std::chrono::milliseconds timeout) { connectTimeout_ = timeout; }
    std::chrono::milliseconds connectTimeout() const { return connectTimeout_; }

    // The lines "RC_OK", "RC_MORE with consumed %lu", ... are printed unless
    // switched off (benchmarks switch them off to measure decoding alone).
    void setDiagnostics(bool on) {
        diagnostics_ = on;
        decoder_.setDiagnostics(on);
    }

    // Bytes received and not yet decoded (the `filled` count); read
    // on the receiving thread only, like the buffer itself.
    size_t bufferedBytes() const { return decoder_.buffered(); }
    size_t bufferCapacity() const { return decoder_.capacity(); }

    // The connection fields, in their wire-protocol order; shared with the supervisor's thread.
    std::atomic<int32_t> idleCountdown{kIdleSeconds};
    std::atomic<bool> connected{false};
    std::atomic<bool> started{false};
    std::atomic<bool> listening{false};

    std::string savedHost;
    int32_t savedPort = 0;

private:
    void queueDecoded();
    void giveUpStream();
    void diag(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    std::atomic<int> socket_{-1};

    mutable std::mutex queueLock_;  // guards queue_
    std::deque<net::MsgPtr> queue_;

    mutable std::mutex reasonLock_;  // guards reasonKill_
    std::string reasonKill_;

    // Keeps the bytes of one message together when two threads send at once.
    std::mutex sendLock_;

    // Receiving thread only. In request mode decoded messages wait in the
    // decoder until getMsgResponse takes them.
    net::FrameDecoder decoder_{kMaxBufferedBytes, net::FrameDecoder::Garbage::SkipByte};

    bool gaveUp_ = false;  // the stream passed kMaxBufferedBytes

    std::chrono::milliseconds connectTimeout_{std::chrono::seconds(10)};
    std::atomic<bool> diagnostics_{true};
};
