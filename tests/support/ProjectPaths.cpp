#include "tests/support/ProjectPaths.h"

#include <cstdlib>
#include <filesystem>

namespace testsupport {

std::string projectSourceDir() {
    if (const char* fromCtest = std::getenv("PROJECT_SOURCE_DIR"); fromCtest && *fromCtest) return fromCtest;
    // This file sits at tests/support/ under the root.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
}

std::string projectAssetsDir() {
    if (const char* fromCtest = std::getenv("PROJECT_ASSETS_DIR"); fromCtest && *fromCtest) return fromCtest;
    return projectSourceDir() + "/assets";
}

}  // namespace testsupport
