// The art tool: draws the game's placeholder pictures, atlases and sounds.
//
//   artgen RECIPES FISH_TYPES OUTPUT_FOLDER
//
// Exits 0 when every row of the table was drawn and written.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/artgen/Generate.h"

namespace {

bool readAll(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::printf("usage: artgen RECIPES FISH_TYPES OUTPUT_FOLDER\n");
        return 2;
    }
    std::string recipes, fish;
    if (!readAll(argv[1], recipes) || !readAll(argv[2], fish)) {
        std::printf("artgen: cannot read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    const artgen::RunReport report = artgen::generate(recipes, fish, argv[3]);
    for (const std::string& error : report.errors) std::printf("artgen: %s\n", error.c_str());
    std::printf("artgen: %zu files in %s\n", report.written.size(), argv[3]);
    return report.errors.empty() ? 0 : 1;
}
