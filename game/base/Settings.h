// The player's settings (config.ini) and the world-map table (lvl/global.rdi).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace grumlet {

// The play keys as SDL scancodes; config.ini names them in its [keys]
// section by SDL's key names.
struct TKeyBindings {
    int Left = 80;    // SDL_SCANCODE_LEFT
    int Right = 79;   // SDL_SCANCODE_RIGHT
    int Jump = 82;    // SDL_SCANCODE_UP
    int Down = 81;    // SDL_SCANCODE_DOWN: no jump while held
    int Shoot = 44;   // SDL_SCANCODE_SPACE
    int Pause = 41;   // SDL_SCANCODE_ESCAPE
};

struct TSettings {
    int32_t GfxDetail = 3;
    uint8_t FullScreen = 0;
    int32_t ResX = 800;
    int32_t ResY = 600;
    int32_t Debug = 0;
    float Gamma = 1.0f;
    // The 3D scene's size against the window's: 1, 0.75 or 0.5; 0 for
    // "auto" (from 1 down to 0.5 while play is slower than 30 frames a second).
    float RenderScale = 0;
    int32_t MouseSens = 1;
    int32_t Intro = 1;
    int32_t ShowFps = 0;
    float SfxVolume = 1.0f;
    float MusicVolume = 1.0f;
    std::string Language = "pl";
    uint8_t Log = 0;
    TKeyBindings Keys;
    // Lines for the log about values that were not used (read before the
    // log exists).
    std::vector<std::string> Problems;
};

struct TLevelInfoEntry {
    float X = 0;
    float Y = 0;
    std::string Pic;
};

// The files below are looked up ignoring letter case when they are not found
// as written (data made on Windows): "Config.ini" or "LVL/Global.rdi" count.

// Reads section "setup" of the file; every missing or unparsable value keeps
// its default, except a missing "lang", which follows the system locale
// (`systemLocale`, or the process's when not given). Section "keys" names the
// play keys (left, right, jump, down, shoot, pause); a name SDL does not know
// keeps the default key and leaves a line in Problems, as does a file that is
// there but was not read (too large, not a regular file).
TSettings ReadSettings(const std::string& configPath);
TSettings ReadSettings(const std::string& configPath, const std::string& systemLocale);

// Sets one key of section "setup" to `value`, keeping every other line of
// the file as it is (the first such key in the section is the one read, so
// that one is changed; a missing key is added to the section, a missing
// section or file is made). The file is replaced in one step and never
// written through a link. False with the reason in `problem` when it cannot
// be written.
bool WriteSetting(const std::string& configPath, const std::string& key, const std::string& value,
                  std::string& problem);
// The same with the other lines taken from fromPath (the shipped defaults,
// while the player has no config.ini of his own yet).
bool WriteSetting(const std::string& fromPath, const std::string& configPath, const std::string& key,
                  const std::string& value, std::string& problem);

// Reads section "levelinfo" keys l<N>_x, l<N>_y, l<N>_pic for N = 0..100. A
// file that is there but was not read says so in problem, when given.
void ReadLevelInfoTable(const std::string& globalRdiPath, TLevelInfoEntry (&table)[101],
                        std::string* problem = nullptr);

// Levels an autorun file may name, counted from 1 (the world-map table's 0..100).
constexpr int32_t kAutorunFirstLevel = 1;
constexpr int32_t kAutorunLastLevel = 101;

struct TAutorun {
    std::optional<int32_t> levelFromOne;  // set when the file names a playable level
    std::string problem;                  // why a file that exists is not used (a log line)
};

// The level number on the autorun file's first line. A missing file gives
// neither a level nor a problem.
TAutorun ReadAutorun(const std::string& path);

}  // namespace grumlet
