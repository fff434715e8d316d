/*
 * Checks how ReadSettings turns config.ini into a TSettings, how ReadLevelInfoTable fills the
 * world map table, how ReadAutorun reads the autorun file's first line, how RoundHalfEven rounds,
 * and how WriteSetting rewrites one key of config.ini. Most cases write their input into a fresh
 * test::TempDir and read it back through the function under test, so no case sees another case's
 * files. Problems found while reading show up in TSettings::Problems or TAutorun::problem.
 * WriteSetting reports its problems through the string it fills. Tests that switch LC_NUMERIC to a
 * comma locale set it back to "C" before they end.
 */
#include "TestGame.h"
#include "base/IniFile.h"
#include "base/Settings.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace grumlet {
namespace {

// With no file every field keeps its default, and the language comes from the locale given as the
// second argument: pl_PL.UTF-8 gives "pl".
TEST(Settings, MissingFileGivesEveryDefault) {
    const TSettings s = ReadSettings("/nonexistent/config.ini", "pl_PL.UTF-8");
    EXPECT_EQ(s.GfxDetail, 3);
    EXPECT_EQ(s.FullScreen, 0);
    EXPECT_EQ(s.ResX, 800);
    EXPECT_EQ(s.ResY, 600);
    EXPECT_EQ(s.Debug, 0);
    EXPECT_FLOAT_EQ(s.Gamma, 1.0f);
    EXPECT_EQ(s.MouseSens, 1);
    EXPECT_EQ(s.Intro, 1);
    EXPECT_EQ(s.ShowFps, 0);
    EXPECT_FLOAT_EQ(s.SfxVolume, 1.0f);
    EXPECT_FLOAT_EQ(s.MusicVolume, 1.0f);
    EXPECT_EQ(s.Language, "pl");
    EXPECT_EQ(s.Log, 0);
}

// One [setup] line and the four values expected after reading it; fields the line does not set
// must stay at 1.0, 0, 0 and 1.0.
struct IniCase {
    const char* line;
    float vol_sfx;
    int full_screen;
    int log;
    float gamma;
};

// A Polish locale gives pl, and every other locale here, including "C" and the empty one, gives
// en. An empty lang= counts as missing, while a set lang wins over the locale.
TEST(Settings, AMissingLanguageFollowsTheSystemLocale) {
    struct Case {
        const char* setup;
        const char* locale;
        const char* language;
    } cases[] = {
        {"", "pl_PL.UTF-8", "pl"}, {"", "en_US.UTF-8", "en"}, {"", "C", "en"},
        {"", "", "en"},            {"lang=\n", "pl_PL", "pl"}, {"lang=en\n", "pl_PL", "en"},
        {"lang=pl\n", "en_US", "pl"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        // The [setup] header is always written, so only the lang line differs between cases.
        dir.Write("config.ini", std::string("[setup]\n") + c.setup);
        EXPECT_EQ(ReadSettings(dir.str() + "config.ini", c.locale).Language, c.language)
            << c.setup << " / " << c.locale;
    }
}

// Key names match SDL's names without regard to letter case ('D', 'Left Ctrl'). A name SDL does
// not know is reported and keeps that action's default, while an empty value is dropped with no
// report, hence exactly one problem here.
TEST(Settings, PlayKeysBySdlNameWithTheDefaultsForBadOnes) {
    test::TempDir dir;
    dir.Write("config.ini",
              "[setup]\n[keys]\nleft=a\nright=D\njump=Left Ctrl\ndown=nokey\nshoot=\n"
              "pause=Keypad 8\n");
    const TSettings s = ReadSettings(dir.str() + "config.ini", "C");
    EXPECT_EQ(s.Keys.Left, SDL_SCANCODE_A);   // letter case does not matter
    EXPECT_EQ(s.Keys.Right, SDL_SCANCODE_D);
    EXPECT_EQ(s.Keys.Jump, SDL_SCANCODE_LCTRL);
    EXPECT_EQ(s.Keys.Down, TKeyBindings{}.Down) << "an unknown name keeps the default";
    EXPECT_EQ(s.Keys.Shoot, TKeyBindings{}.Shoot) << "an empty one too, silently";
    EXPECT_EQ(s.Keys.Pause, SDL_SCANCODE_KP_8);
    ASSERT_EQ(s.Problems.size(), 1u);
    EXPECT_EQ(s.Problems[0], "config.ini [keys] down=nokey: no such key, keeping Down");

    // The defaults are the keys the game always had.
    const TKeyBindings k;
    EXPECT_EQ(k.Left, SDL_SCANCODE_LEFT);
    EXPECT_EQ(k.Right, SDL_SCANCODE_RIGHT);
    EXPECT_EQ(k.Jump, SDL_SCANCODE_UP);
    EXPECT_EQ(k.Down, SDL_SCANCODE_DOWN);
    EXPECT_EQ(k.Shoot, SDL_SCANCODE_SPACE);
    EXPECT_EQ(k.Pause, SDL_SCANCODE_ESCAPE);
}

TEST(Settings, ValuesParseWithTheGamesRules) {
    // Comma decimals do not parse, whatever the locale; the byte settings keep
    // their low 8 bits; unparsable integers give the default.
    const IniCase cases[] = {
        {"vol_sfx=0.5", 0.5f, 0, 0, 1.0f},
        {"vol_sfx=0,5", 1.0f, 0, 0, 1.0f},
        {"vol_sfx=abc", 1.0f, 0, 0, 1.0f},
        {"full_screen=257", 1.0f, 1, 0, 1.0f},
        {"full_screen=256", 1.0f, 0, 0, 1.0f},
        {"log=257", 1.0f, 0, 1, 1.0f},
        {"log=yes", 1.0f, 0, 0, 1.0f},
        {"gamma=1.3", 1.0f, 0, 0, 1.3f},
        {"GAMMA = 1.5", 1.0f, 0, 0, 1.5f},
    };
    // A comma locale must not change how decimals are read.
    std::setlocale(LC_NUMERIC, "pl_PL.UTF-8");
    // The leading ';' line must be skipped as a comment. Worked numbers: full_screen=257 keeps 257
    // & 0xFF = 1 and 256 keeps 0; log=yes is no number and stays 0; 'GAMMA = 1.5' shows keys
    // ignore letter case and spaces around '='.
    for (const auto& c : cases) {
        test::TempDir dir;
        dir.Write("config.ini", std::string("; comment\n[setup]\n") + c.line + "\n");
        const TSettings s = ReadSettings(dir.str() + "config.ini");
        EXPECT_FLOAT_EQ(s.SfxVolume, c.vol_sfx) << c.line;
        EXPECT_EQ(s.FullScreen, c.full_screen) << c.line;
        EXPECT_EQ(s.Log, c.log) << c.line;
        EXPECT_FLOAT_EQ(s.Gamma, c.gamma) << c.line;
    }
    // Restored so later tests in the same process read numbers under the C locale.
    std::setlocale(LC_NUMERIC, "C");
}

// render_scale takes 'auto' in any letter case, or a number from 0.5 to 1.0. Anything else (too
// small, too large, a comma decimal, a word) falls back to 0, meaning auto, and adds one entry to
// Problems. A missing key is auto with no report.
TEST(Settings, RenderScaleIsAutoOrAScaleFromHalfToOne) {
    struct Case {
        const char* line;
        float scale;   // 0: auto
        bool reported;
    } cases[] = {
        {"", 0, false},
        {"render_scale=auto", 0, false},
        {"render_scale=AUTO", 0, false},
        {"render_scale=1.0", 1.0f, false},
        {"render_scale=0.75", 0.75f, false},
        {"render_scale=0.5", 0.5f, false},
        {"render_scale=0.25", 0, true},   // too small to play: auto, and said
        {"render_scale=2", 0, true},
        {"render_scale=0,5", 0, true},
        {"render_scale=fast", 0, true},
    };
    std::setlocale(LC_NUMERIC, "pl_PL.UTF-8");
    for (const Case& c : cases) {
        test::TempDir dir;
        dir.Write("config.ini", std::string("[setup]\n") + c.line + "\n[keys]\n");
        const TSettings s = ReadSettings(dir.str() + "config.ini", "C");
        EXPECT_FLOAT_EQ(s.RenderScale, c.scale) << c.line;
        // With a valid or missing render_scale and no bad keys, Problems must stay empty.
        EXPECT_EQ(s.Problems.size(), c.reported ? 1u : 0u) << c.line;
    }
    std::setlocale(LC_NUMERIC, "C");
}

// Only keys under the setup section are read, and the section name matches without regard to case
// ([Setup]). So [other]'s res_x=1024 is ignored, and of the two res_x lines the first, 1280, is
// kept; intro=2 is taken as it stands.
TEST(Settings, OnlyTheSetupSectionCountsAndTheFirstKeyWins) {
    test::TempDir dir;
    dir.Write("config.ini",
              "[other]\nres_x=1024\n[Setup]\nres_x=1280\nres_x=640\nlang=en\nintro=2\n");
    const TSettings s = ReadSettings(dir.str() + "config.ini");
    EXPECT_EQ(s.ResX, 1280);
    EXPECT_EQ(s.Language, "en");
    EXPECT_EQ(s.Intro, 2);
}

// Keys l<n>_x, l<n>_y and l<n>_pic under [levelinfo] fill entry n of a 101-entry table. l101_x
// lies past the end and must be ignored, and levels with no keys stay at zero with an empty
// picture.
TEST(Settings, WorldMapTableReadsLevelsZeroToHundred) {
    test::TempDir dir;
    dir.Write("lvl/global.rdi",
              "[levelinfo]\nl0_x=300.5\nl0_y=200\nl0_pic=meadow\nl100_x=7\nl101_x=9\n");
    TLevelInfoEntry table[101];
    ReadLevelInfoTable(dir.str() + "lvl/global.rdi", table);
    EXPECT_FLOAT_EQ(table[0].X, 300.5f);
    EXPECT_FLOAT_EQ(table[0].Y, 200.0f);
    EXPECT_EQ(table[0].Pic, "meadow");
    EXPECT_FLOAT_EQ(table[1].X, 0.0f);
    EXPECT_EQ(table[1].Pic, "");
    EXPECT_FLOAT_EQ(table[100].X, 7.0f);
}

TEST(Settings, AutorunFirstLineIsALevelFromOneToHundredAndOne) {
    // Levels outside 1..101 are refused before anything subtracts one from
    // them (the smallest 32-bit number would overflow).
    struct Case {
        const char* text;
        std::optional<int32_t> level;
        const char* problem;   // start of the log line; nullptr: none
    } cases[] = {{"3\n", 3, nullptr},
                 {"3\r\nrest\n", 3, nullptr},
                 {"1", 1, nullptr},
                 {"101\n", 101, nullptr},
                 {"", std::nullopt, "autorun: first line is not a level number"},
                 {"three\n", std::nullopt, "autorun: first line is not a level number"},
                 {"\n2\n", std::nullopt, "autorun: first line is not a level number"},
                 {"0\n", std::nullopt, "autorun: level 0 is not between 1 and 101"},
                 {"102\n", std::nullopt, "autorun: level 102 is not between 1 and 101"},
                 {"-2147483648\n", std::nullopt,
                  "autorun: level -2147483648 is not between 1 and 101"},
                 {"4294967297\n", std::nullopt,
                  "autorun: level 4294967297 is not between 1 and 101"}};
    // rfind(prefix, 0) == 0 is a starts-with test, so the message may go on after the expected
    // words. "3\r\nrest" must drop the carriage return. "\n2\n" has an empty first line and is
    // refused. 4294967297 is reported with its own digits rather than a wrapped value.
    for (const auto& c : cases) {
        test::TempDir dir;
        dir.Write("autorun", c.text);
        const TAutorun autorun = ReadAutorun(dir.str() + "autorun");
        EXPECT_EQ(autorun.levelFromOne, c.level) << c.text;
        if (c.problem) {
            EXPECT_EQ(autorun.problem.rfind(c.problem, 0), 0u) << autorun.problem;
        } else {
            EXPECT_EQ(autorun.problem, "") << c.text;
        }
    }
    // A missing file gives no level and an empty problem, so a caller can tell no file from a bad
    // file.
    const TAutorun none = ReadAutorun("/nonexistent/autorun");
    EXPECT_FALSE(none.levelFromOne);
    EXPECT_EQ(none.problem, "") << "no file is no problem";
}

// Exact halves go to the even neighbour: 2.5→2, 3.5→4, -2.5→-2, 68.5→68; anything else rounds to
// the nearest, as 2.6→3.
TEST(IniNumbers, RoundingIsHalvesToEven) {
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(68.5), 68);
    EXPECT_EQ(RoundHalfEven(2.6), 3);
}

// Binary mode keeps '\r\n' so whole files can be compared byte for byte.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each case writes full_screen=0, compares the whole file, reads it back and checks that no
// config.ini.tmp is left beside it. In the first case, " Full_Screen = 1 " is the first [setup]
// entry, matched ignoring case and spaces, and it is rewritten as "full_screen=0".
TEST(WriteSetting, ChangesOneKeyAndKeepsEveryOtherLine) {
    const struct {
        const char* before;   // nullptr: no file
        const char* after;
    } cases[] = {
        // The first entry of [setup] is the one read and the one changed;
        // comments, other sections, unknown keys and a later duplicate stay.
        {"; mine\n[other]\nfull_screen=7\n[Setup]\nres_x=1024\n Full_Screen = 1 \nx=1\n"
         "full_screen=1\n",
         "; mine\n[other]\nfull_screen=7\n[Setup]\nres_x=1024\nfull_screen=0\nx=1\n"
         "full_screen=1\n"},
        // A missing key joins its section, after its last entry.
        {"[setup]\nres_x=800\n\n[keys]\njump=up\n",
         "[setup]\nres_x=800\nfull_screen=0\n\n[keys]\njump=up\n"},
        // Windows line ends stay Windows line ends.
        {"[setup]\r\nfull_screen=1\r\nlang=en\r\n", "[setup]\r\nfull_screen=0\r\nlang=en\r\n"},
        // No section, no file: made.
        {"[keys]\njump=up", "[keys]\njump=up\n\n[setup]\nfull_screen=0\n"},
        {nullptr, "[setup]\nfull_screen=0\n"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        if (c.before) dir.Write("config.ini", c.before);
        std::string problem;
        EXPECT_TRUE(WriteSetting(dir.str() + "config.ini", "full_screen", "0", problem)) << problem;
        EXPECT_EQ(ReadAll(dir.str() + "config.ini"), c.after) << (c.before ? c.before : "no file");
        EXPECT_EQ(ReadSettings(dir.str() + "config.ini").FullScreen, 0);
        EXPECT_FALSE(std::filesystem::exists(dir.str() + "config.ini.tmp"));
    }
}

// The four-argument form reads the first path and writes the result to the second, so the shipped
// defaults stay untouched.
TEST(WriteSetting, TheFirstChangeMakesThePlayersOwnFileFromTheShippedOne) {
    test::TempDir shipped, own;
    const std::string defaults = "[setup]\nres_x=1024\nfull_screen=1\n\n[keys]\njump=Up\n";
    shipped.Write("config.ini", defaults);
    std::string problem;
    ASSERT_TRUE(WriteSetting(shipped.str() + "config.ini", own.str() + "config.ini", "full_screen",
                             "0", problem))
        << problem;
    EXPECT_EQ(ReadAll(own.str() + "config.ini"),
              "[setup]\nres_x=1024\nfull_screen=0\n\n[keys]\njump=Up\n");
    EXPECT_EQ(ReadAll(shipped.str() + "config.ini"), defaults) << "the shipped file stays as it is";
}

// Three failure paths are checked. A link at config.ini.tmp must be replaced without writing to
// its target. A FIFO named config.ini must give false with "not changed" in the reason. A
// read-only folder must keep the old value 1.
TEST(WriteSetting, NeverWritesThroughALinkAndSaysWhyItFails) {
    test::TempDir dir, elsewhere;
    elsewhere.Write("victim", "keep\n");
    dir.Write("config.ini", "[setup]\nfull_screen=0\n");
    // A link where the temporary file goes is replaced, not followed.
    std::filesystem::create_symlink(elsewhere.str() + "victim", dir.str() + "config.ini.tmp");
    std::string problem;
    EXPECT_TRUE(WriteSetting(dir.str() + "config.ini", "full_screen", "1", problem)) << problem;
    EXPECT_EQ(ReadAll(elsewhere.str() + "victim"), "keep\n");
    EXPECT_EQ(ReadSettings(dir.str() + "config.ini").FullScreen, 1);

    // A config.ini that is there but cannot be read (here a pipe) is left
    // alone, not replaced by a file holding one key.
    test::TempDir piped;
    // A FIFO named config.ini exists but is not a regular file.
    ASSERT_EQ(::mkfifo((piped.str() + "config.ini").c_str(), 0600), 0);
    EXPECT_FALSE(WriteSetting(piped.str() + "config.ini", "full_screen", "1", problem));
    EXPECT_NE(problem.find("not changed"), std::string::npos) << problem;
    EXPECT_TRUE(std::filesystem::is_fifo(piped.str() + "config.ini"));

    // A folder that cannot be written: false with a reason, nothing lost.
    std::filesystem::permissions(dir.str(), std::filesystem::perms::owner_read |
                                                std::filesystem::perms::owner_exec);
    if (::access(dir.str().c_str(), W_OK) != 0) {   // root writes anyway
        EXPECT_FALSE(WriteSetting(dir.str() + "config.ini", "full_screen", "0", problem));
        EXPECT_NE(problem.find("config.ini"), std::string::npos) << problem;
        EXPECT_EQ(ReadSettings(dir.str() + "config.ini").FullScreen, 1);
    }
    // Owner rights are given back, since without write permission the folder's files could not be
    // deleted.
    std::filesystem::permissions(dir.str(), std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace grumlet
