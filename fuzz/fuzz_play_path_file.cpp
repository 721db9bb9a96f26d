// The fish path file ("map-fish") is read from the assets, which a player
// can replace: any bytes must parse to a document or to none, and reading
// bodies out of whatever parsed must stay inside it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFile.h"
#include "play/JsonParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    JsonParser& parser = JsonParser::getInstance();
    if (!parser.parse(reinterpret_cast<const char*>(data), size)) return 0;
    // The names the table asks for, and one that no shipped file has.
    for (const char* name : {"map1", "map2", "map7", "fish1", ""}) {
        parser.bodyLineFormJson(engine::Size(100.f, 50.f), engine::Point(0.5f, 0.5f), name);
        parser.bodyFormJson(engine::Size(64.f, 64.f), engine::Point(0.f, 1.f), 1.5f, name);
    }
    return 0;
}
