// The launcher's part of config.ini: the values it reads at start, how they
// become control positions and label texts, and the [setup] keys it writes.
#pragma once

#include <optional>
#include <string>

#include "IniText.h"

namespace launcher {

inline constexpr const char* kConfigFile = "config.ini";
inline constexpr const char* kSetupSection = "setup";

// Values of [setup] as read at start (missing or unreadable keys give these).
struct TLauncherSettings {
    int ResX = 0;
    int ResY = 0;
    int GfxDetail = 3;
    int MouseSens = 1;
    int PostProcessing = 1;
    double Gamma = 1.0;
    int RenderScale = 0;   // index into kRenderScales
    int FullScreen = 1;
    double VolMusic = 1.0;
    double VolSfx = 1.0;
    std::string Lang = "pl";
};

// A missing or empty lang follows the system locale (`systemLocale`, or the
// process's when not given).
TLauncherSettings ReadLauncherSettings(const IniText& ini);
TLauncherSettings ReadLauncherSettings(const IniText& ini, const std::string& systemLocale);

// The render scales offered, as written to render_scale: the 3D scene drawn
// at this fraction of the window's size and scaled up (HUD and text stay
// sharp); "auto" steps down from 1 while the game runs below 30 frames a
// second. An unknown value selects "auto".
inline constexpr const char* kRenderScales[] = {"auto", "1", "0.75", "0.5"};
int RenderScaleIndex(const std::string& value);

// Control ranges.
inline constexpr int kBrightnessMin = 10, kBrightnessMax = 15;
inline constexpr int kVolumeMin = 0, kVolumeMax = 10;
inline constexpr int kMouseMin = 1, kMouseMax = 5;

// round(value × 10), halves to even, kept within [lo, hi].
int SliderFromDecimal(double value, int lo, int hi);
// Round to nearest, halves to even.
int RoundHalfEven(double value);
// Shortest decimal text with '.', whatever the locale: "0", "0.7", "1", "1.5".
std::string FormatDecimal(double value);

std::string BrightnessLabel(int position);  // position / 10: "1" … "1.5"
std::string VolumeLabel(int position);      // position × 10: "0" … "100"
std::string MouseLabel(int position);       // the position

// What the start button saves.
struct TSetupValues {
    std::optional<int> ResX, ResY;  // none when no resolution is selected
    int MouseSens = 1;
    std::optional<int> GfxDetail;   // 3 high, 2 medium, 1 low; none: keep the file's
    int VolSfx = 10;                // slider positions, saved as position / 10
    int VolMusic = 10;
    int Gamma = 10;
    int RenderScale = 0;            // index into kRenderScales
    int FullScreen = 1;             // 1 full screen, 0 a window
    std::string Lang = "pl";        // "pl" or "en"
};

// Writes the values into [setup] in the launcher's order, leaving the rest
// of the text as it was.
void WriteSetupValues(IniText& ini, const TSetupValues& values);

// File side. A missing file reads as empty. Loading fails (nullopt) only for
// a file that exists but cannot be read: saving over it would lose it.
std::optional<IniText> LoadIniFile(const std::string& path);
// Replaces the file atomically, so a failed save never leaves half a file.
// On failure, problem says why.
bool SaveIniFile(const std::string& path, const IniText& ini, std::string* problem = nullptr);

// Loads `from`, updates [setup] and saves it as `to` (the player's own file
// starts as a copy of the shipped one); false with the reason in problem
// when it could not be read or written (`to` is then left as it was).
bool SaveSetup(const std::string& from, const std::string& to, const TSetupValues& values,
               std::string& problem);
// The same in one file.
bool SaveSetup(const std::string& path, const TSetupValues& values);

}  // namespace launcher
