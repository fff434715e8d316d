#include "base/Settings.h"

#include "engine/FilePath.h"
#include "base/IniFile.h"
#include "base/platform/RegularFile.h"
#include "engine/KeyNames.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace grumlet {
namespace {

// The file as written, else the one whose name matches ignoring letter case.
std::string Located(const std::string& path) {
    return tv::FindPathIgnoringCase(path).value_or(path);
}

std::string UnreadProblem(const IniFile& ini, const std::string& name) {
    return ini.Problem().empty() ? std::string() : name + " " + ini.Problem() + ", not read";
}

void ReadKey(const IniFile& ini, const char* name, int& key, std::vector<std::string>& problems) {
    const std::string text = ini.ReadString("keys", name, "");
    if (text.empty()) return;
    const int scancode = tv::ScancodeFromName(text);
    if (scancode < 0) {
        problems.push_back("config.ini [keys] " + std::string(name) + "=" + text +
                           ": no such key, keeping " + tv::ScancodeName(key));
        return;
    }
    key = scancode;
}

}  // namespace

std::string LanguageForLocale(const std::string& locale) {
    return locale.size() >= 2 && locale.compare(0, 2, "pl") == 0 ? "pl" : "en";
}

std::string SystemMessagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

// "auto" (0), or a scale from 0.5 to 1; anything else is reported and
// taken as "auto".
float ReadRenderScale(const std::string& text, std::vector<std::string>& problems) {
    std::string t;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t.empty() || t == "auto") return 0;
    const auto v = ParseDecimal(t);
    if (v && *v >= 0.5 && *v <= 1.0) return static_cast<float>(*v);
    problems.push_back("config.ini: render_scale \"" + text +
                       "\" is not auto or a scale from 0.5 to 1; auto is used");
    return 0;
}

TSettings ReadSettings(const std::string& configPath) {
    return ReadSettings(configPath, SystemMessagesLocale());
}

TSettings ReadSettings(const std::string& configPath, const std::string& systemLocale) {
    const IniFile ini(Located(configPath));
    TSettings s;
    if (const std::string unread = UnreadProblem(ini, "config.ini"); !unread.empty())
        s.Problems.push_back(unread);
    const char* sec = "setup";
    s.GfxDetail = ini.ReadInteger(sec, "gfx_detail", s.GfxDetail);
    s.FullScreen = static_cast<uint8_t>(ini.ReadInteger(sec, "full_screen", s.FullScreen));
    s.ResX = ini.ReadInteger(sec, "res_x", s.ResX);
    s.ResY = ini.ReadInteger(sec, "res_y", s.ResY);
    s.Debug = ini.ReadInteger(sec, "debug", s.Debug);
    s.Gamma = ini.ReadFloat(sec, "gamma", s.Gamma);
    s.RenderScale = ReadRenderScale(ini.ReadString(sec, "render_scale", "auto"), s.Problems);
    s.MouseSens = ini.ReadInteger(sec, "mouse_sens", s.MouseSens);
    s.Intro = ini.ReadInteger(sec, "intro", s.Intro);
    s.ShowFps = ini.ReadInteger(sec, "showfps", s.ShowFps);
    s.SfxVolume = ini.ReadFloat(sec, "vol_sfx", s.SfxVolume);
    s.MusicVolume = ini.ReadFloat(sec, "vol_music", s.MusicVolume);
    s.Language = ini.ReadString(sec, "lang", "");
    if (s.Language.empty()) s.Language = LanguageForLocale(systemLocale);
    s.Log = static_cast<uint8_t>(ini.ReadInteger(sec, "log", s.Log));
    TKeyBindings& k = s.Keys;
    ReadKey(ini, "left", k.Left, s.Problems);
    ReadKey(ini, "right", k.Right, s.Problems);
    ReadKey(ini, "jump", k.Jump, s.Problems);
    ReadKey(ini, "down", k.Down, s.Problems);
    ReadKey(ini, "shoot", k.Shoot, s.Problems);
    ReadKey(ini, "pause", k.Pause, s.Problems);
    return s;
}

void ReadLevelInfoTable(const std::string& globalRdiPath, TLevelInfoEntry (&table)[101],
                        std::string* problem) {
    const IniFile ini(Located(globalRdiPath));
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
    if (!file) return result;
    // One number on its first line: a larger file is no autorun file, and
    // a pipe or a folder of that name is never opened.
    constexpr uint64_t kMaxAutorunBytes = 4096;
    std::string text;
    const FileRead read = ReadRegularFile(*file, kMaxAutorunBytes, text);
    if (read == FileRead::Missing) return result;
    if (read != FileRead::Ok) {
        result.problem =
            "autorun: " + FileReadProblem(read, kMaxAutorunBytes) + ", starting normally";
        return result;
    }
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
        result.levelFromOne = static_cast<int32_t>(*n);
    }
    return result;
}

}  // namespace grumlet
