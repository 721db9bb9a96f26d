// The fuzz bytes read as a script: one byte at a time, or a run of bytes,
// with zeros once the input is used up. Shared by the scripted fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

class Script {
public:
    Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool more() const { return pos_ < size_; }
    uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::string bytes(size_t n) {
        std::string out;
        while (n-- > 0 && more()) out.push_back(static_cast<char>(next()));
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace fuzzing
