// The art tool's whole run: read the art table and the fish table, draw every
// picture, pack the atlases, synthesise the sounds and write them all into
// one folder. The build runs it through app/artgen/main.cpp; tests call it
// directly on a temporary folder.
#pragma once

#include <string>
#include <vector>

namespace artgen {

struct RunReport {
    std::vector<std::string> written;  // file names, in the order written
    std::vector<std::string> errors;   // table rows skipped, files not written
};

// The sheet of atlas "x.plist" is "x-sheet.png", a name no screen uses.
std::string sheetNameFor(const std::string& plistName);

// `manifests`: the placeholder manifest files' texts, in the engine's reading order.
RunReport generate(const std::string& recipesText, const std::string& fishTypesText,
                   const std::vector<std::string>& manifests, const std::string& folder);

}  // namespace artgen
