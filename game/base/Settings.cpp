/*
 * Reads the player's config.ini into TSettings, the world-map table from lvl/global.rdi and the
 * autorun level, and rewrites a single [setup] key of config.ini. Each path first goes through
 * Located, so names that differ only in letter case are still found. Values that cannot be used
 * keep their defaults and leave a line in a problems list, because there is no log yet when these
 * are read. WriteSetting splits the file into lines, changes or adds one entry, and writes the
 * result to a temporary file that is then renamed over the target.
 */
#include "base/Settings.h"

#include "engine/FilePath.h"
#include "base/IniFile.h"
#include "base/platform/RegularFile.h"
#include "base/platform/SystemLanguage.h"
#include "engine/KeyNames.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace grumlet {
namespace {

// The file as written, else the one whose name matches ignoring letter case.
std::string Located(const std::string& path) {
    // FindPathIgnoringCase gives nothing when no match exists; the path is then used as written,
    // so the later read reports it as missing.
    return tv::FindPathIgnoringCase(path).value_or(path);
}

std::string UnreadProblem(const IniFile& ini, const std::string& name) {
    return ini.Problem().empty() ? std::string() : name + " " + ini.Problem() + ", not read";
}

// An absent or empty value leaves `key` unchanged without a problem line. An unknown name also
// leaves it unchanged but adds a line naming the key that stays in use.
void ReadKey(const IniFile& ini, const char* name, int& key, std::vector<std::string>& problems) {
    const std::string text = ini.ReadString("keys", name, "");
    if (text.empty()) return;
    // A negative result means SDL knows no key by that name.
    const int scancode = tv::ScancodeFromName(text);
    if (scancode < 0) {
        problems.push_back("config.ini [keys] " + std::string(name) + "=" + text +
                           ": no such key, keeping " + tv::ScancodeName(key));
        return;
    }
    key = scancode;
}

}  // namespace

namespace {

std::string Lower(std::string text) {
    // The cast to unsigned char keeps bytes above 0x7F out of tolower's negative-argument range,
    // so UTF-8 bytes pass through unchanged.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text) {
    // Blanks include '\r', so a CRLF line such as "  a=b \r" trims to "a=b". A line of nothing but
    // blanks gives an empty string.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// "[name]" of a section header line, lower-cased; empty for any other line.
std::string SectionOf(const std::string& line) {
    const std::string t = Trimmed(line);
    // "[]" passes this test, but its empty inner name makes the result empty, so such a line
    // counts as an ordinary line and not as a header.
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return {};
    return Lower(Trimmed(t.substr(1, t.size() - 2)));
}

bool IsEntryFor(const std::string& line, const std::string& key) {
    const std::string t = Trimmed(line);
    // Lines starting with ';' or '#' are comments and never match. The key before '=' is
    // lower-cased, so `key` must already be lower case; WriteSetting passes Lower(key).
    if (t.empty() || t[0] == ';' || t[0] == '#') return false;
    const size_t eq = t.find('=');
    return eq != std::string::npos && Lower(Trimmed(t.substr(0, eq))) == key;
}

std::string ErrorText(int error) { return std::strerror(error); }

}  // namespace

bool WriteSetting(const std::string& configPath, const std::string& key, const std::string& value,
                  std::string& problem) {
    // The same file supplies the lines to keep and receives the result.
    return WriteSetting(configPath, configPath, key, value, problem);
}

bool WriteSetting(const std::string& fromPath, const std::string& configPath, const std::string& key,
                  const std::string& value, std::string& problem) {
    const std::string from = Located(fromPath), path = Located(configPath);
    std::string text;
    {
        // A missing file is made anew; one that is there but cannot be read
        // is left alone rather than replaced by a file of one key.
        const FileRead read = ReadRegularFile(from, IniFile::kMaxFileBytes, text);
        if (read == FileRead::Missing) {
            text.clear();
        } else if (read != FileRead::Ok) {
            problem = from + " " + FileReadProblem(read, IniFile::kMaxFileBytes) + ", not changed";
            return false;
        }
    }
    // The file's line ending is kept. A single "\r\n" anywhere makes every written line end in
    // CRLF.
    const bool crlf = text.find("\r\n") != std::string::npos;
    const std::string eol = crlf ? "\r\n" : "\n";
    std::vector<std::string> lines;
    // The loop stops at the end of the text, so a final '\n' adds no empty line: "a\n\nb\n" gives
    // "a", "" and "b".
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    const std::string wanted = Lower(key), entry = key + "=" + value;
    // The first [setup] section that holds the key, else the first one.
    int firstSection = -1, found = -1;
    bool inSetup = false;
    // The search stops at the first match. Section names are lower-cased, so "[Setup]" counts too,
    // and lines before any header belong to no [setup] section.
    for (int i = 0; i < static_cast<int>(lines.size()) && found < 0; ++i) {
        const std::string section = SectionOf(lines[static_cast<size_t>(i)]);
        if (!section.empty()) {
            // A later [setup] header resumes the search, so a key found only in the second such
            // section is changed there.
            inSetup = section == "setup";
            if (inSetup && firstSection < 0) firstSection = i;
            continue;
        }
        if (!inSetup) continue;
        if (IsEntryFor(lines[static_cast<size_t>(i)], wanted)) found = i;
    }
    if (found >= 0) {
        // The whole line is replaced, with the key spelled as the caller gave it; any text after
        // the value on that line is dropped.
        lines[static_cast<size_t>(found)] = entry;
    } else if (firstSection >= 0) {
        // After the last entry of the first [setup] section.
        int last = firstSection;
        // The entry goes after the last non-blank line, so blank lines that separate this section
        // from the next stay after it. For "[setup]", "a=1", "", "[keys]", last is 1 and the entry
        // goes in at index 2.
        for (int i = firstSection + 1; i < static_cast<int>(lines.size()); ++i) {
            if (!SectionOf(lines[static_cast<size_t>(i)]).empty()) break;
            if (!Trimmed(lines[static_cast<size_t>(i)]).empty()) last = i;
        }
        lines.insert(lines.begin() + last + 1, entry);
    } else {
        // A blank line separates the new section from earlier text, unless the file is empty or
        // already ends in a blank line.
        if (!lines.empty() && !Trimmed(lines.back()).empty()) lines.emplace_back();
        lines.emplace_back("[setup]");
        lines.push_back(entry);
    }
    std::string out;
    // Every line, including the last, gets the end-of-line sequence, so the written file always
    // ends with one.
    for (const std::string& line : lines) out += line + eol;

    // The temporary file sits next to the target, so the rename below stays within one folder.
    const std::string temp = path + ".tmp";
    ::unlink(temp.c_str());   // left by a crash; a link there is removed, not followed
    // O_EXCL makes the open fail if something has appeared at that name since the unlink. The mode
    // 0644 is further limited by the process umask.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = temp + " cannot be created (" + ErrorText(errno) + ")";
        return false;
    }
    size_t done = 0;
    // Short writes continue from where they stopped, and EINTR retries. A zero or failing write
    // ends the loop with done short of the size.
    while (done < out.size()) {
        const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // errno is taken before close, which may overwrite it.
    const int writeError = done == out.size() ? 0 : errno;
    if (::close(fd) != 0 || writeError != 0) {
        problem = temp + " cannot be written (" + ErrorText(writeError ? writeError : errno) + ")";
        ::unlink(temp.c_str());
        return false;
    }
    // rename swaps in the new file in one step. A link at `path` is itself replaced, not written
    // through.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        problem = path + " cannot be replaced (" + ErrorText(errno) + ")";
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// "auto" (0), or a scale from 0.5 to 1; anything else is reported and
// taken as "auto".
float ReadRenderScale(const std::string& text, std::vector<std::string>& problems) {
    // Case and surrounding blanks are ignored, so " AUTO " means auto. "0.75" gives 0.75; "2" or
    // "fast" adds a problem and gives 0.
    const std::string t = Lower(Trimmed(text));
    if (t.empty() || t == "auto") return 0;
    const auto v = ParseDecimal(t);
    if (v && *v >= 0.5 && *v <= 1.0) return static_cast<float>(*v);
    problems.push_back("config.ini: render_scale \"" + text +
                       "\" is not auto or a scale from 0.5 to 1; auto is used");
    return 0;
}

TSettings ReadSettings(const std::string& configPath) {
    // The locale is the process's own, as reported by SystemMessagesLocale.
    return ReadSettings(configPath, tamblewick::SystemMessagesLocale());
}

TSettings ReadSettings(const std::string& configPath, const std::string& systemLocale) {
    const IniFile ini(Located(configPath));
    TSettings s;
    if (const std::string unread = UnreadProblem(ini, "config.ini"); !unread.empty())
        s.Problems.push_back(unread);
    const char* sec = "setup";
    // Each read passes the field's current value, the TSettings default, as the fallback for a
    // missing key.
    s.GfxDetail = ini.ReadInteger(sec, "gfx_detail", s.GfxDetail);
    s.FullScreen = static_cast<uint8_t>(ini.ReadInteger(sec, "full_screen", s.FullScreen));
    s.ResX = ini.ReadInteger(sec, "res_x", s.ResX);
    s.ResY = ini.ReadInteger(sec, "res_y", s.ResY);
    s.Debug = ini.ReadInteger(sec, "debug", s.Debug);
    s.Gamma = ini.ReadFloat(sec, "gamma", s.Gamma);
    // A missing render_scale reads as "auto", which ReadRenderScale turns into 0 without a problem
    // line.
    s.RenderScale = ReadRenderScale(ini.ReadString(sec, "render_scale", "auto"), s.Problems);
    s.MouseSens = ini.ReadInteger(sec, "mouse_sens", s.MouseSens);
    s.Intro = ini.ReadInteger(sec, "intro", s.Intro);
    s.ShowFps = ini.ReadInteger(sec, "showfps", s.ShowFps);
    s.SfxVolume = ini.ReadFloat(sec, "vol_sfx", s.SfxVolume);
    s.MusicVolume = ini.ReadFloat(sec, "vol_music", s.MusicVolume);
    s.Language = ini.ReadString(sec, "lang", "");
    // Only an absent or empty "lang" is replaced by the language derived from the locale; any
    // other text is kept as given.
    if (s.Language.empty()) s.Language = tamblewick::LanguageForLocale(systemLocale);
    s.Log = static_cast<uint8_t>(ini.ReadInteger(sec, "log", s.Log));
    TKeyBindings& k = s.Keys;
    // ReadKey reads from the "keys" section, not from "setup".
    ReadKey(ini, "left", k.Left, s.Problems);
    ReadKey(ini, "right", k.Right, s.Problems);
    ReadKey(ini, "jump", k.Jump, s.Problems);
    ReadKey(ini, "down", k.Down, s.Problems);
    ReadKey(ini, "shoot", k.Shoot, s.Problems);
    ReadKey(ini, "pause", k.Pause, s.Problems);
    return s;
}

// All 101 entries are overwritten, with 0, 0 and "" where keys are missing. For n = 7 the keys are
// "l7_x", "l7_y" and "l7_pic".
void ReadLevelInfoTable(const std::string& globalRdiPath, TLevelInfoEntry (&table)[101],
                        std::string* problem) {
    const IniFile ini(Located(globalRdiPath));
    // When the file was read, *problem is set to the empty string, so a leftover message from an
    // earlier call does not remain.
    if (problem) *problem = UnreadProblem(ini, "lvl/global.rdi");
    for (int n = 0; n <= 100; ++n) {
        const std::string base = "l" + std::to_string(n);
        table[n].X = ini.ReadFloat("levelinfo", base + "_x", 0.0f);
        table[n].Y = ini.ReadFloat("levelinfo", base + "_y", 0.0f);
        table[n].Pic = ini.ReadString("levelinfo", base + "_pic", "");
    }
}

TAutorun ReadAutorun(const std::string& path) {
    TAutorun result;
    const auto file = tv::FindPathIgnoringCase(path);
    // A missing file gives neither a level nor a problem.
    if (!file) return result;
    // One number on its first line: a larger file is no autorun file, and
    // a pipe or a folder of that name is never opened.
    constexpr uint64_t kMaxAutorunBytes = 4096;
    std::string text;
    const FileRead read = ReadRegularFile(*file, kMaxAutorunBytes, text);
    // A file that disappears between the lookup and the read is treated as missing.
    if (read == FileRead::Missing) return result;
    if (read != FileRead::Ok) {
        result.problem =
            "autorun: " + FileReadProblem(read, kMaxAutorunBytes) + ", starting normally";
        return result;
    }
    // Without a '\n', find gives npos and substr takes the whole text.
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Read wider than the level number so that no value can overflow on the
    // way to a level index.
    const auto n = ParseInteger64(line);
    if (!n) {
        result.problem = "autorun: first line is not a level number, starting normally";
    } else if (*n < kAutorunFirstLevel || *n > kAutorunLastLevel) {
        result.problem = "autorun: level " + std::to_string(*n) + " is not between " +
                         std::to_string(kAutorunFirstLevel) + " and " +
                         std::to_string(kAutorunLastLevel) + ", starting normally";
    } else {
        // After the range check the value fits in int32_t.
        result.levelFromOne = static_cast<int32_t>(*n);
    }
    return result;
}

}  // namespace grumlet
