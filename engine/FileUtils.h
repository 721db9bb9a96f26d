// Finding and reading the game's data files, and the folder where the game may
// write (the settings store lives there). Search paths are tried in order; a
// name that is an absolute path is used as it stands. Engine thread and
// workers may both read files; the search paths are set up at launch.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& instance();

    // Files larger than this are refused: a damaged or hostile file must not
    // grow memory without bound.
    static constexpr std::size_t kMaxFileSize = 64u * 1024u * 1024u;

    void setSearchPaths(std::vector<std::string> paths);
    // A path already present moves to the new place.
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // The full path of the first existing match, or empty when none exists.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // The whole file, or nothing when it is missing, unreadable or too large.
    std::optional<std::string> getContents(const std::string& name) const;
    // A file by its path, without the search paths; the same limits apply.
    static std::optional<std::string> readFile(const std::string& path);
    // The names (not paths) of the regular files in a folder, sorted.
    static std::vector<std::string> listFiles(const std::string& folder);

    // The folder the game may write to, ending in '/'. The host (or a test)
    // sets it; by default $XDG_DATA_HOME/fishtable or ~/.local/share/fishtable.
    // The folder is created on first use.
    std::string getWritablePath();
    void setWritablePath(const std::string& path);

    // The shipped data folder: $PROJECT_ASSETS_DIR when set, else "assets".
    static std::string defaultAssetRoot();
    // Back to the default search path and writable folder.
    void reset();

private:
    FileUtils();
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace engine
