// A light walk over BER tag-length-value headers, without decoding values.
// getMessage uses it to refuse malformed headers and to bound the nesting
// depth before the asn1c decoder runs; TcpClient uses the incremental frame scanner to know whether the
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

// The headers of the first element in data[0..size), walked without
// decoding values. depth is its deepest nesting, counting the element itself
// as level 1; the walk stops as soon as the depth passes limit (then depth is
// limit + 1). invalid: a header the walk reached is of a form that readBerHeader
// refuses, so the bytes can be no message. The walk also stops where the bytes
// end or where a child overruns its parent, without judging (the decoder does).
struct BerShape {
    size_t depth = 0;
    bool invalid = false;
};
BerShape berShape(const uint8_t* data, size_t size, size_t limit);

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
