#include "net/FrameDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace net {

namespace {

// A large input is appended and decoded a slice at a time, so that the cap
// counts bytes that did not decode rather than the size of one call.
constexpr size_t kAppendSlice = 64 * 1024;

// A decode is never tried on fewer bytes than this.
constexpr size_t kMinDecodeBytes = 7;

}  // namespace

FrameDecoder::FrameDecoder(size_t maxBufferedBytes, Garbage onGarbage)
    : cap_(maxBufferedBytes), onGarbage_(onGarbage), buffer_(kInitialCapacity) {}

FrameDecoder::Status FrameDecoder::feed(const uint8_t* data, size_t size) {
    const size_t slice = std::max<size_t>(1, std::min(kAppendSlice, cap_));
    size_t offset = 0;
    do {
        if (status_ != Status::Ok) return status_;
        const size_t piece = std::min(size - offset, slice);
        if (piece > 0) append(data + offset, piece);
        offset += piece;
        decodeBuffered();
        if (status_ == Status::Ok && (filled_ > cap_ || outerLengthPassesCap())) status_ = Status::Overflow;
        if (status_ != Status::Ok) releaseBuffer();  // nothing kept can decode any more
    } while (offset < size);
    return status_;
}

MsgPtr FrameDecoder::next() {
    if (ready_.empty()) return nullptr;
    MsgPtr oldest = std::move(ready_.front());
    ready_.pop_front();
    return oldest;
}

void FrameDecoder::append(const uint8_t* data, size_t size) {
    if (start_ + filled_ + size > buffer_.size()) {
        if (start_ >= filled_ && filled_ + size <= buffer_.size()) {
            // The decoded prefix is at least as long as the bytes moved, so
            // each decoded byte pays for at most one moved byte.
            std::memmove(buffer_.data(), buffer_.data() + start_, filled_);
        } else {
            std::vector<uint8_t> grown(std::max(buffer_.size() * 2, filled_ + size));
            std::memcpy(grown.data(), buffer_.data() + start_, filled_);
            buffer_.swap(grown);
        }
        start_ = 0;
    }
    std::memcpy(buffer_.data() + start_ + filled_, data, size);
    filled_ += size;
}

bool FrameDecoder::worthDecoding(BerFrameScanner::Result& scanned) {
    scanned = frame_.scan(buffer_.data() + start_, filled_);
    if (scanned != BerFrameScanner::Result::NeedMore) return true;
    return lastAttempt_ == 0 || filled_ >= 2 * lastAttempt_;
}

bool FrameDecoder::outerLengthPassesCap() const {
    BerHeader outer;
    if (readBerHeader(buffer_.data() + start_, filled_, outer) != BerHeaderStatus::Ok || outer.indefinite) {
        return false;
    }
    return outer.headerSize + outer.length > cap_;
}

void FrameDecoder::dropFront(size_t count) {
    count = std::min(count, filled_);
    start_ += count;
    filled_ -= count;
    if (filled_ == 0) start_ = 0;
    frame_.reset();
    lastAttempt_ = 0;
}

bool FrameDecoder::skipGarbage(size_t consumed) {
    if (diagnostics_) std::printf("RC_FAIL\n");
    if (onGarbage_ == Garbage::Fail) {
        status_ = Status::Invalid;
        return false;
    }
    dropFront(consumed > 0 ? consumed : 1);
    if (diagnostics_) std::printf("Buffer remain %d\n", static_cast<int>(filled_));
    return true;
}

void FrameDecoder::decodeBuffered() {
    while (filled_ >= kMinDecodeBytes) {
        BerFrameScanner::Result scanned;
        if (!worthDecoding(scanned)) return;
        if (scanned == BerFrameScanner::Result::Invalid) {
            // The headers already say these bytes are no message: the
            // decoder is not asked.
            if (!skipGarbage(0)) return;
            continue;
        }
        asn_dec_rval_t rval;
        MsgHeader* msg = getMessage(buffer_.data() + start_, filled_, &rval);
        const bool frameComplete = scanned == BerFrameScanner::Result::Complete;
        if (rval.code == RC_WMORE && !frameComplete) {
            if (diagnostics_) std::printf("RC_MORE with consumed %lu\n", static_cast<unsigned long>(rval.consumed));
            lastAttempt_ = filled_;
            return;
        }
        if (rval.code != RC_OK) {
            // Also a "want more" although the element's bytes are all in: the
            // decoder can never finish it, so it is garbage too.
            if (!skipGarbage(rval.consumed)) return;
            continue;
        }
        if (diagnostics_) decodedLine_.hit();
        dropFront(rval.consumed);
        ready_.emplace_back(msg);
    }
}

void FrameDecoder::releaseBuffer() {
    std::vector<uint8_t>(kInitialCapacity).swap(buffer_);
    start_ = 0;
    filled_ = 0;
    frame_.reset();
    lastAttempt_ = 0;
}

}  // namespace net
