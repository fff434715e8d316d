/*
 * Holds an INI file as its lines and reads and writes keys in place, so comments, blank lines, key
 * order, line endings and other values survive a write. Every lookup rescans: Classify turns one
 * line into a header, a key or neither, FindKey walks the lines tracking the current section, and
 * Value cuts an inline comment and blanks. Section and key names match case-insensitively. Text
 * joins the lines back with '\n'; ParseInteger and ParseDecimal back ReadInteger and ReadFloat.
 */
#include "IniText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace launcher {
namespace {

// Removed only from the start of the first line, in Classify; the stored line keeps it.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Cast to unsigned char because std::isspace is undefined for negative char values.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Where an inline comment starts: a ';' after a blank (the game's reader
// ends values there too), or npos.
size_t InlineComment(std::string_view value) {
    // Starting at 1 keeps a ';' that opens the value: in "a ; b" the comment starts at index 2,
    // while "a;b" stays whole.
    for (size_t i = 1; i < value.size(); ++i)
        if (value[i] == ';' && IsBlank(value[i - 1])) return i;
    return std::string_view::npos;
}

std::string_view WithoutCr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

// Splits on '\n' only, so "a\r\nb\r\n" gives "a\r", "b\r" and "", and empty text gives one empty
// line.
IniText::IniText(std::string_view text) {
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            lines_.emplace_back(text.substr(start));
            break;
        }
        lines_.emplace_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    // A file ending in a line break leaves one empty last element; joining
    // with '\n' gives the same bytes back.
    crlf_ = !lines_.empty() && lines_.size() > 1 && !lines_[0].empty() && lines_[0].back() == '\r';
}

IniText::Line IniText::Classify(size_t index) const {
    std::string_view body = WithoutCr(lines_[index]);
    if (index == 0 && body.substr(0, kBom.size()) == kBom) body.remove_prefix(kBom.size());
    body = Trim(body);
    Line line;
    if (body.empty() || body.front() == ';' || body.front() == '#') return line;
    if (body.front() == '[') {
        const size_t close = body.find(']');
        // A '[' without ']' is no header; text after ']' is ignored, and "[ Main ]" names "main".
        if (close == std::string_view::npos) return line;
        line.kind = Kind::Section;
        line.name = Lower(Trim(body.substr(1, close - 1)));
        return line;
    }
    const size_t eq = body.find('=');
    // Without '=' the line is no key; with one, the name is the trimmed text before the first '=',
    // so " Speed = 3" gives "speed".
    if (eq == std::string_view::npos) return line;
    line.kind = Kind::Key;
    line.name = Lower(Trim(body.substr(0, eq)));
    return line;
}

// Returns the first match in file order, so a section that appears twice is searched in both
// parts, and keys above any header match section "".
std::optional<size_t> IniText::FindKey(std::string_view section, std::string_view key) const {
    const std::string sec = Lower(section), name = Lower(key);
    std::string current;  // keys before any header belong to the unnamed section
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line line = Classify(i);
        if (line.kind == Kind::Section) current = line.name;
        else if (line.kind == Kind::Key && current == sec && line.name == name) return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniText::Value(std::string_view section, std::string_view key) const {
    const auto index = FindKey(section, key);
    if (!index) return std::nullopt;
    std::string_view body = WithoutCr(lines_[*index]);
    // The line holds '=' because FindKey classed it as a key; "speed = 3 ; fast" yields "3", and
    // "k=" yields an empty but present value.
    std::string_view value = body.substr(body.find('=') + 1);
    value = value.substr(0, InlineComment(value));
    return std::string(Trim(value));
}

std::string IniText::ReadString(std::string_view section, std::string_view key,
                                const std::string& def) const {
    auto v = Value(section, key);
    return v ? *v : def;
}

int IniText::ReadInteger(std::string_view section, std::string_view key, int def) const {
    auto v = Value(section, key);
    if (!v) return def;
    return ParseInteger(*v).value_or(def);
}

double IniText::ReadFloat(std::string_view section, std::string_view key, double def) const {
    auto v = Value(section, key);
    if (!v) return def;
    return ParseDecimal(*v).value_or(def);
}

void IniText::Insert(size_t index, const std::string& body) {
    // In a CRLF file inserted lines get '\r' too, keeping one line ending throughout.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), crlf_ ? body + "\r" : body);
}

void IniText::WriteString(std::string_view section, std::string_view key,
                          const std::string& value) {
    if (const auto index = FindKey(section, key)) {
        std::string& line = lines_[*index];
        const bool cr = !line.empty() && line.back() == '\r';
        std::string_view body = WithoutCr(line);
        const size_t eq = body.find('=');
        std::string_view rest = body.substr(eq + 1);
        // Keeps the text up to '=' with the blanks after it and any inline comment with the blanks
        // before it: "speed = 3  ; fast" set to 7 gives "speed = 7  ; fast".
        size_t lead = 0;
        while (lead < rest.size() && IsBlank(rest[lead])) ++lead;
        std::string tail;
        const size_t comment = InlineComment(rest);
        if (comment != std::string_view::npos) {
            size_t from = comment;
            while (from > lead && IsBlank(rest[from - 1])) --from;
            tail = std::string(rest.substr(from));
        }
        line = std::string(body.substr(0, eq + 1 + lead)) + value + tail + (cr ? "\r" : "");
        return;
    }

    const std::string sec = Lower(section);
    const std::string entry = std::string(key) + "=" + value;
    std::optional<size_t> header, lastKey;
    std::string current;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line line = Classify(i);
        if (line.kind == Kind::Section) {
            // Only the first section named sec receives a new key; lastKey is tracked only inside
            // it.
            if (header) break;  // the end of the first matching section
            current = line.name;
            if (current == sec) header = i;
        } else if (line.kind == Kind::Key && header) {
            lastKey = i;
        }
    }
    if (header) {
        // The entry goes after that section's last key, or right under its header; blank and
        // comment lines after the last key stay below it.
        Insert((lastKey ? *lastKey : *header) + 1, entry);
        return;
    }

    // New section at the end, after a blank line when the file has text.
    const bool endsWithBreak = lines_.size() > 1 && lines_.back().empty();
    // The trailing empty element goes first, so a blank separator and the new section follow the
    // text directly; section and key are written as given, not lowercased.
    if (endsWithBreak) lines_.pop_back();
    const bool hasText = std::any_of(lines_.begin(), lines_.end(), [](const std::string& l) {
        return !Trim(WithoutCr(l)).empty();
    });
    if (!hasText) lines_.clear();
    else if (!Trim(WithoutCr(lines_.back())).empty()) Insert(lines_.size(), "");
    Insert(lines_.size(), "[" + std::string(section) + "]");
    Insert(lines_.size(), entry);
    lines_.emplace_back();  // end the file with a line break
}

std::string IniText::Text() const {
    std::string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i) out += '\n';
        out += lines_[i];
    }
    return out;
}

// Optional sign, then a '$' or 0x prefix for base 16: "-$10" gives -16, while a bare "0x" is read
// in base 10 and fails.
std::optional<int> ParseInteger(std::string_view raw) {
    std::string_view text = Trim(raw);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // A sign after the prefix or a second sign is refused here, since from_chars would accept a
    // '-' itself.
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    if (negative) value = -value;
    // Hexadecimal is 32 bits wide, as the game reads it: $FFFFFFFF is -1.
    if (base == 16 && value > std::numeric_limits<std::int32_t>::max() &&
        value <= std::numeric_limits<std::uint32_t>::max())
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    // Decimal text must fit int, while hex above the int32 maximum wraps: $80000000 gives
    // -2147483648.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<double> ParseDecimal(std::string_view raw) {
    std::string_view text = Trim(raw);
    // from_chars takes no leading '+', so it is stripped here and "+-1" refused; "inf" and "nan"
    // parse but fail the finiteness test below.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                     std::chars_format::general);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace launcher
