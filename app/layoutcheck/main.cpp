// layoutcheck FILE.layout.json...: holds each snapshot's layout record to
// the rules of app/layoutcheck/LayoutCheck.h. Prints one line a violation,
// "FILE: RULE: WHAT", and one for a file it cannot read; exits 1 when there
// was any, 0 when every record holds, 2 without files.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/layoutcheck/LayoutCheck.h"

namespace {

// Far above any screen's record; a bigger file is refused unread.
constexpr std::streamoff kMaxRecordBytes = 64 << 20;

bool readRecordFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxRecordBytes) return false;
    in.seekg(0);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: layoutcheck FILE.layout.json...\n");
        return 2;
    }
    int faults = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        std::string text;
        std::string error;
        std::vector<layoutcheck::RecordNode> record;
        if (!readRecordFile(path, text)) {
            std::printf("%s: cannot read it (or it is over 64 MiB)\n", path.c_str());
            ++faults;
            continue;
        }
        if (!layoutcheck::parseRecord(text, record, error)) {
            std::printf("%s: no layout record: %s\n", path.c_str(), error.c_str());
            ++faults;
            continue;
        }
        for (const layoutcheck::Violation& v : layoutcheck::checkRecord(record)) {
            std::printf("%s: %s: %s\n", path.c_str(), v.rule.c_str(), v.what.c_str());
            ++faults;
        }
    }
    return faults == 0 ? 0 : 1;
}
