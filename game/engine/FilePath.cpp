/*
 * Turns paths from data, which may use backslashes and any letter case, into paths of existing
 * files. GamePath joins a game folder and a relative path only after StaysInside accepts the
 * relative part. FindGameFile then resolves the joined path with FindPathIgnoringCase. That
 * function tries the exact path first, then walks it one component at a time, replacing each
 * missing component by a folder entry that matches it ignoring case.
 */
#include "engine/FilePath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

namespace tv {

std::string NormalizeSlashes(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path, uint64_t maxBytes) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           static_cast<uint64_t>(st.st_size) <= maxBytes;
}

std::optional<std::string> FindPathIgnoringCase(const std::string& rawPath) {
    const std::string path = NormalizeSlashes(rawPath);
    if (path.empty()) return std::nullopt;
    // The folder scan below runs only when the exact path is missing.
    if (FileExists(path)) return path;

    // Walk the components, matching each one ignoring letter case.
    const bool absolute = path[0] == '/';
    std::string current = absolute ? "/" : "";
    size_t start = 0;
    while (start < path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string part = path.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        // An empty current means a relative path, so the working folder "." is listed.
        const std::string dirName = current.empty() ? "." : current;
        const std::string prefix = current.empty() ? "" : (current == "/" ? "/" : current + "/");
        std::string candidate = prefix + part;
        // ".." is kept as written rather than matched against entries. Example: "Data/PIC.bmp"
        // with a folder "data": "Data" is missing, the scan of "." finds "data", and the next step
        // tests "data/PIC.bmp".
        if (part != ".." && !FileExists(candidate)) {
            DIR* dir = ::opendir(dirName.c_str());
            if (!dir) return std::nullopt;
            std::string found;
            while (dirent* entry = ::readdir(dir)) {
                // The first match in readdir order wins when several names differ only in case.
                if (::strcasecmp(entry->d_name, part.c_str()) == 0) {
                    found = entry->d_name;
                    break;
                }
            }
            ::closedir(dir);
            if (found.empty()) return std::nullopt;
            candidate = prefix + found;
        }
        current = candidate;
    }
    if (current.empty() || !FileExists(current)) return std::nullopt;
    return current;
}

bool StaysInside(const std::string& raw) {
    const std::string rel = NormalizeSlashes(raw);
    if (rel.empty()) return false;
    // The system would cut the name at a zero byte, after this check.
    if (rel.find('\0') != std::string::npos) return false;
    if (rel[0] == '/') return false;
    if (rel.size() >= 2 && rel[1] == ':') return false;  // drive letter
    int depth = 0;
    size_t start = 0;
    // The "<=" also handles the last component, even an empty one after a trailing slash. Example:
    // "a/../.." gives depth 1, 0, then -1, so it is refused.
    while (start <= rel.size()) {
        size_t slash = rel.find('/', start);
        if (slash == std::string::npos) slash = rel.size();
        const std::string part = rel.substr(start, slash - start);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = slash + 1;
    }
    return true;
}

std::string GamePath(const std::string& gameDir, const std::string& relative) {
    if (!StaysInside(relative)) return {};
    std::string dir = gameDir;
    // An empty gameDir leaves the relative path on its own.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + NormalizeSlashes(relative);
}

std::optional<std::string> FindGameFile(const std::string& gameDir, const std::string& relative) {
    const std::string full = GamePath(gameDir, relative);
    if (full.empty()) return std::nullopt;
    return FindPathIgnoringCase(full);
}

}  // namespace tv
