/*
 * Turns the [setup] values of config.ini into launcher settings and back, and moves the text
 * between disk and IniText. Reading goes from IniText through ReadLauncherSettings to slider
 * positions via SliderFromDecimal. Saving goes from TSetupValues through WriteSetupValues to
 * SaveIniFile, and SaveSetup ties LoadIniFile, the writes and the save together so that a file
 * that cannot be read is never overwritten. Numbers are parsed and printed with from_chars and
 * to_chars, so the locale never changes the decimal point.
 */
#include "LauncherConfig.h"

#include "base/platform/SystemLanguage.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace launcher {

// The one-argument form asks the process for its messages locale; the two-argument form lets a
// caller pass any locale string.
TLauncherSettings ReadLauncherSettings(const IniText& ini) {
    return ReadLauncherSettings(ini, tamblewick::SystemMessagesLocale());
}

TLauncherSettings ReadLauncherSettings(const IniText& ini, const std::string& systemLocale) {
    TLauncherSettings s;
    // def holds the struct's defaults, so each missing key falls back to the value
    // TLauncherSettings starts with.
    const TLauncherSettings def;
    s.ResX = ini.ReadInteger(kSetupSection, "res_x", def.ResX);
    s.ResY = ini.ReadInteger(kSetupSection, "res_y", def.ResY);
    s.GfxDetail = ini.ReadInteger(kSetupSection, "gfx_detail", def.GfxDetail);
    s.MouseSens = ini.ReadInteger(kSetupSection, "mouse_sens", def.MouseSens);
    s.PostProcessing = ini.ReadInteger(kSetupSection, "post_processing", def.PostProcessing);
    s.Gamma = ini.ReadFloat(kSetupSection, "gamma", def.Gamma);
    // render_scale is read as text with "auto" as its default, which RenderScaleIndex maps to 0
    // like any other text it does not recognise.
    s.RenderScale = RenderScaleIndex(ini.ReadString(kSetupSection, "render_scale", "auto"));
    s.FullScreen = ini.ReadInteger(kSetupSection, "full_screen", def.FullScreen);
    s.VolMusic = ini.ReadFloat(kSetupSection, "vol_music", def.VolMusic);
    s.VolSfx = ini.ReadFloat(kSetupSection, "vol_sfx", def.VolSfx);
    s.Lang = ini.ReadString(kSetupSection, "lang", "");
    // An empty lang, whether the key is missing or written as "lang=", is replaced by the language
    // the locale maps to.
    if (s.Lang.empty()) s.Lang = tamblewick::LanguageForLocale(systemLocale);
    return s;
}

int RenderScaleIndex(const std::string& value) {
    // The game reads the number, so "1.0" and "0.50" are the same choice.
    double v = 0;
    // from_chars accepts no leading blanks or '+', so " 1" or "+1" fall back to "auto"; the end
    // check rejects trailing text such as "1x".
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    if (!value.empty() && ec == std::errc() && end == value.data() + value.size()) {
        // Exact comparison works because 1, 0.75 and 0.5 are exact in binary: "0.750" parses to
        // exactly 0.75 and gives 2, while "0.8" gives 0.
        if (v == 1.0) return 1;
        if (v == 0.75) return 2;
        if (v == 0.5) return 3;
    }
    return 0;
}

int RoundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));  // default mode: nearest, ties to even
}

// Example with the volume range 0..10: 0.25 gives 2.5, which rounds to the even 2; 1e30 is first
// cut to 11 and then clamped to 10; -3 becomes -1 and then 0.
int SliderFromDecimal(double value, int lo, int hi) {
    // Clamped before rounding so that a huge value cannot overflow an int.
    return std::clamp(RoundHalfEven(std::clamp(value * 10.0, lo - 1.0, hi + 1.0)), lo, hi);
}

std::string FormatDecimal(double value) {
    char buf[32];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "0";
    return std::string(buf, ptr);
}

// Brightness position 12 gives 1.2, printed "1.2"; volume position 7 gives "70".
std::string BrightnessLabel(int position) { return FormatDecimal(position / 10.0); }
std::string VolumeLabel(int position) { return std::to_string(position * 10); }
std::string MouseLabel(int position) { return std::to_string(position); }

// Keys missing from the file are appended in the order of these calls, so this order decides the
// layout of a newly made [setup] section.
void WriteSetupValues(IniText& ini, const TSetupValues& v) {
    // The resolution is written only as a pair, so one size key is never updated without the
    // other.
    if (v.ResX && v.ResY) {
        ini.WriteString(kSetupSection, "res_x", std::to_string(*v.ResX));
        ini.WriteString(kSetupSection, "res_y", std::to_string(*v.ResY));
    }
    ini.WriteString(kSetupSection, "mouse_sens", std::to_string(v.MouseSens));
    // Any value other than 1 is saved as a window.
    ini.WriteString(kSetupSection, "full_screen", v.FullScreen == 1 ? "1" : "0");
    if (v.GfxDetail) ini.WriteString(kSetupSection, "gfx_detail", std::to_string(*v.GfxDetail));
    ini.WriteString(kSetupSection, "vol_sfx", FormatDecimal(v.VolSfx / 10.0));
    ini.WriteString(kSetupSection, "vol_music", FormatDecimal(v.VolMusic / 10.0));
    ini.WriteString(kSetupSection, "gamma", FormatDecimal(v.Gamma / 10.0));
    // An index outside 0..3 is saved as "auto" instead of reading past kRenderScales.
    const int scale = v.RenderScale >= 0 && v.RenderScale < 4 ? v.RenderScale : 0;
    ini.WriteString(kSetupSection, "render_scale", kRenderScales[scale]);
    // Anything but "en" is stored as "pl", so the file only ever gets one of the two languages the
    // form offers.
    ini.WriteString(kSetupSection, "lang", v.Lang == "en" ? "en" : "pl");
}

// A missing file gives an empty IniText so the first save creates it; an existing file that cannot
// be opened or fully read gives nullopt.
std::optional<IniText> LoadIniFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.exists()) return IniText();
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return IniText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// QSaveFile writes into a temporary file and moves it into place on commit.
bool SaveIniFile(const std::string& path, const IniText& ini, std::string* problem) {
    QSaveFile file(QString::fromStdString(path));
    // A folder we may not create files in still lets us rewrite the file itself.
    file.setDirectWriteFallback(true);
    // The error text is taken before cancelWriting, which drops the temporary file so that the
    // target keeps its old contents.
    auto fail = [&] {
        if (problem) *problem = file.errorString().toStdString();
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) return fail();
    const std::string text = ini.Text();
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
        static_cast<qint64>(text.size()))
        return fail();
    // A failed commit already leaves the target as it was, so only the reason is recorded.
    if (!file.commit()) {
        if (problem) *problem = file.errorString().toStdString();
        return false;
    }
    return true;
}

// Both failures are printed on standard error as well as returned in problem; on the write side,
// the system's reason follows ": " when there is one.
bool SaveSetup(const std::string& from, const std::string& to, const TSetupValues& values,
               std::string& problem) {
    std::optional<IniText> ini = LoadIniFile(from);
    if (!ini) {
        problem = "cannot read " + from;
        std::fprintf(stderr, "launcher: %s; settings not saved\n", problem.c_str());
        return false;
    }
    WriteSetupValues(*ini, values);
    std::string why;
    if (!SaveIniFile(to, *ini, &why)) {
        problem = "cannot write " + to + (why.empty() ? "" : ": " + why);
        std::fprintf(stderr, "launcher: %s; settings not saved\n", problem.c_str());
        return false;
    }
    return true;
}

// Reads and writes the same path and discards the reason.
bool SaveSetup(const std::string& path, const TSetupValues& values) {
    std::string problem;
    return SaveSetup(path, path, values, problem);
}

}  // namespace launcher
