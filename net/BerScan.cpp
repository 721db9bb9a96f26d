/*
 * Reads BER headers and uses them in two walks that leave values undecoded. One measures the
 * nesting of an element in a single pass; the other finds where an element ends while its bytes
 * are still arriving. Both rely on the header reader to tell a header that is cut short from one
 * that is refused. The frame scanner keeps its offset and open levels between calls, so it must be
 * reset whenever the start of the buffer changes.
 */
#include "net/BerScan.h"

namespace net {

namespace {

// No message we accept comes near these; asn1c refuses lengths near 2 GiB too.
constexpr size_t kMaxLength = size_t{1} << 30;
// Counts the octets after the identifier: five may follow, and a sixth is refused once its byte is
// there to read.
constexpr size_t kMaxTagOctets = 5;

}  // namespace

BerHeaderStatus readBerHeader(const uint8_t* data, size_t size, BerHeader& out) {
    // The common case first: a low tag number and a short definite length.
    if (size >= 2 && (data[0] & 0x1F) != 0x1F && data[1] < 0x80) {
        // Every field is assigned because the caller may pass a used header. The slower path fills
        // a fresh one and copies it out only on Ok, so a failed read leaves out untouched.
        out.headerSize = 2;
        out.length = data[1];
        out.constructed = (data[0] & 0x20) != 0;
        out.indefinite = false;
        out.endOfContents = data[0] == 0x00 && data[1] == 0x00;
        return BerHeaderStatus::Ok;
    }
    if (size < 1) return BerHeaderStatus::NeedMore;
    const uint8_t identifier = data[0];
    size_t pos = 1;
    if ((identifier & 0x1F) == 0x1F) {
        // High tag number: continuation octets have bit 8 set.
        for (;;) {
            if (pos >= size) return BerHeaderStatus::NeedMore;
            if (pos > kMaxTagOctets) return BerHeaderStatus::Invalid;
            if ((data[pos++] & 0x80) == 0) break;
        }
    }
    if (pos >= size) return BerHeaderStatus::NeedMore;
    const uint8_t first = data[pos++];
    BerHeader header;
    header.constructed = (identifier & 0x20) != 0;
    if (first < 0x80) {
        header.length = first;
    } else if (first == 0x80) {
        if (!header.constructed) return BerHeaderStatus::Invalid;
        header.indefinite = true;
    } else if (first == 0xFF) {
        return BerHeaderStatus::Invalid;
    } else {
        // Long form; BER allows leading zero octets, so only the value counts.
        size_t octets = first & 0x7F;
        // For 30 82 01 F4 two octets follow: length becomes 1, then 1 * 256 + 244 = 500, and
        // headerSize ends as 4.
        size_t length = 0;
        for (; octets > 0; --octets) {
            if (pos >= size) return BerHeaderStatus::NeedMore;
            length = (length << 8) | data[pos++];
            // Tested after each octet, so with a 64-bit size_t a long run of octets is refused
            // before high bits can be shifted out.
            if (length > kMaxLength) return BerHeaderStatus::Invalid;
        }
        header.length = length;
    }
    header.headerSize = pos;
    header.endOfContents = identifier == 0x00 && first == 0x00;
    out = header;
    return BerHeaderStatus::Ok;
}

BerShape berShape(const uint8_t* data, size_t size, size_t limit) {
    // ends[i] is where the content of level i+1 ends; 0 marks an indefinite
    // length (no content can end at offset 0).
    constexpr size_t kIndefinite = 0;
    size_t ends[64];
    const size_t capacity = sizeof(ends) / sizeof(ends[0]);
    // Keeps the ends array in bounds: a limit of 100 acts as 63, and the walk returns at depth 64
    // before storing an end for it.
    if (limit >= capacity) limit = capacity - 1;

    size_t depth = 0;
    BerShape shape;
    size_t& deepest = shape.depth;
    size_t pos = 0;
    for (;;) {
        // One offset can close several levels, hence a loop. In 30 04 30 02 05 00 both contents
        // end at offset 6, so both levels are popped and the reported depth is 2.
        while (depth > 0 && ends[depth - 1] != kIndefinite && pos >= ends[depth - 1]) {
            if (pos > ends[depth - 1]) return shape;  // a child overran its parent
            --depth;
        }
        if (depth == 0 && pos > 0) return shape;  // the first element is done
        if (pos >= size) return shape;

        BerHeader header;
        const BerHeaderStatus status = readBerHeader(data + pos, size - pos, header);
        if (status != BerHeaderStatus::Ok) {
            shape.invalid = status == BerHeaderStatus::Invalid;
            return shape;
        }
        if (header.endOfContents) {
            // 00 00 may close only an innermost level of indefinite length; anywhere else the walk
            // stops without setting invalid.
            if (depth == 0 || ends[depth - 1] != kIndefinite) return shape;
            --depth;
            pos += header.headerSize;
            continue;
        }
        if (header.constructed) {
            ++depth;
            if (depth > deepest) deepest = depth;
            // Must come before the store into ends, which has no slot for a depth past the capped
            // limit.
            if (depth > limit) return shape;
            pos += header.headerSize;
            ends[depth - 1] = header.indefinite ? kIndefinite : pos + header.length;
            continue;
        }
        // This can land past size when the value is cut short; the checks at the top of the loop
        // then return before data is read there.
        pos += header.headerSize + header.length;
        if (depth == 0) {
            if (deepest == 0) deepest = 1;
            return shape;
        }
    }
}

void BerFrameScanner::reset() {
    position_ = 0;
    openLevels_ = 0;
    started_ = false;
    invalid_ = false;
}

BerFrameScanner::Result BerFrameScanner::scan(const uint8_t* data, size_t size) {
    if (invalid_) return Result::Invalid;
    for (;;) {
        // Must stay first: it keeps size - position_ from wrapping and holds back Complete until
        // the skipped content is in. After 30 82 01 F4 position_ is 504, so 503 bytes give
        // NeedMore and 504 give Complete.
        if (position_ > size) return Result::NeedMore;  // inside skipped content
        if (started_ && openLevels_ == 0) return Result::Complete;
        BerHeader header;
        const BerHeaderStatus status = readBerHeader(data + position_, size - position_, header);
        // position_ has not moved, so a header split between two calls is read again from its
        // first byte.
        if (status == BerHeaderStatus::NeedMore) return Result::NeedMore;
        if (status == BerHeaderStatus::Invalid || (header.endOfContents && openLevels_ == 0)) {
            invalid_ = true;
            return Result::Invalid;
        }
        started_ = true;
        position_ += header.headerSize;
        if (header.endOfContents) {
            --openLevels_;
        } else if (header.indefinite) {
            // Only indefinite lengths count here, since definite content is skipped whole. The
            // refusal is remembered until reset.
            if (++openLevels_ > maxDepth_) {
                invalid_ = true;
                return Result::Invalid;
            }
        } else {
            position_ += header.length;
        }
    }
}

}  // namespace net
