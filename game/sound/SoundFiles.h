// Finding the sound manager's files: names from data files are Windows names
// (backslashes, any letter case) and must stay inside the game folder.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace grumlet::soundfiles {

// ASCII lower case, byte by byte.
std::string LowerAscii(std::string text);
bool EqualsIgnoringCase(const std::string& a, const std::string& b);

// Backslashes become slashes.
std::string Slashes(std::string path);

// True when relative is a relative path that never climbs out of its base.
bool StaysInside(const std::string& relative);

// The existing regular file at path, matching each component ignoring letter
// case when the exact name does not exist; nullopt when there is none.
std::optional<std::string> FindFileIgnoringCase(const std::string& path);

// The existing file gameDir + relative, or nullopt (also when relative would
// leave the folder).
std::optional<std::string> FindGameFile(const std::string& gameDir, const std::string& relative);

// A read-only INI file with the game's rules: section and key names ignore
// letter case, the first occurrence of a key wins, a value that does not parse
// gives the default, decimals use '.'.
class Ini {
public:
    explicit Ini(const std::string& path);
    bool HasSection(const std::string& section) const;
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    float ReadFloat(const std::string& section, const std::string& key, float def) const;

private:
    const std::string* Find(const std::string& section, const std::string& key) const;
    std::map<std::string, std::map<std::string, std::string>> values_;  // lower-cased names
};

}  // namespace grumlet::soundfiles
