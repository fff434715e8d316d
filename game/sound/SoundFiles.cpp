#include "sound/SoundFiles.h"

#include <ini.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace grumlet::soundfiles {
namespace fs = std::filesystem;

namespace {

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(path);
    while (std::getline(in, part, '/'))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string Slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool StaysInside(const std::string& relative) {
    const std::string path = Slashes(relative);
    if (path.empty() || path[0] == '/') return false;
    if (path.size() >= 2 && path[1] == ':') return false;  // drive letter
    int depth = 0;
    for (const std::string& part : Components(path)) {
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (part != ".") {
            ++depth;
        }
    }
    return true;
}

std::optional<std::string> FindFileIgnoringCase(const std::string& path) {
    if (path.empty()) return std::nullopt;
    if (IsFile(path)) return path;
    fs::path found = (path[0] == '/') ? fs::path("/") : fs::path();
    for (const std::string& part : Components(path)) {
        const fs::path exact = found / part;
        std::error_code ec;
        if (part == "." || part == ".." || fs::exists(exact, ec)) {
            found = exact;
            continue;
        }
        // The first name in sorted order that matches ignoring case, so the
        // choice does not depend on the order the folder lists its entries.
        const std::string wanted = LowerAscii(part);
        std::optional<std::string> match;
        const fs::path dir = found.empty() ? fs::path(".") : found;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (LowerAscii(name) == wanted && (!match || name < *match)) match = name;
        }
        if (!match) return std::nullopt;
        found /= *match;
    }
    if (!IsFile(found)) return std::nullopt;
    return found.string();
}

std::optional<std::string> FindGameFile(const std::string& gameDir, const std::string& relative) {
    if (!StaysInside(relative)) return std::nullopt;
    return FindFileIgnoringCase(gameDir + Slashes(relative));
}

// ---------------------------------------------------------------------------
// Ini
// ---------------------------------------------------------------------------

Ini::Ini(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    std::string body = text.str();
    if (body.rfind("\xEF\xBB\xBF", 0) == 0) body.erase(0, 3);  // byte order mark

    // A section with no keys still exists; the parser below only reports keys.
    std::istringstream lines(body);
    for (std::string line; std::getline(lines, line);) {
        line = Trim(line);
        const size_t close = line.find(']');
        if (!line.empty() && line[0] == '[' && close != std::string::npos)
            values_[LowerAscii(Trim(line.substr(1, close - 1)))];
    }
    auto handler = [](void* user, const char* section, const char* name,
                      const char* value) -> int {
        auto& values = *static_cast<decltype(values_)*>(user);
        auto& keys = values[LowerAscii(Trim(section ? section : ""))];
        if (name) keys.try_emplace(LowerAscii(Trim(name)), Trim(value ? value : ""));
        return 1;
    };
    ini_parse_string(body.c_str(), handler, &values_);  // unparsable lines are skipped
}

const std::string* Ini::Find(const std::string& section, const std::string& key) const {
    auto s = values_.find(LowerAscii(section));
    if (s == values_.end()) return nullptr;
    auto k = s->second.find(LowerAscii(key));
    return k == s->second.end() ? nullptr : &k->second;
}

bool Ini::HasSection(const std::string& section) const {
    return values_.count(LowerAscii(section)) != 0;
}

std::string Ini::ReadString(const std::string& section, const std::string& key,
                            const std::string& def) const {
    const std::string* v = Find(section, key);
    return v ? *v : def;
}

int Ini::ReadInteger(const std::string& section, const std::string& key, int def) const {
    const std::string* v = Find(section, key);
    if (!v || v->empty()) return def;
    const char* begin = v->data();
    const char* end = v->data() + v->size();
    bool negative = false;
    if (*begin == '-' || *begin == '+') negative = (*begin++ == '-');
    int base = 10;
    if (begin < end && *begin == '$') {
        base = 16;
        ++begin;
    } else if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
        base = 16;
        begin += 2;
    }
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value, base);
    if (begin == end || ec != std::errc() || ptr != end) return def;
    if (negative) value = -value;
    if (base == 16 && value > INT32_MAX && value <= UINT32_MAX)
        value = static_cast<int32_t>(static_cast<uint32_t>(value));
    if (value < INT32_MIN || value > INT32_MAX) return def;
    return static_cast<int>(value);
}

float Ini::ReadFloat(const std::string& section, const std::string& key, float def) const {
    const std::string* v = Find(section, key);
    if (!v || v->empty()) return def;
    const char* begin = v->data();
    if (*begin == '+') ++begin;
    double value = 0;
    auto [ptr, ec] = std::from_chars(begin, v->data() + v->size(), value);
    if (ec != std::errc() || ptr != v->data() + v->size() || !std::isfinite(value)) return def;
    return static_cast<float>(value);
}

}  // namespace grumlet::soundfiles
