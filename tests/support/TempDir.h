// A fresh folder under the system's temporary folder for one test, removed
// with everything in it when the fixture goes. Settings, secret and config
// tests keep their files here.
#pragma once

#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The full path of a file name inside the folder.
    std::string file(const std::string& name) const;

    // Writes bytes to a file inside the folder, replacing it.
    void write(const std::string& name, const std::string& bytes) const;
    // Reads a whole file; empty when it is absent.
    std::string read(const std::string& name) const;

private:
    std::string path_;
};

}  // namespace testsupport
