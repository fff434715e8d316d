// Both programs read config.ini; a value the launcher saves must reach the
// game, so every case here must read the same through both readers.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "IniText.h"
#include "base/IniFile.h"

namespace {

// One table row: the config text, the section and key looked up, and the value both readers must
// return; what names the row in failure messages.
struct ValueCase {
    const char* what;
    std::string text;
    const char* section;
    const char* key;
    std::optional<std::string> value;  // nullopt: the key is not there
};

// Three hundred characters, so the two long-value rows check that a value this long comes back
// whole and that the line after it still parses as its own key.
const std::string kLongValue(300, 'x');

// Each row goes unchanged to both readers. Section and key names match regardless of case, and a
// repeated section continues rather than replaces. A ';' starts a comment only after a blank or
// tab, so "en;fr" and ";fr" right after '=' stay whole values. An unclosed header leaves the
// previous section in force, or no section at all.
const ValueCase kValueCases[] = {
    {"indented line is its own entry", "[setup]\nres_x=1280\n  res_y=1024\n", "setup", "res_y",
     "1024"},
    {"indented line leaves the one before alone", "[setup]\nres_x=1280\n\tres_y=1024\n", "setup",
     "res_x", "1280"},
    {"blanks inside brackets", "[ setup ]\nres_y=1024\n", "setup", "res_y", "1024"},
    {"colon is no separator", "[setup]\nres_y : 1024\n", "setup", "res_y", std::nullopt},
    {"colon stays in the value", "[setup]\nlang=a:b\n", "setup", "lang", "a:b"},
    {"second '=' stays in the value", "[setup]\nlang=a=b\n", "setup", "lang", "a=b"},
    {"blanks around key and value", "[setup]\n  res_x \t=  1024 \t\n", "setup", "res_x", "1024"},
    {"inline comment after a blank", "[setup]\nlang=en ; English\n", "setup", "lang", "en"},
    {"inline comment after a tab", "[setup]\nlang=en\t;English\n", "setup", "lang", "en"},
    {"';' inside a word", "[setup]\nlang=en;fr\n", "setup", "lang", "en;fr"},
    {"';' right after '='", "[setup]\nlang=;fr\n", "setup", "lang", ";fr"},
    {"only a comment", "[setup]\nlang= ; none\n", "setup", "lang", ""},
    {"empty value", "[setup]\nlang=\n", "setup", "lang", ""},
    {"comment after a header", "[setup] ; the game's\nlang=en\n", "setup", "lang", "en"},
    {"comment lines", "[setup]\n; lang=de\n  # lang=cz\nlang=fr\n", "setup", "lang", "fr"},
    {"Windows line ends", "[setup]\r\nlang=en\r\n", "setup", "lang", "en"},
    {"byte order mark", "\xEF\xBB\xBF[setup]\nlang=en\n", "setup", "lang", "en"},
    {"no line break at the end", "[setup]\nlang=en", "setup", "lang", "en"},
    {"letter case ignored, first key wins", "[SETUP]\nLang=en\nlang=fr\n", "setup", "LANG",
     "en"},
    {"a section continues where it appears again",
     "[setup]\nlang=en\n[other]\nres_x=1\n[Setup]\nres_x=1024\nlang=fr\n", "setup", "res_x",
     "1024"},
    {"first key wins across both parts",
     "[setup]\nlang=en\n[other]\nres_x=1\n[Setup]\nres_x=1024\nlang=fr\n", "setup", "lang", "en"},
    {"unclosed header keeps the section before", "[other]\n[setup\nlang=en\n", "other", "lang",
     "en"},
    {"unclosed header is no section", "[setup\nlang=en\n", "setup", "lang", std::nullopt},
    {"keys before any header", "lang=en\n[setup]\n", "setup", "lang", std::nullopt},
    {"key with inner blanks", "[setup]\nmy key = a b \n", "setup", "my key", "a b"},
    {"line without '=' is skipped", "[setup]\nres_x\nres_y=600\n", "setup", "res_y", "600"},
    {"no line length limit", "[setup]\nlang=" + kLongValue + "\nres_x=1\n", "setup", "lang",
     kLongValue},
    {"the line after a long one", "[setup]\nlang=" + kLongValue + "\nres_x=1\n", "setup", "res_x",
     "1"},
};

// Each reader is compared with the expected value rather than with the other, so a row where both
// agree on a wrong answer still fails; the message prefix tells which reader differs.
TEST(IniDialect, GameAndLauncherReadTheSameValues) {
    for (const ValueCase& c : kValueCases) {
        const auto game = grumlet::IniFile::FromString(c.text).Value(c.section, c.key);
        const auto launcher = launcher::IniText(c.text).Value(c.section, c.key);
        EXPECT_EQ(game, c.value) << "game: " << c.what;
        EXPECT_EQ(launcher, c.value) << "launcher: " << c.what;
    }
}

// Both readers accept '$' and '0x' hexadecimal with a sign before '$' but not after it.
// Hexadecimal wraps at 32 bits, so $FFFFFFFF reads as -1, while decimal 2147483648 gives no
// integer but still a decimal. Comma decimals, "nan" and doubled signs are rejected by both
// parsers.
TEST(IniDialect, GameAndLauncherParseTheSameNumbers) {
    const struct {
        const char* text;
        std::optional<int> integer;
        std::optional<double> decimal;
    } cases[] = {
        {"12", 12, 12.0},         {" 12 ", 12, 12.0},
        {"+7", 7, 7.0},           {"-3", -3, -3.0},
        {"$1F", 31, std::nullopt}, {"0x1f", 31, std::nullopt},
        {"-$10", -16, std::nullopt},
        {"$FFFFFFFF", -1, std::nullopt},   // hexadecimal is 32 bits wide
        {"2147483648", std::nullopt, 2147483648.0},
        {"1.5", std::nullopt, 1.5}, {"1,5", std::nullopt, std::nullopt},
        {"1e3", std::nullopt, 1000.0}, {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt}, {"nan", std::nullopt, std::nullopt},
        {"--5", std::nullopt, std::nullopt}, {"$-5", std::nullopt, std::nullopt},
        {"+-5", std::nullopt, std::nullopt},
    };
    // Integer and decimal results are checked independently: "1.5" is a decimal but no integer,
    // "$1F" an integer but no decimal, and nullopt stands for rejection.
    for (const auto& c : cases) {
        EXPECT_EQ(grumlet::ParseInteger(c.text), c.integer) << "game: " << c.text;
        EXPECT_EQ(launcher::ParseInteger(c.text), c.integer) << "launcher: " << c.text;
        EXPECT_EQ(grumlet::ParseDecimal(c.text), c.decimal) << "game: " << c.text;
        EXPECT_EQ(launcher::ParseDecimal(c.text), c.decimal) << "launcher: " << c.text;
    }
}

// Only the game's reader reports skipped lines, numbered from 1.
TEST(IniDialect, GameNamesTheLinesItSkips) {
    const auto ini = grumlet::IniFile::FromString(
        "; comment\n[setup]\nres_x : 1\n[broken\nres_y=2\n\n  \nlang\n");
    EXPECT_EQ(ini.IgnoredLines(), (std::vector<int>{3, 4, 8}));
}

}  // namespace
