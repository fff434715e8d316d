// The player's settings (config.ini) and the world-map table (lvl/global.rdi).
#pragma once

#include <cstdint>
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

// Reads section "setup" of the file; every missing or unparsable value keeps
// its default.
TSettings ReadSettings(const std::string& configPath);

// Reads section "levelinfo" keys l<N>_x, l<N>_y, l<N>_pic for N = 0..100.
void ReadLevelInfoTable(const std::string& globalRdiPath, TLevelInfoEntry (&table)[101]);

// The level number of the autorun file's first line, counted from 1; false
// when the file is missing, empty or its first line is not an integer.
bool ReadAutorun(const std::string& path, int32_t& levelFromOne);

}  // namespace grumlet
