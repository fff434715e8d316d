/*
 * Tests the launcher's side of config.ini. ReadLauncherSettings turns an IniText and a locale
 * string into TLauncherSettings, filling in defaults. WriteSetupValues writes a TSetupValues back
 * into an IniText, editing lines in place so the rest of the text stays as it was. SaveSetup does
 * the same against a file on disk. The slider helpers map stored decimals to integer positions and
 * labels, and several tests write a value and then read it back to check that both directions
 * agree.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "IniText.h"
#include "LauncherConfig.h"

namespace launcher {
namespace {

TEST(LauncherSettings, DefaultsForMissingAndUnreadableKeys) {
    // With no keys at all every field takes its default, and the language comes from the
    // "pl_PL.UTF-8" locale.
    const TLauncherSettings d = ReadLauncherSettings(IniText(""), "pl_PL.UTF-8");
    EXPECT_EQ(d.ResX, 0);
    EXPECT_EQ(d.ResY, 0);
    EXPECT_EQ(d.GfxDetail, 3);
    EXPECT_EQ(d.MouseSens, 1);
    EXPECT_EQ(d.Gamma, 1.0);
    EXPECT_EQ(d.VolMusic, 1.0);
    EXPECT_EQ(d.VolSfx, 1.0);
    EXPECT_EQ(d.Lang, "pl");

    // Only the [setup] section is read, in any letter case, so gamma in [other] is ignored. res_x
    // appears twice and the first one, padded with blanks, is the one used.
    const TLauncherSettings s = ReadLauncherSettings(IniText(
        "[other]\ngamma=1.4\n"
        "[SETUP]\nRes_X = 1024 \nres_y=768\ngfx_detail=abc\ngamma=1,3\n"
        "vol_sfx=0.5 ; quieter\nvol_music=\nmouse_sens=$3\nres_x=640\n"));
    EXPECT_EQ(s.ResX, 1024);      // letter case ignored, first occurrence counts
    EXPECT_EQ(s.ResY, 768);
    EXPECT_EQ(s.GfxDetail, 3);    // not a number
    EXPECT_EQ(s.Gamma, 1.0);      // a comma is not a decimal point
    EXPECT_EQ(s.VolSfx, 0.5);     // inline comment is not part of the value
    EXPECT_EQ(s.VolMusic, 1.0);   // empty
    // "$3" goes through the shared hexadecimal syntax and gives 3.
    EXPECT_EQ(s.MouseSens, 3);
}

// The locale is used only when lang is missing or empty. Locales beginning with "pl" give "pl";
// the others shown, including "C" and the empty string, give "en".
TEST(LauncherSettings, AMissingLanguageFollowsTheSystemLocale) {
    struct Case {
        const char* config;
        const char* locale;
        const char* lang;
    } cases[] = {
        {"", "pl_PL.UTF-8", "pl"},
        {"", "pl", "pl"},
        {"", "en_US.UTF-8", "en"},
        {"", "de_DE.UTF-8", "en"},
        {"", "C", "en"},
        {"", "", "en"},
        {"[setup]\nlang=\n", "pl_PL.UTF-8", "pl"},   // empty counts as missing
        {"[setup]\nlang=en\n", "pl_PL.UTF-8", "en"},  // the file's choice wins
        {"[setup]\nlang=pl\n", "en_GB.UTF-8", "pl"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadLauncherSettings(IniText(c.config), c.locale).Lang, c.lang)
            << c.config << " / " << c.locale;
}

// Both keys already exist, so their values are replaced on their own lines and full_screen is
// written as "0".
TEST(SetupValues, WritesTheChosenLanguageAndWindowMode) {
    IniText ini("[setup]\nfull_screen=1\nlang=pl\n");
    TSetupValues v;
    v.FullScreen = 0;
    v.Lang = "en";
    WriteSetupValues(ini, v);
    EXPECT_EQ(ini.ReadString("setup", "full_screen", ""), "0");
    EXPECT_EQ(ini.ReadString("setup", "lang", ""), "en");
}

// render_scale becomes a choice index: auto 0, 1 gives 1, 0.75 gives 2, 0.5 gives 3. "1.0" and
// "0.50" match as numbers, while unlisted values, a comma decimal, empty text and words fall back
// to 0. The second loop writes each index and reads it back.
TEST(SetupValues, RenderScaleChoiceReadsAndWritesTheGamesValues) {
    struct Case {
        const char* value;
        int index;
    } cases[] = {{"auto", 0}, {"1", 1}, {"1.0", 1}, {"0.75", 2}, {"0.5", 3}, {"0.50", 3},
                 {"0.6", 0}, {"0,5", 0}, {"", 0}, {"big", 0}};
    for (const Case& c : cases) {
        IniText ini(std::string("[setup]\nrender_scale=") + c.value + "\n");
        EXPECT_EQ(ReadLauncherSettings(ini, "C").RenderScale, c.index) << c.value;
    }
    for (int i = 0; i < 4; ++i) {
        IniText ini("[setup]\n");
        TSetupValues v;
        v.RenderScale = i;
        WriteSetupValues(ini, v);
        EXPECT_EQ(ReadLauncherSettings(ini, "C").RenderScale, i);
    }
}

// A position is the value times ten, rounded half to even and then clamped; the rows show
// brightness clamped to 10..15 and volume to 0..10. Even 1e300 must come out as the top position.
TEST(LauncherSettings, SliderPositionsRoundHalvesToEvenAndClamp) {
    struct Case {
        double value;
        int lo, hi, expected;
    } cases[] = {
        {1.23, kBrightnessMin, kBrightnessMax, 12},
        {1.25, kBrightnessMin, kBrightnessMax, 12},  // 12.5 to even
        {1.35, kBrightnessMin, kBrightnessMax, 14},
        {0.5, kBrightnessMin, kBrightnessMax, 10},   // below the slider
        {9.0, kBrightnessMin, kBrightnessMax, 15},
        {0.25, kVolumeMin, kVolumeMax, 2},           // 2.5 to even
        {0.75, kVolumeMin, kVolumeMax, 8},           // 7.5 to even
        {-1.0, kVolumeMin, kVolumeMax, 0},
        {1e300, kVolumeMin, kVolumeMax, 10},         // no overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(SliderFromDecimal(c.value, c.lo, c.hi), c.expected) << c.value;
}

// Brightness labels show the position in tenths, volume labels show it times ten, and mouse labels
// show the position itself. The loop checks FormatDecimal on 0.0 through 1.5: whole numbers lose
// the ".0", and others keep one decimal.
TEST(LauncherSettings, LabelAndDecimalTexts) {
    EXPECT_EQ(BrightnessLabel(10), "1");
    EXPECT_EQ(BrightnessLabel(12), "1.2");
    EXPECT_EQ(BrightnessLabel(15), "1.5");
    EXPECT_EQ(VolumeLabel(0), "0");
    EXPECT_EQ(VolumeLabel(2), "20");
    EXPECT_EQ(VolumeLabel(10), "100");
    EXPECT_EQ(MouseLabel(4), "4");
    for (int i = 0; i <= 15; ++i) {
        const std::string text = FormatDecimal(i / 10.0);
        EXPECT_EQ(text, i % 10 == 0 ? std::to_string(i / 10)
                                    : std::to_string(i / 10) + "." + std::to_string(i % 10));
    }
}

// Parsing alone must not change the text: a BOM, CRLF line ends, trailing empty lines and a
// missing final newline all come back unchanged.
TEST(IniText, UnchangedTextComesBackByteForByte) {
    for (const char* text : {"", "a=1", "[s]\r\nk=v\r\n", "\xEF\xBB\xBF[setup]\nx=1\n\n", "\n\n"})
        EXPECT_EQ(IniText(text).Text(), text);
}

// Each row writes 9 to the key in setup. Only the first matching key is replaced, keeping its
// spelling, spacing and inline comment. A new key goes right after the section's last key line,
// ahead of blank and comment lines. A missing section is appended after an empty line, and the
// file's line-end style and BOM are kept.
TEST(IniText, WritesInPlaceKeepingEverythingElse) {
    struct Case {
        const char* name;
        const char* before;
        const char* key;
        const char* after;
    } cases[] = {
        {"replace keeps spelling, spacing and comment",
         "; my settings\n[Setup]\nGamma = 1.3 ; brightness\nlog=1\n",
         "gamma", "; my settings\n[Setup]\nGamma = 9 ; brightness\nlog=1\n"},
        {"only the first of a doubled key",
         "[setup]\ngamma=1\ngamma=2\n", "gamma", "[setup]\ngamma=9\ngamma=2\n"},
        {"same key in another section untouched",
         "[video]\ngamma=2\n[setup]\ngamma=1\n", "gamma", "[video]\ngamma=2\n[setup]\ngamma=9\n"},
        {"append after the last key, before blanks and the next section's comment",
         "[setup]\nlog=1\n\n; audio\n[audio]\nx=1\n", "gamma",
         "[setup]\nlog=1\ngamma=9\n\n; audio\n[audio]\nx=1\n"},
        {"append to an empty section", "[setup]\n[b]\n", "gamma", "[setup]\ngamma=9\n[b]\n"},
        {"new section at the end", "[b]\nx=1", "gamma", "[b]\nx=1\n\n[setup]\ngamma=9\n"},
        {"new file", "", "gamma", "[setup]\ngamma=9\n"},
        {"CRLF stays CRLF", "[setup]\r\nlog=1\r\n", "gamma", "[setup]\r\nlog=1\r\ngamma=9\r\n"},
        {"CRLF replace", "[setup]\r\ngamma=1\r\n", "gamma", "[setup]\r\ngamma=9\r\n"},
        {"byte order mark kept", "\xEF\xBB\xBF[setup]\ngamma=1\n", "gamma",
         "\xEF\xBB\xBF[setup]\ngamma=9\n"},
        {"commented-out key is not a key", "[setup]\nlog=1\n;gamma=1\n", "gamma",
         "[setup]\nlog=1\ngamma=9\n;gamma=1\n"},
    };
    // Reading the key back afterwards checks that the written line is one the reader itself finds.
    for (const Case& c : cases) {
        IniText ini(c.before);
        ini.WriteString("setup", c.key, "9");
        EXPECT_EQ(ini.Text(), c.after) << c.name;
        EXPECT_EQ(ini.ReadString("setup", c.key, ""), "9") << c.name;
    }
}

// Keys the file already has keep their lines. Missing ones are appended after the last [setup] key
// in the writer's order. Slider positions become decimals, so gamma 12 writes "1.2" and volumes 2
// and 7 write "0.2" and "0.7". Fields left unset write full_screen 1, lang pl and render_scale
// auto.
TEST(SetupValues, WritesTheLauncherKeysInOrderAndKeepsTheRest) {
    IniText ini(
        "; written by hand\n"
        "[setup]\n"
        "debug=1\n"
        "gamma=1.23\n"
        "full_screen=0\n"
        "gfx_detail=5\n"
        "lang=en\n"
        "\n"
        "[levelinfo]\n"
        "l0_x=1.5\n");
    TSetupValues v;
    v.ResX = 1024;
    v.ResY = 768;
    v.MouseSens = 2;
    v.GfxDetail = std::nullopt;  // no detail button selected: the file's value stays
    v.VolSfx = 2;
    v.VolMusic = 7;
    v.Gamma = 12;
    WriteSetupValues(ini, v);
    EXPECT_EQ(ini.Text(),
              "; written by hand\n"
              "[setup]\n"
              "debug=1\n"
              "gamma=1.2\n"
              "full_screen=1\n"
              "gfx_detail=5\n"
              "lang=pl\n"
              "res_x=1024\n"
              "res_y=768\n"
              "mouse_sens=2\n"
              "vol_sfx=0.2\n"
              "vol_music=0.7\n"
              "render_scale=auto\n"
              "\n"
              "[levelinfo]\n"
              "l0_x=1.5\n");

    // An empty text shows the writer's full key order. Volume 10 writes "1", volume 0 writes "0"
    // and gamma 15 writes "1.5".
    IniText fresh("");
    v.GfxDetail = 1;
    v.VolSfx = 0;
    v.VolMusic = 10;
    v.Gamma = 15;
    WriteSetupValues(fresh, v);
    EXPECT_EQ(fresh.Text(),
              "[setup]\nres_x=1024\nres_y=768\nmouse_sens=2\nfull_screen=1\ngfx_detail=1\n"
              "vol_sfx=0\nvol_music=1\ngamma=1.5\nrender_scale=auto\nlang=pl\n");
}

// A missing file is created. A config.ini that exists but cannot be read makes SaveSetup return
// false and leaves that path untouched.
TEST(SetupFile, SavesCreatesAndNeverClobbersAnUnreadableFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = QDir(dir.path()).filePath("config.ini").toStdString();
    TSetupValues v;
    v.ResX = 800;
    v.ResY = 600;
    ASSERT_TRUE(SaveSetup(path, v));  // missing file: created
    QFile created(QString::fromStdString(path));
    ASSERT_TRUE(created.open(QIODevice::ReadOnly));
    EXPECT_TRUE(created.readAll().startsWith("[setup]\nres_x=800\nres_y=600\n"));

    // A config.ini that cannot be read (here a folder) is left alone.
    const QString blocked = QDir(dir.path()).filePath("blocked");
    // A directory named config.ini stands in the file's place, so opening it for reading fails.
    ASSERT_TRUE(QDir().mkpath(blocked + "/config.ini"));
    EXPECT_FALSE(SaveSetup((blocked + "/config.ini").toStdString(), v));
    EXPECT_TRUE(QFileInfo(blocked + "/config.ini").isDir());
}

}  // namespace
}  // namespace launcher
