// The art tool: draws the game's placeholder pictures, atlases and sounds.
//
//   artgen RECIPES FISH_TYPES MANIFEST_FOLDER OUTPUT_FOLDER [FONTS FACE_FOLDER]
//
// Every *.txt of the manifest folder is read in name order, as the engine
// reads them. With a font table, its bitmap fonts are drawn from the faces
// of FACE_FOLDER too. Exits 0 when every row was drawn and written.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/artgen/Fonts.h"
#include "app/artgen/Generate.h"

namespace {

bool readAll(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

std::vector<std::string> readManifests(const std::string& folder) {
    std::vector<std::string> paths;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> texts;
    for (const std::string& path : paths) {
        std::string text;
        if (readAll(path, text)) texts.push_back(text);
    }
    return texts;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 7) {
        std::printf("usage: artgen RECIPES FISH_TYPES MANIFEST_FOLDER OUTPUT_FOLDER [FONTS FACE_FOLDER]\n");
        return 2;
    }
    std::string recipes, fish;
    if (!readAll(argv[1], recipes) || !readAll(argv[2], fish)) {
        std::printf("artgen: cannot read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    artgen::RunReport report = artgen::generate(recipes, fish, readManifests(argv[3]), argv[4]);
    std::string fonts;
    if (argc == 7 && !readAll(argv[5], fonts)) report.errors.push_back(std::string("cannot read ") + argv[5]);
    if (!fonts.empty()) {
        const artgen::FontReport drawn = artgen::generateFonts(fonts, argv[6], argv[4]);
        report.written.insert(report.written.end(), drawn.written.begin(), drawn.written.end());
        report.errors.insert(report.errors.end(), drawn.errors.begin(), drawn.errors.end());
    }
    for (const std::string& error : report.errors) std::printf("artgen: %s\n", error.c_str());
    std::printf("artgen: %zu files in %s\n", report.written.size(), argv[4]);
    return report.errors.empty() ? 0 : 1;
}
