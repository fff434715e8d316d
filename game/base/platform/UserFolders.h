// Where the game's files are, decided once for the game and the launcher.
//
// The shipped data (pictures, levels, sounds, the default config.ini) sits
// beside the executable in a portable game folder, or in ../share/tamblewick
// when the executable is installed in a bin folder. The player's own files
// (config.ini, the profile, debug.log) stay in a portable folder the player
// may write to; an installed game, or a folder the player cannot write to,
// keeps them in the freedesktop base folders:
//   $XDG_CONFIG_HOME/tamblewick/config.ini   (default ~/.config)
//   $XDG_DATA_HOME/tamblewick/profiles/...   (default ~/.local/share)
//   $XDG_STATE_HOME/tamblewick/debug.log     (default ~/.local/state)
//
// The game and the launcher share no other code, so this piece depends on
// nothing but the C and C++ libraries.
#pragma once

#include <string>

namespace tamblewick {

// The reverse-DNS id of the desktop entry, the icons and the AppStream data.
// The build sets it (CMake's TAMBLEWICK_APP_ID), so that the installed files
// and the programs cannot disagree.
#ifndef TAMBLEWICK_APP_ID
#error "TAMBLEWICK_APP_ID is not defined: link the tamblewick_folders library"
#endif
inline constexpr const char* kAppId = TAMBLEWICK_APP_ID;

// Names of the game program: in a portable folder and installed.
inline constexpr const char* kPortableGameProgram = "grumlet";
inline constexpr const char* kInstalledGameProgram = "tamblewick";

// What the decision reads of the process; tests pass their own.
struct UserEnvironment {
    std::string home;                             // $HOME, else the password database's
    std::string configHome, dataHome, stateHome;  // $XDG_{CONFIG,DATA,STATE}_HOME as set
};
UserEnvironment CurrentUserEnvironment();

// Where the shipped data of an executable in exeDir is.
struct DataLocation {
    std::string dataDir;     // ends in '/'
    bool installed = false;  // exeDir is a bin folder with ../share/tamblewick beside it
};
DataLocation FindDataDir(const std::string& exeDir);

struct GameFolders {
    std::string dataDir;     // the shipped data, ends in '/'
    bool installed = false;
    bool perUser = false;    // the player's files go to the base folders
    // Where the player's files are, each ending in '/': config.ini in
    // configDir, profiles/ in saveDir, debug.log (and other run records) in
    // stateDir. All three are dataDir for a portable folder.
    std::string configDir, saveDir, stateDir;
    // Set when a base folder could not be found (no home folder): the files
    // that would go there are not written, and this says why.
    std::string problem;

    std::string UserConfig() const { return configDir + "config.ini"; }
    std::string ShippedConfig() const { return dataDir + "config.ini"; }
};

// The decision itself, without looking at the file system: per-user when the
// game is installed or its folder cannot be written.
GameFolders DecideFolders(const DataLocation& data, bool dataDirWritable,
                          const UserEnvironment& env);
// The same for this process: the folder's write permission and the
// environment as they are.
GameFolders FoldersFor(const DataLocation& data);

// The settings to read: the player's config.ini when it exists as a file,
// else the shipped defaults.
std::string ConfigToRead(const GameFolders& folders);

// Creates dir and its missing parents, each new one private to the user
// (0700, as the base folder rules ask). False with a reason when dir is not
// a usable folder afterwards.
bool MakeUserFolder(const std::string& dir, std::string& problem);

// The game program the launcher starts: beside the launcher, under the name
// that layout gives it.
std::string GameProgram(const std::string& exeDir, bool installed);

// The icon of the given size (48, 64, 128 or 256): in the portable folder's
// icons/ or the installed hicolor theme.
std::string IconFile(const GameFolders& folders, int size);

}  // namespace tamblewick
