// For the fuzz targets of file parsers: the fuzz bytes as a file on disk,
// for parsers whose public way in is a path (one scratch file per fuzzing
// process, rewritten for every input and removed when the process ends),
// and a quiet standard output. Included by the one source file of a target:
// it defines the target's LLVMFuzzerInitialize.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {

class ScratchFile {
public:
    ScratchFile() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/fuzz-input-XXXXXX";
        const int fd = ::mkstemp(&pattern[0]);
        if (fd < 0) std::abort();
        ::close(fd);
        path_ = pattern;
    }
    ~ScratchFile() { ::unlink(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // The file now holds exactly these bytes.
    const std::string& write(const std::uint8_t* data, std::size_t size) {
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        if (!f) std::abort();
        if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
        std::fclose(f);
        return path_;
    }

private:
    std::string path_;
};

// This process's scratch file holding exactly these bytes: its path.
inline const std::string& asFile(const std::uint8_t* data, std::size_t size) {
    static ScratchFile file;
    return file.write(data, size);
}

}  // namespace fuzzing

// The parsers report damage with a line on standard output, which would
// slow the fuzzer to the speed of the terminal.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return 0;
}
