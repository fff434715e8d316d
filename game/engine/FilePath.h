// Paths of game data.
//
// Data made on Windows names files with backslashes and in any letter case.
// Paths are built with '/', and a file that is not found as written is looked
// up ignoring letter case, one component at a time. A path built from text in
// a data file or a setting must stay inside the game folder; one that leaves
// it is treated as a missing file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tv {

// Backslashes become slashes.
std::string NormalizeSlashes(std::string path);

// The path of an existing file or folder, matching each component ignoring
// letter case when the exact name does not exist; nullopt when none exists.
std::optional<std::string> FindPathIgnoringCase(const std::string& path);

// True when relative (after NormalizeSlashes) is a relative path that does not
// climb out of its base with "..", is not absolute and has no drive letter.
bool StaysInside(const std::string& relative);

// gameDir (ending in '/') + relative with slashes; empty when relative would
// leave the folder.
std::string GamePath(const std::string& gameDir, const std::string& relative);

// Existing file for gameDir + relative (case-insensitive lookup), or nullopt
// (also when relative leaves the folder).
std::optional<std::string> FindGameFile(const std::string& gameDir, const std::string& relative);

bool FileExists(const std::string& path);
// True for an existing regular file (not a folder or a device) of at most
// maxBytes.
bool IsRegularFile(const std::string& path, uint64_t maxBytes = UINT64_MAX);

}  // namespace tv
