/*
 * Finds files by trying a name in each search folder in order, the first regular file winning, and
 * reads them whole into memory. It also keeps the folder for written data, worked out on first
 * request. Folders are stored with a trailing slash, so a path is made by plain joining.
 */
#include "engine/FileUtils.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

bool isRegularFile(const std::string& path) {
    // With an error code, a missing or unreachable path gives false instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string withSlash(std::string path) {
    // An empty path stays empty: a slash would turn the current directory into the root.
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

std::string defaultWritablePath() {
    // A variable that is set but empty counts as unset. With only HOME=/home/u, the result is
    // /home/u/.local/share/fishtable/.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return withSlash(xdg) + "fishtable/";
    if (const char* home = std::getenv("HOME"); home && *home) return withSlash(home) + ".local/share/fishtable/";
    return "./fishtable/";
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils files;
    return files;
}

FileUtils::FileUtils() {
    reset();
}

void FileUtils::reset() {
    searchPaths_ = {withSlash(defaultAssetRoot())};
    // Empty means not chosen yet, so the next getWritablePath reads the environment again.
    writablePath_.clear();
}

std::string FileUtils::defaultAssetRoot() {
    if (const char* dir = std::getenv("PROJECT_ASSETS_DIR"); dir && *dir) return dir;
    return "assets";
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_.clear();
    for (auto& p : paths) searchPaths_.push_back(withSlash(std::move(p)));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    const std::string p = withSlash(path);
    // A folder already listed moves instead of appearing twice. The slash is added before
    // comparing, so "a" and "a/" count as the same.
    searchPaths_.erase(std::remove(searchPaths_.begin(), searchPaths_.end(), p), searchPaths_.end());
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), p);
    } else {
        searchPaths_.push_back(p);
    }
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    // An absolute path skips the search folders. An empty result means not found, which
    // isFileExist and getContents rely on.
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::optional<std::string> FileUtils::getContents(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    return readFile(path);
}

std::optional<std::string> FileUtils::readFile(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // A missing or oversized file gives nullopt, while an empty file gives an empty string.
    if (ec || size > kMaxFileSize) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data(static_cast<std::size_t>(size), '\0');
    in.read(data.data(), static_cast<std::streamsize>(size));
    // Keeps just the bytes really read, in case the file shrank after its size was taken.
    data.resize(static_cast<std::size_t>(in.gcount()));
    return data;
}

std::vector<std::string> FileUtils::listFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    }
    // Directory iteration has no set order, so sorting makes the result repeatable. A folder that
    // cannot be opened gives an empty list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string FileUtils::getWritablePath() {
    if (writablePath_.empty()) writablePath_ = defaultWritablePath();
    std::error_code ec;
    // Runs on every call, so a folder deleted meanwhile is made again. A failure is not reported:
    // the path is returned anyway.
    fs::create_directories(writablePath_, ec);
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& path) {
    // An empty path stays empty and so brings back the default on the next getWritablePath.
    writablePath_ = withSlash(path);
}

}  // namespace engine
