/*
 * Runs the whole conversion from table texts to files. generate parses the tables, then handles
 * the entries in order: sounds are encoded and written at once, while pictures also stay in memory
 * and are grouped by atlas. After the last entry each atlas is packed, and its sheet and property
 * list are written. Failures are collected in the report and the run goes on.
 */
#include "app/artgen/Generate.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "app/artgen/Atlas.h"
#include "app/artgen/Encoders.h"
#include "app/artgen/Painters.h"
#include "app/artgen/Recipes.h"
#include "app/artgen/Sounds.h"

namespace artgen {

namespace {

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

std::string sheetNameFor(const std::string& plistName) {
    const auto dot = plistName.find_last_of('.');
    return (dot == std::string::npos ? plistName : plistName.substr(0, dot)) + "-sheet.png";
}

RunReport generate(const std::string& recipesText, const std::string& fishTypesText,
                   const std::vector<std::string>& manifests, const std::string& folder) {
    RunReport report;
    const Table table = parseRecipes(recipesText, parseFishTypes(fishTypesText), parseManifests(manifests));
    report.errors = table.errors;
    std::error_code ec;
    // An error here is not reported by itself; it shows when the writes into the folder fail.
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path root(folder);

    auto emit = [&](const std::string& name, const std::string& bytes) {
        // Empty bytes count as a failure, since encodePng returns them when compression fails.
        if (!bytes.empty() && writeFile(root / name, bytes)) report.written.push_back(name);
        else report.errors.push_back("cannot write " + name);
    };

    // Pictures stay in memory until their atlases are packed.
    std::map<std::string, std::vector<AtlasFrame>> atlases;
    // Frames point at these rasters, so they are held by pointer: growing the vector moves the
    // pointers, not the pictures.
    std::vector<std::unique_ptr<Raster>> pictures;
    for (const Entry& e : table.entries) {
        if (e.sound) {
            if (!isSoundKind(e.kind)) report.errors.push_back(e.name + ": unknown sound kind " + e.kind);
            else emit(e.name, encodeWav(synthesise(e), kSampleRate));
            continue;
        }
        // The error does not stop the row: paint falls back to a panel, so the picture is still
        // made.
        if (!isPictureKind(e.kind)) report.errors.push_back(e.name + ": unknown picture kind " + e.kind);
        pictures.push_back(std::make_unique<Raster>(paint(e)));
        emit(e.name, encodePng(*pictures.back()));
        if (!e.atlas.empty()) atlases[e.atlas].push_back({e.name, pictures.back().get()});
    }
    for (auto& [plist, frames] : atlases) {
        const PackedAtlas atlas = packAtlas(std::move(frames));
        const std::string sheet = sheetNameFor(plist);
        emit(sheet, encodePng(atlas.sheet));
        emit(plist, atlasPlist(atlas, sheet));
    }
    return report;
}

}  // namespace artgen
