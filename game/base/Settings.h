// The player's settings (config.ini) and the world-map table (lvl/global.rdi).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace grumlet {

struct TSettings {
    int32_t GfxDetail = 3;
    uint8_t FullScreen = 0;
    int32_t ResX = 800;
    int32_t ResY = 600;
    int32_t Debug = 0;
    float Gamma = 1.0f;
    int32_t MouseSens = 1;
    int32_t Intro = 1;
    int32_t ShowFps = 0;
    float SfxVolume = 1.0f;
    float MusicVolume = 1.0f;
    std::string Language = "pl";
    uint8_t Log = 0;
};

struct TLevelInfoEntry {
    float X = 0;
    float Y = 0;
    std::string Pic;
};

// The files below are looked up ignoring letter case when they are not found
// as written (data made on Windows): "Config.ini" or "LVL/Global.rdi" count.

// Reads section "setup" of the file; every missing or unparsable value keeps
// its default. A file that is there but was not read (too large, not a
// regular file) says so in problem, when given.
TSettings ReadSettings(const std::string& configPath, std::string* problem = nullptr);

// Reads section "levelinfo" keys l<N>_x, l<N>_y, l<N>_pic for N = 0..100;
// problem as for ReadSettings.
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
