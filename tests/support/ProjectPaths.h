// Where the source tree and the shipped assets are, for tests that read
// committed files. The paths are fixed when the build is configured; the
// environment (PROJECT_SOURCE_DIR, PROJECT_ASSETS_DIR) may override them.
#pragma once

#include <string>

namespace testsupport {

std::string projectSourceDir();
std::string projectAssetsDir();

}  // namespace testsupport
