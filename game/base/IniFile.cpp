#include "base/IniFile.h"

#include "base/platform/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <climits>
#include <string_view>
#include <limits>

namespace grumlet {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string Trim(const std::string& s) { return std::string(TrimView(s)); }

// Where an inline comment starts in the text after '=': a ';' that follows a
// blank, or npos. A ';' right after '=' or inside a word is part of the value.
size_t InlineComment(std::string_view value) {
    for (size_t i = 1; i < value.size(); ++i)
        if (value[i] == ';' && IsBlank(value[i - 1])) return i;
    return std::string_view::npos;
}

}  // namespace

IniFile::IniFile(const std::string& path) {
    // Only a regular file of sensible size is read: a folder, a pipe or a
    // huge file reads as a missing one, and says why.
    std::string text;
    const FileRead result = ReadRegularFile(path, kMaxFileBytes, text);
    if (result != FileRead::Ok) {
        if (result != FileRead::Missing) problem_ = FileReadProblem(result, kMaxFileBytes);
        return;
    }
    Parse(text);
    loaded_ = true;
}

IniFile IniFile::FromString(const std::string& text) {
    IniFile f;
    f.Parse(text);
    f.loaded_ = true;
    return f;
}

void IniFile::Parse(const std::string& text) {
    // The dialect (shared with the launcher, see docs/formats.md): one entry
    // per line, blanks around a line mean nothing (an indented line never
    // continues the previous value), "key=value" only, and a ';' after a blank
    // starts a comment.
    std::string_view body = text;
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);  // BOM of a Windows editor
    std::string section;  // keys before any header belong to the unnamed section
    int lineNumber = 0;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('\n', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view raw = body.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        const std::string_view line = TrimView(raw);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            if (close == std::string_view::npos) {
                ignoredLines_.push_back(lineNumber);
                continue;
            }
            section = std::string(TrimView(line.substr(1, close - 1)));
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            ignoredLines_.push_back(lineNumber);
            continue;
        }
        std::string_view value = line.substr(eq + 1);
        value = TrimView(value.substr(0, InlineComment(value)));
        const std::string sectionKey = Lower(section);
        auto& keys = values_[sectionKey];
        if (keys.empty()) sectionOrder_.push_back(section);
        keys.emplace(Lower(std::string(TrimView(line.substr(0, eq)))), std::string(value));
    }
}

bool IniFile::HasSection(const std::string& section) const {
    return values_.count(Lower(section)) != 0;
}

std::optional<std::string> IniFile::Value(const std::string& section,
                                          const std::string& key) const {
    auto s = values_.find(Lower(section));
    if (s == values_.end()) return std::nullopt;
    auto k = s->second.find(Lower(key));
    if (k == s->second.end()) return std::nullopt;
    return k->second;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
    auto v = Value(section, key);
    return v ? *v : def;
}

int32_t IniFile::ReadInteger(const std::string& section, const std::string& key,
                             int32_t def) const {
    auto v = Value(section, key);
    if (!v) return def;
    auto n = ParseInteger(*v);
    if (!n) Reject(section, key, *v);
    return n ? *n : def;
}

float IniFile::ReadFloat(const std::string& section, const std::string& key, float def) const {
    auto v = Value(section, key);
    if (!v) return def;
    auto n = ParseDecimal(*v);
    // A number beyond the range of a float is as unusable as one that does
    // not parse.
    if (!n || std::fabs(*n) > std::numeric_limits<float>::max()) {
        Reject(section, key, *v);
        return def;
    }
    return static_cast<float>(*n);
}

void IniFile::Reject(const std::string& section, const std::string& key,
                     const std::string& value) const {
    // Kept short: a damaged file must not fill the log with its garbage.
    constexpr size_t kShown = 40;
    rejected_.push_back("[" + section + "] " + key + "=" +
                        (value.size() > kShown ? value.substr(0, kShown) + "..." : value));
}

std::optional<int64_t> ParseInteger64(const std::string& raw) {
    std::string text = Trim(raw);
    if (text.empty()) return std::nullopt;
    bool negative = false;
    size_t i = 0;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size() || text[i] == '-' || text[i] == '+') return std::nullopt;
    uint64_t magnitude = 0;
    auto [ptr, ec] =
        std::from_chars(text.data() + i, text.data() + text.size(), magnitude, base);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    if (base == 16 && !negative && magnitude > INT32_MAX && magnitude <= UINT32_MAX)
        return static_cast<int32_t>(static_cast<uint32_t>(magnitude));  // $FFFFFFFF is -1
    if (negative) {
        if (magnitude > static_cast<uint64_t>(INT64_MAX) + 1) return std::nullopt;
        return static_cast<int64_t>(0 - magnitude);
    }
    if (magnitude > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(magnitude);
}

std::optional<int32_t> ParseInteger(const std::string& raw) {
    const auto value = ParseInteger64(raw);
    if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(*value);
}

std::optional<double> ParseDecimal(const std::string& raw) {
    std::string text = Trim(raw);
    if (text.empty()) return std::nullopt;
    const char* begin = text.data();
    if (*begin == '+') {
        ++begin;
        if (begin == text.data() + text.size() || *begin == '-') return std::nullopt;
    }
    double value = 0;
    auto [ptr, ec] = std::from_chars(begin, text.data() + text.size(), value,
                                     std::chars_format::general);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

int32_t RoundHalfEven(double value) {
    // Values from data files can be anything: saturate instead of overflowing,
    // and give 0 for what is not a number.
    if (std::isnan(value)) return 0;
    const double rounded = std::nearbyint(value);  // default mode: to nearest even
    if (rounded <= double{INT32_MIN}) return INT32_MIN;
    if (rounded >= double{INT32_MAX}) return INT32_MAX;
    return static_cast<int32_t>(rounded);
}

std::string FormatGeneral(double value, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, value);
    std::string s = buf;
    // %g may print an exponent; the game's numbers are small, keep it as is.
    return s;
}

}  // namespace grumlet
