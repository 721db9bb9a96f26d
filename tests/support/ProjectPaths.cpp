#include "tests/support/ProjectPaths.h"

#include <cstdlib>

namespace testsupport {

namespace {

std::string fromEnvironmentOr(const char* name, std::string fallback) {
    if (const char* value = std::getenv(name); value && *value) return value;
    return fallback;
}

}  // namespace

// The build bakes the tree's location in, so that an executable started by
// hand from any folder finds the same files as under CTest.
std::string projectSourceDir() {
    return fromEnvironmentOr("PROJECT_SOURCE_DIR", TEST_PROJECT_SOURCE_DIR);
}

std::string projectAssetsDir() {
    return fromEnvironmentOr("PROJECT_ASSETS_DIR", projectSourceDir() + "/assets");
}

}  // namespace testsupport
