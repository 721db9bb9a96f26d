// string.xml comes with the assets: any bytes must load as a text file or be
// refused, and looking texts up in whatever loaded must give a text or the
// fall-back, never read outside the document.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFile.h"
#include "shell/WXmlReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzzing::asFile(data, size);
    WXmlReader reader;
    reader.setResolver([&path](const std::string&) { return path; });
    if (!reader.load("string.xml")) return 0;
    for (const char* key : {"notice", "not_found_exception", "quickchat_1", ""}) {
        reader.getNodeTextByTagName(key, "string", "name");
        reader.getNodeTextByTagName(key, "item", "id");
    }
    return 0;
}
