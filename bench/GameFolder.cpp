/*
 * Makes a fresh folder under the system temporary directory, links into it each subfolder of the
 * built game's folder except profiles, and copies config.ini. Any failure removes what was made,
 * leaves path() empty and puts the reason in error(). The destructor deletes the folder again.
 */
#include "GameFolder.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace benchfolder {

namespace fs = std::filesystem;

PrivateGameFolder::PrivateGameFolder(const std::string& dist) {
    std::error_code ec;
    const fs::path from = fs::absolute(dist, ec);
    std::string pattern = (fs::temp_directory_path(ec) / "grumlet-bench-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable, zero-terminated buffer rather
    // than the string's own data.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        error_ = "cannot make a folder from " + pattern;
        return;
    }
    const fs::path dir = name.data();
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
        if (!entry.is_directory() || entry.path().filename() == "profiles") continue;
        fs::create_directory_symlink(entry.path(), dir / entry.path().filename(), ec);
        if (ec) break;
    }
    if (!ec) fs::copy_file(from / "config.ini", dir / "config.ini", ec);
    if (ec) {
        error_ = "cannot make a game folder in " + dir.string() + " from " + from.string() + ": " +
                 ec.message();
        fs::remove_all(dir, ec);
        return;
    }
    path_ = dir.string() + "/";
}

PrivateGameFolder::~PrivateGameFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);   // the links only, not what they lead to
}

}  // namespace benchfolder
