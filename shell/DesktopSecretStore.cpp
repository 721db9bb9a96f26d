#include "shell/DesktopSecretStore.h"

#include <sys/stat.h>

#include <cstdio>

namespace {
constexpr mode_t kOwnerOnly = 0600;

// A file that others could read (copied in, or made by an older build) is
// closed to them before any secret is read from it.
void closeToOthers(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || (info.st_mode & 077) == 0) return;
    if (::chmod(path.c_str(), kOwnerOnly) == 0) {
        std::printf("DesktopSecretStore: %s was readable by others; now readable by the user alone\n", path.c_str());
    } else {
        std::printf("DesktopSecretStore: cannot restrict %s to the user\n", path.c_str());
    }
}
}  // namespace

DesktopSecretStore::DesktopSecretStore(const std::string& dataFolder) : path_(dataFolder + "/" + kFileName) {
    closeToOthers(path_);
    file_.setFileMode(kOwnerOnly);
    file_.setPath(path_);
}

std::string DesktopSecretStore::load(const std::string& name) {
    return file_.getString(name, "");
}

bool DesktopSecretStore::save(const std::string& name, const std::string& value) {
    if (value.empty()) {
        file_.remove(name);
    } else if (!file_.setString(name, value)) {
        return false;
    }
    file_.saveIfChanged();
    return !file_.hasUnsavedChanges();
}
