// An INI file kept as its lines, so that single values can be read and
// changed while every other line, comment and blank line stays as it was.
// Sections and keys match ignoring letter case; the first occurrence of a key
// is the one that counts, as for the game's reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

class IniText {
public:
    IniText() = default;
    explicit IniText(std::string_view text);

    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           const std::string& def) const;
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    double ReadFloat(std::string_view section, std::string_view key, double def) const;

    // Replaces the value of the key where it stands (keeping the key's
    // spelling and any trailing " ; comment"), or appends "key=value" after
    // the last key of the section, creating the section at the end of the
    // file when it is missing.
    void WriteString(std::string_view section, std::string_view key, const std::string& value);

    std::string Text() const;

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        Kind kind = Kind::Other;
        std::string name;  // section or key, lower case, trimmed
    };
    Line Classify(size_t index) const;
    std::optional<size_t> FindKey(std::string_view section, std::string_view key) const;
    void Insert(size_t index, const std::string& body);

    std::vector<std::string> lines_;  // each without its '\n'; a '\r' stays
    bool crlf_ = false;
};

// Strict number parsing of INI values: surrounding blanks are ignored, the
// rest must be a whole number (decimal, or hex with "$"/"0x") or a decimal
// with '.', whatever the system locale.
std::optional<int> ParseInteger(std::string_view text);
std::optional<double> ParseDecimal(std::string_view text);

}  // namespace launcher
