// The settings file comes from the disk, where anything may have happened to
// it: any bytes must parse to a store or be refused as damaged, and a store
// that parsed must be written back to bytes that parse to the same store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "FuzzFile.h"
#include "engine/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> entries;
    if (!engine::Settings::parse(bytes, entries)) return 0;
    std::map<std::string, std::string> again;
    if (!engine::Settings::parse(engine::Settings::serialize(entries), again) || again != entries) std::abort();
    return 0;
}
