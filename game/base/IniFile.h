// Read-only INI files with the game's rules: one "key=value" per line, blanks
// around lines, names and values ignored, ';' or '#' comment lines and a ';'
// after a blank ending a value; sections and keys are matched ignoring letter
// case, the first occurrence of a key wins, a missing file, section or key or a
// value that does not parse gives the caller's default, and decimals always use
// '.' whatever the system locale. The launcher reads config.ini with the same
// rules (docs/formats.md).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace grumlet {

class IniFile {
public:
    // The game's INI files are a few kilobytes; anything larger is damaged.
    static constexpr uint64_t kMaxFileBytes = uint64_t{4} << 20;

    IniFile() = default;
    // Reads the file; a missing or unreadable file, anything but a regular
    // file, or a file larger than kMaxFileBytes leaves the object empty.
    explicit IniFile(const std::string& path);
    static IniFile FromString(const std::string& text);

    bool loaded() const { return loaded_; }
    // Why a file that is there was not read ("is larger than ... bytes", "is
    // not a regular file"); empty when it was read or is not there at all.
    const std::string& Problem() const { return problem_; }
    bool HasSection(const std::string& section) const;
    std::optional<std::string> Value(const std::string& section, const std::string& key) const;

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
    float ReadFloat(const std::string& section, const std::string& key, float def) const;
    // Names of the sections that hold keys, in file order.
    const std::vector<std::string>& Sections() const { return sectionOrder_; }
    // Numbers (from 1) of the lines that are no comment, section header or
    // "key=value" entry, such as "key : value" or "[section": they are skipped.
    const std::vector<int>& IgnoredLines() const { return ignoredLines_; }
    // Values that were present but not usable as the number asked for (the
    // default was given instead), as "[section] key=value", in reading order.
    const std::vector<std::string>& Rejected() const { return rejected_; }

private:
    void Parse(const std::string& text);
    void Reject(const std::string& section, const std::string& key, const std::string& value) const;
    bool loaded_ = false;
    std::string problem_;
    mutable std::vector<std::string> rejected_;
    std::map<std::string, std::map<std::string, std::string>> values_;  // lower-cased
    std::vector<std::string> sectionOrder_;
    std::vector<int> ignoredLines_;
};

// Strict number parsing used for INI values: the whole text, blanks around it
// aside, must be a number. Whole numbers are decimal or hexadecimal with "$"
// or "0x"; hexadecimal is 32 bits wide ($FFFFFFFF is -1).
std::optional<int32_t> ParseInteger(const std::string& text);
// The same without the 32-bit limit for decimals, for values that must be
// range-checked before they are used.
std::optional<int64_t> ParseInteger64(const std::string& text);
std::optional<double> ParseDecimal(const std::string& text);

// Round to nearest, halves to even (the game's rounding everywhere).
int32_t RoundHalfEven(double value);

// Decimal text of a float in general format with up to `digits` significant
// digits, '.' as separator, no trailing zeros ("1", "0.5", "1.2345").
std::string FormatGeneral(double value, int digits = 15);

}  // namespace grumlet
