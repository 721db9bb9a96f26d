// Bounded reading and big-endian writing of parameter bytes. Every record
// and value reader of the protocol goes through ByteReader, which checks
// each read against the parameter's end before it happens (the ENet habit):
// nothing a server sends can make a reader step past its parameter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace net {

class ByteReader {
public:
    ByteReader(const unsigned char* data, size_t size) : data_(data), size_(data ? size : 0) {}

    size_t remaining() const { return size_ - pos_; }
    size_t position() const { return pos_; }
    bool atEnd() const { return pos_ >= size_; }

    bool u8(uint8_t& out) {
        if (remaining() < 1) return false;
        out = data_[pos_++];
        return true;
    }
    bool u16(uint16_t& out) {
        if (remaining() < 2) return false;
        out = static_cast<uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
        pos_ += 2;
        return true;
    }
    bool u32(uint32_t& out) {
        if (remaining() < 4) return false;
        out = (uint32_t{data_[pos_]} << 24) | (uint32_t{data_[pos_ + 1]} << 16) | (uint32_t{data_[pos_ + 2]} << 8) |
              uint32_t{data_[pos_ + 3]};
        pos_ += 4;
        return true;
    }
    // A "name": bytes up to a zero byte, which is consumed. False
    // (and nothing consumed) when no zero byte comes before the end.
    bool name(std::string& out) {
        const void* zero = remaining() ? std::memchr(data_ + pos_, 0, remaining()) : nullptr;
        if (!zero) return false;
        const size_t length = static_cast<const unsigned char*>(zero) - (data_ + pos_);
        out.assign(reinterpret_cast<const char*>(data_ + pos_), length);
        pos_ += length + 1;
        return true;
    }
    bool bytes(size_t count, std::string& out) {
        if (remaining() < count) return false;
        out.assign(reinterpret_cast<const char*>(data_ + pos_), count);
        pos_ += count;
        return true;
    }

private:
    const unsigned char* data_;
    size_t size_;
    size_t pos_ = 0;
};

// The bytes as a string; data may be null when size is 0.
inline std::string bytesToString(const unsigned char* data, size_t size) {
    return size ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
}

inline void putU8(std::string& out, uint8_t v) {
    out.push_back(static_cast<char>(v));
}
inline void putU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}
inline void putU32(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}
// A name with its terminating zero byte.
inline void putName(std::string& out, const std::string& name) {
    out.append(name.c_str());  // stops at an embedded zero, which could not travel anyway
    out.push_back('\0');
}

}  // namespace net
