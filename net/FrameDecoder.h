// Turns a received byte stream into messages, without a socket: bytes go in
// with feed, decoded messages come out with next, in arrival order. The TCP
// client holds one per connection; a server holds one per connection in its
// event loop, with a smaller cap.
//
// Buffer: bytes not yet decoded live in [start, start + filled) of a buffer
// that starts at 1024 bytes. Decoded messages advance start without moving
// bytes. When new bytes do not fit behind the bytes kept, the kept bytes move
// to the front if the decoded prefix is at least as long as they are,
// otherwise the capacity doubles (or grows to fit), so every byte is moved a
// bounded number of times on average: a burst of thousands of small messages
// and a large message arriving one byte at a time both cost time linear in
// their size.
//
// Retry rule: a decode is never tried on fewer than 7 bytes. While a message
// is incomplete the decoder is not run again on every feed: a resumable scan
// of its BER lengths says when its last byte is in, and in between the
// decoder runs again only when the kept bytes have doubled since its last
// try (so garbage is still found early).
//
// Cap: more than maxBufferedBytes kept undecoded, or a message whose outer
// length alone passes it, can never decode within the cap: feed reports
// Overflow and takes nothing more.
//
// Garbage: bytes that cannot be a message are skipped one consumed count
// (at least one byte) at a time with SkipByte, so the stream resynchronises
// on the next message; with Fail, feed reports Invalid and takes nothing
// more. Either end releases the buffer; messages decoded before it stay
// available from next.
//
// One thread at a time: the decoder has no lock of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "net/BerScan.h"
#include "net/FoldedLine.h"
#include "net/MsgEnvelope.h"

namespace net {

class FrameDecoder {
public:
    enum class Garbage { SkipByte, Fail };
    enum class Status { Ok, Invalid, Overflow };

    static constexpr size_t kInitialCapacity = 1024;

    FrameDecoder(size_t maxBufferedBytes, Garbage onGarbage);
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;

    // Appends the bytes and decodes every complete message they finish.
    // Once the status is not Ok it stays so, and nothing more is taken in.
    Status feed(const uint8_t* data, size_t size);
    Status status() const { return status_; }

    // The oldest decoded message not yet taken; null when none is ready.
    MsgPtr next();
    size_t ready() const { return ready_.size(); }

    // Bytes received and not yet decoded, and the buffer they live in.
    size_t buffered() const { return filled_; }
    size_t capacity() const { return buffer_.size(); }
    size_t maxBufferedBytes() const { return cap_; }

    // The lines "RC_OK", "RC_MORE with consumed %lu", "RC_FAIL" and
    // "Buffer remain %d" on standard output; off unless switched on. "RC_OK"
    // comes with every message, so its repeats are folded (see FoldedLine).
    void setDiagnostics(bool on) { diagnostics_ = on; }

private:
    void append(const uint8_t* data, size_t size);
    void decodeBuffered();
    bool worthDecoding(BerFrameScanner::Result& scanned);
    bool outerLengthPassesCap() const;
    bool skipGarbage(size_t consumed);
    void dropFront(size_t count);
    void releaseBuffer();

    const size_t cap_;
    const Garbage onGarbage_;
    Status status_ = Status::Ok;
    bool diagnostics_ = false;
    FoldedLine decodedLine_{"RC_OK"};

    std::vector<uint8_t> buffer_;
    size_t start_ = 0;
    size_t filled_ = 0;
    BerFrameScanner frame_{kMaxBerNesting};
    size_t lastAttempt_ = 0;  // kept bytes at the last decoder run on this frame; 0: none yet

    std::deque<MsgPtr> ready_;
};

}  // namespace net
