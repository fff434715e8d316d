#include "shell/IniFile.h"

#include <ini.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <climits>
#include <fstream>
#include <limits>

namespace grumlet {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

}  // namespace

IniFile::IniFile(const std::string& path) {
    // Only a regular file of sensible size is read: a folder or a huge file
    // reads as a missing one.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) > kMaxFileBytes)
        return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::string text(static_cast<size_t>(st.st_size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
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
    std::string body = text;
    // A UTF-8 byte order mark from a Windows editor is not part of the first line.
    if (body.size() >= 3 && static_cast<unsigned char>(body[0]) == 0xEF &&
        static_cast<unsigned char>(body[1]) == 0xBB && static_cast<unsigned char>(body[2]) == 0xBF)
        body.erase(0, 3);
    auto handler = [](void* user, const char* section, const char* name,
                      const char* value) -> int {
        auto* self = static_cast<IniFile*>(user);
        std::string sec = Lower(section ? section : "");
        if (!self->values_.count(sec)) self->sectionOrder_.push_back(section ? section : "");
        auto& keys = self->values_[sec];
        if (name) {
            std::string key = Lower(name);
            if (!keys.count(key)) keys[key] = Trim(value ? value : "");
        }
        return 1;
    };
    // Lines inih cannot parse are skipped; the rest of the file still counts.
    ini_parse_string(body.c_str(), handler, this);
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

std::optional<int32_t> ParseInteger(const std::string& raw) {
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
    if (i >= text.size()) return std::nullopt;
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value, base);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    if (negative) value = -value;
    if (base == 16 && value > INT32_MAX && value <= UINT32_MAX)
        value = static_cast<int32_t>(static_cast<uint32_t>(value));  // $FFFFFFFF is -1
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<double> ParseDecimal(const std::string& raw) {
    std::string text = Trim(raw);
    if (text.empty()) return std::nullopt;
    const char* begin = text.data();
    if (*begin == '+') ++begin;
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
