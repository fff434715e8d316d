/*
 * Works out the game's folders from the executable's location, the environment and the file
 * system. FindDataDir chooses the shipped data folder. DecideFolders then picks the player's
 * folders from that choice, whether the folder is writable and a UserEnvironment, and FoldersFor
 * supplies those last two from this process. ConfigToRead, MakeUserFolder and IconFile take the
 * resulting GameFolders. Every folder path handed out ends in '/'.
 */
#include "base/platform/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tamblewick {
namespace {

constexpr const char* kFolderName = "tamblewick";

// An unset variable and an empty one both come back empty, so callers cannot tell them apart.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty path becomes "/".
std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// The base folders take absolute paths only; an empty or relative value
// counts as unset.
std::string BaseFolder(const std::string& value, const std::string& home, const char* fallback) {
    // Example: an empty value with home "/home/p" and fallback ".config" gives "/home/p/.config".
    if (!value.empty() && value.front() == '/') return value;
    if (!home.empty() && home.front() == '/') return WithSlash(home) + fallback;
    return {};
}

}  // namespace

UserEnvironment CurrentUserEnvironment() {
    UserEnvironment env;
    env.home = Env("HOME");
    if (env.home.empty()) {
        // Without $HOME the password database entry of the real user id is used; if that lookup
        // fails, home stays empty and DecideFolders reports the problem.
        std::vector<char> buf(16384);
        struct passwd pw {};
        struct passwd* found = nullptr;
        if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
            found->pw_dir)
            env.home = found->pw_dir;
    }
    env.configHome = Env("XDG_CONFIG_HOME");
    env.dataHome = Env("XDG_DATA_HOME");
    env.stateHome = Env("XDG_STATE_HOME");
    return env;
}

DataLocation FindDataDir(const std::string& exeDir) {
    DataLocation where;
    where.dataDir = WithSlash(exeDir);
    // An installed game: <prefix>/bin/tamblewick with <prefix>/share/tamblewick.
    // The test is on the folder names, never on a data file, so a portable
    // folder that lacks something still reads its own folder.
    std::string dir = where.dataDir;
    // Drops the trailing slash so rfind finds the one before the last name: "/usr/bin/" becomes
    // "/usr/bin", whose last name is "bin", giving "/usr/share/tamblewick/". An empty exeDir
    // becomes "/" and then "", so it stays portable.
    dir.pop_back();
    const auto slash = dir.rfind('/');
    if (slash == std::string::npos || dir.substr(slash + 1) != "bin") return where;
    const std::string share = dir.substr(0, slash + 1) + "share/" + kFolderName + "/";
    if (!IsFolder(share)) return where;
    where.dataDir = share;
    where.installed = true;
    return where;
}

GameFolders DecideFolders(const DataLocation& data, bool dataDirWritable,
                          const UserEnvironment& env) {
    GameFolders f;
    f.dataDir = WithSlash(data.dataDir);
    f.installed = data.installed;
    // A portable folder that cannot be written is treated like an installed game, so the player's
    // files still have a writable place.
    f.perUser = data.installed || !dataDirWritable;
    if (!f.perUser) {
        f.configDir = f.saveDir = f.stateDir = f.dataDir;
        return f;
    }
    // Each entry ties an output field to its environment value, its fallback under home and the
    // variable's name for the problem text.
    struct Base {
        std::string* dir;
        const std::string& value;
        const char* fallback;
        const char* variable;
    } bases[] = {
        {&f.configDir, env.configHome, ".config", "XDG_CONFIG_HOME"},
        {&f.saveDir, env.dataHome, ".local/share", "XDG_DATA_HOME"},
        {&f.stateDir, env.stateHome, ".local/state", "XDG_STATE_HOME"},
    };
    for (const Base& b : bases) {
        const std::string base = BaseFolder(b.value, env.home, b.fallback);
        if (base.empty()) {
            // Nowhere to write: the data folder stands in, which the player
            // cannot write to, so saving fails in the open instead of
            // writing somewhere unexpected (the working directory).
            *b.dir = f.dataDir;
            // Only the first base folder that cannot be found is named in problem.
            if (f.problem.empty())
                f.problem = std::string("no home folder and no ") + b.variable +
                            ": the player's files cannot be written";
            continue;
        }
        *b.dir = WithSlash(base) + kFolderName + "/";
    }
    return f;
}

GameFolders FoldersFor(const DataLocation& data) {
    // Writing files into a folder needs both write and search permission on it.
    const bool writable = ::access(data.dataDir.c_str(), W_OK | X_OK) == 0;
    return DecideFolders(data, writable, CurrentUserEnvironment());
}

std::string ConfigToRead(const GameFolders& folders) {
    if (folders.perUser) {
        struct stat st {};
        // Outside per-user mode configDir equals dataDir, so the shipped file is the player's file
        // as well.
        if (::stat(folders.UserConfig().c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return folders.UserConfig();
    }
    return folders.ShippedConfig();
}

bool MakeUserFolder(const std::string& dir, std::string& problem) {
    if (dir.empty() || dir.front() != '/') {
        problem = "not an absolute folder: " + dir;
        return false;
    }
    std::string path;
    // Creates each prefix that ends before a '/': for "/a/b/" it tries "/a", then "/a/b", and
    // skips the final "/a/b/" because it ends in '/'.
    size_t at = 1;
    while (at <= dir.size()) {
        size_t next = dir.find('/', at);
        if (next == std::string::npos) next = dir.size();
        path = dir.substr(0, next);
        at = next + 1;
        if (path.empty() || path.back() == '/') continue;
        // EEXIST is accepted so existing parents pass; such folders keep their own mode, and only
        // new ones get 0700.
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            problem = path + ": " + std::strerror(errno);
            return false;
        }
    }
    // An existing non-folder as the last name passes mkdir with EEXIST and is caught only here.
    if (!IsFolder(dir)) {
        problem = dir + ": not a folder";
        return false;
    }
    return true;
}

std::string GameProgram(const std::string& exeDir, bool installed) {
    return WithSlash(exeDir) + (installed ? kInstalledGameProgram : kPortableGameProgram);
}

std::string IconFile(const GameFolders& folders, int size) {
    // Installed, the theme is share/icons beside share/tamblewick: found by
    // name, not through "..", which a linked data folder would lead elsewhere.
    std::string share = folders.dataDir;
    const std::string own = std::string(kFolderName) + "/";
    // Installed, "/usr/share/tamblewick/" is cut to "/usr/share/", giving
    // "/usr/share/icons/hicolor/48x48/apps/" plus the app id and ".png". A portable folder keeps
    // dataDir unchanged.
    if (folders.installed && share.size() > own.size() &&
        share.compare(share.size() - own.size(), own.size(), own) == 0)
        share.resize(share.size() - own.size());
    const std::string theme = share + "icons/hicolor/";
    const std::string n = std::to_string(size);
    return theme + n + "x" + n + "/apps/" + kAppId + ".png";
}

}  // namespace tamblewick
