// Where the source tree and the shipped assets are, for tests that read
// committed files. CTest sets PROJECT_SOURCE_DIR and PROJECT_ASSETS_DIR; a test
// executable started by hand falls back to the tree this file was built from.
#pragma once

#include <string>

namespace testsupport {

std::string projectSourceDir();
std::string projectAssetsDir();

}  // namespace testsupport
