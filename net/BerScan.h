// A light walk over BER tag-length-value headers, without decoding values.
// getMessage uses it to bound the nesting depth before the asn1c decoder
// runs; TcpClient uses the incremental frame scanner to know whether the
// buffered bytes can hold a whole message yet, so that a message arriving in
// many small chunks is not decoded again from its start on every chunk.
#pragma once

#include <cstddef>
#include <cstdint>

namespace net {

struct BerHeader {
    size_t headerSize = 0;  // identifier and length octets
    size_t length = 0;      // content length (0 when indefinite)
    bool constructed = false;
    bool indefinite = false;
    bool endOfContents = false;  // the 00 00 that closes an indefinite length
};

enum class BerHeaderStatus { Ok, NeedMore, Invalid };

// Reads the header at data[0..size). Invalid: a form BER does not allow
// (reserved length octet FF, indefinite length on a primitive, a length or
// tag number too large for any message we accept).
BerHeaderStatus readBerHeader(const uint8_t* data, size_t size, BerHeader& out);

// The deepest nesting of the first element in data[0..size), counting the
// element itself as level 1; the walk stops where the bytes end or stop
// making sense (the decoder judges those), and as soon as the depth passes
// limit (then the result is limit + 1).
size_t berNestingDepth(const uint8_t* data, size_t size, size_t limit);

// Finds where the first element of a growing buffer ends. scan() is called
// with the same start and a size that only grows; it resumes where the last
// call stopped, so scanning a message costs its length once however it is
// cut. Definite lengths are skipped without looking inside; only indefinite
// lengths are walked into, up to maxDepth levels.
class BerFrameScanner {
public:
    enum class Result {
        Complete,  // frameSize() bytes hold the whole element
        NeedMore,  // the element does not end within the bytes seen
        Invalid    // the bytes cannot start a BER element
    };

    explicit BerFrameScanner(size_t maxDepth) : maxDepth_(maxDepth) {}

    Result scan(const uint8_t* data, size_t size);
    size_t frameSize() const { return position_; }
    void reset();

private:
    size_t maxDepth_;
    size_t position_ = 0;    // next header to read, or the end of the skipped content
    size_t openLevels_ = 0;  // indefinite lengths not yet closed
    bool started_ = false;
    bool invalid_ = false;
};

}  // namespace net
