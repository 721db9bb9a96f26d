// Where the programs find their shipped data: in the folder that the install
// layout puts beside them (bin/fishserver and share/fishtable/assets), which
// the build folder mirrors (build/server/fishserver and
// build/share/fishtable/assets). No path of the machine that built them is
// compiled in, so an installed program runs wherever it was installed to.
// Header-only and standard-only: the game host (app/) and both server
// programs use it, and it links nothing.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#ifndef FISHTABLE_SHARED_DATA
#define FISHTABLE_SHARED_DATA "../share/fishtable"
#endif

namespace server {

// share/fishtable/<name> beside the running program, when that folder exists;
// otherwise the fallback (a folder relative to the working directory).
inline std::string besideProgram(const std::string& name, const std::string& fallback) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return fallback;
    const std::filesystem::path folder = (program.parent_path() / FISHTABLE_SHARED_DATA / name).lexically_normal();
    return std::filesystem::is_directory(folder, error) ? folder.string() : fallback;
}

}  // namespace server
