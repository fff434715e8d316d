/*
 * Reads the game's settings, the 101-entry level information table and the autorun level from
 * files. Each value read passes a fallback, so a key that is not found leaves the struct's own
 * value or zero or empty in place.
 */
#include "shell/Settings.h"

#include "shell/IniFile.h"

#include <fstream>

namespace grumlet {

TSettings ReadSettings(const std::string& configPath) {
    const IniFile ini(configPath);
    TSettings s;
    const char* sec = "setup";
    // Each key's fallback is the freshly built TSettings member, so a missing key keeps that
    // value.
    s.GfxDetail = ini.ReadInteger(sec, "gfx_detail", s.GfxDetail);
    s.FullScreen = static_cast<uint8_t>(ini.ReadInteger(sec, "full_screen", s.FullScreen));
    s.ResX = ini.ReadInteger(sec, "res_x", s.ResX);
    s.ResY = ini.ReadInteger(sec, "res_y", s.ResY);
    s.Debug = ini.ReadInteger(sec, "debug", s.Debug);
    s.Gamma = ini.ReadFloat(sec, "gamma", s.Gamma);
    s.MouseSens = ini.ReadInteger(sec, "mouse_sens", s.MouseSens);
    s.Intro = ini.ReadInteger(sec, "intro", s.Intro);
    s.ShowFps = ini.ReadInteger(sec, "showfps", s.ShowFps);
    s.SfxVolume = ini.ReadFloat(sec, "vol_sfx", s.SfxVolume);
    s.MusicVolume = ini.ReadFloat(sec, "vol_music", s.MusicVolume);
    s.Language = ini.ReadString(sec, "lang", s.Language);
    s.Log = static_cast<uint8_t>(ini.ReadInteger(sec, "log", s.Log));
    return s;
}

void ReadLevelInfoTable(const std::string& globalRdiPath, TLevelInfoEntry (&table)[101]) {
    const IniFile ini(globalRdiPath);
    // n runs 0 to 100 inclusive, filling all 101 entries; keys are built as, for example, l7_x,
    // l7_y and l7_pic.
    for (int n = 0; n <= 100; ++n) {
        const std::string base = "l" + std::to_string(n);
        table[n].X = ini.ReadFloat("levelinfo", base + "_x", 0.0f);
        table[n].Y = ini.ReadFloat("levelinfo", base + "_y", 0.0f);
        table[n].Pic = ini.ReadString("levelinfo", base + "_pic", "");
    }
}

bool ReadAutorun(const std::string& path, int32_t& levelFromOne) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    if (!std::getline(in, line)) return false;
    // Drops a trailing carriage return so a first line ending in CR LF still parses.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto n = ParseInteger(line);
    if (!n) return false;
    // Written only on success; every false return leaves levelFromOne untouched.
    levelFromOne = *n;
    return true;
}

}  // namespace grumlet
