// Hostile data: every file the game reads today, damaged in the ways disks,
// editors and mods damage them, in a private copy of the built game folder.
// Each case starts the game, enters level 0 and plays a few seconds with the
// hero running. Nothing may crash (the sanitizer build checks memory and
// undefined behaviour too), the game goes on - playing, or in the main menu
// when the level cannot be loaded - a log line names the problem, and nothing
// outside the game folder is read or written.
#include "GameCopy.h"

#include "levels/LevelFiles.h"
#include "progress/Profiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <stdexcept>
#include <random>
#include <regex>
#include <sstream>

using namespace robust_test;
using grumlet::TMainForm;
namespace State = grumlet::State;

namespace {

enum class Outcome { Plays, Menu, Either };

struct Case {
    std::string name;
    std::function<void(const GameCopy&)> damage;
    std::string logLine;   // part of a log line the case must produce; empty: none required
    Outcome outcome;
    // Extra checks on the running game (what must not have been loaded).
    std::function<void(const TMainForm&, const GameCopy&)> check;
    bool gl = false;   // drawn by the GL renderer (headless draws nothing)
    // Sounds are loaded only where the case is about them: decoding the
    // catalogue is most of the cost of a start.
    bool sounds = false;
    // What the game does instead of playing level 0, for files it reads elsewhere.
    std::function<void(TMainForm&)> play;
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

// --- Ways of damaging a file -------------------------------------------------

std::string Garbage(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xFF);
    return bytes;
}

// Every numeric value of an INI file replaced by `value`.
std::string EveryNumberAs(const std::string& ini, const std::string& value) {
    static const std::regex number(R"(^([^=;\[]+=)\s*[-+]?[0-9.]+\s*$)");
    std::istringstream in(ini);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::smatch m;
        // Put together by hand: a value starting with digits would read as a
        // group number after "$1".
        out << (std::regex_match(line, m, number) ? m[1].str() + value : line) << "\n";
    }
    return out.str();
}

// The value of one key replaced (the key is added to [section] when missing).
std::string WithKey(const std::string& ini, const std::string& key, const std::string& value) {
    const std::regex line("(^|\n)" + key + "=[^\n]*");
    std::smatch m;
    if (std::regex_search(ini, m, line))
        return m.prefix().str() + m[1].str() + key + "=" + value + m.suffix().str();
    const auto end = ini.find(']');
    return ini.substr(0, end + 1) + "\n" + key + "=" + value + ini.substr(end + 1);
}

using Damage = std::function<void(const GameCopy&)>;

const char* const kVictimText = "the player's own file\n";

Damage Truncated(const std::string& file) {
    return [file](const GameCopy& g) {
        const std::string bytes = g.Read(file);
        g.Replace(file, bytes.substr(0, bytes.size() / 2));
    };
}
Damage Empty(const std::string& file) {
    return [file](const GameCopy& g) { g.Replace(file, ""); };
}
Damage Scrambled(const std::string& file) {
    return [file](const GameCopy& g) {
        g.Replace(file, Garbage(g.Read(file).size(), static_cast<uint32_t>(file.size())));
    };
}
Damage Folder(const std::string& file) {
    return [file](const GameCopy& g) { g.ReplaceWithFolder(file); };
}
Damage Fixed(const std::string& file, const std::string& fixture) {
    return [file, fixture](const GameCopy& g) { g.Replace(file, Fixture(fixture)); };
}
Damage Numbers(const std::string& file, const std::string& value) {
    return [file, value](const GameCopy& g) { g.Replace(file, EveryNumberAs(g.Read(file), value)); };
}
// A pipe in place of the file: a reader that opened it would wait for ever.
Damage Pipe(const std::string& file) {
    return [file](const GameCopy& g) {
        g.Remove(file);
        if (::mkfifo(g.path(file).c_str(), 0644) != 0) throw std::runtime_error("no pipe " + file);
    };
}
// The file as a symbolic link to, or a second name of, a file outside the
// game folder that must not change.
Damage LinkedOutside(const std::string& file, bool symbolic) {
    return [file, symbolic](const GameCopy& g) {
        g.Remove(file);
        std::ofstream(g.outside() / "victim.txt") << kVictimText;
        if (symbolic)
            fs::create_symlink(g.outside() / "victim.txt", g.path(file));
        else
            fs::create_hard_link(g.outside() / "victim.txt", g.path(file));
    };
}
Damage Oversize(const std::string& file) {
    return [file](const GameCopy& g) { g.Replace(file, g.Read(file) + std::string(10 << 20, ';')); };
}
Damage Key(const std::string& file, const std::string& key, const std::string& value) {
    return [file, key, value](const GameCopy& g) { g.Replace(file, WithKey(g.Read(file), key, value)); };
}
// A key whose value names something outside the game folder: `relative` is
// climbed to from where the game looks, `absolute` names the file directly.
Damage OutsideKey(const std::string& file, const std::string& key, const std::string& relative) {
    return [file, key, relative](const GameCopy& g) {
        const std::string value =
            relative.empty() ? (g.outside() / "outside").string() : relative;
        g.Replace(file, WithKey(g.Read(file), key, value));
    };
}

// Case names become test names: letters and digits only.
std::string TestName(std::string name) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

const char* const kNumbers[][2] = {{"nan", "nan"},        {"inf", "inf"},
                                   {"minus_inf", "-inf"}, {"huge", "1e30"},
                                   {"minus_huge", "-1e30"}, {"int_max", "2147483647"},
                                   {"int_min", "-2147483648"}, {"too_long", "99999999999999999999"},
                                   {"negative", "-7"}};

// The log is a plain file of the game folder again, and what a link led to
// is as it was.
void LogIsOwnFile(const TMainForm&, const GameCopy& g) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(g.path("debug.log"))));
    EXPECT_EQ(fs::hard_link_count(g.path("debug.log")), 1u);
    EXPECT_NE(g.Read("debug.log").find("files: settings"), std::string::npos);   // its first line
    if (fs::exists(g.outside() / "victim.txt")) {
        EXPECT_EQ(GameCopy::ReadFile(g.outside() / "victim.txt"), kVictimText);
    }
}

// Whatever the spawn files said, every goodie and banner stands inside the
// level, and no enemy is anywhere but at a number.
void PlacesInsideTheLevel(const TMainForm& game, const GameCopy&) {
    if (!game.World) return;
    const grumlet::LevelWorld& w = *game.World;
    const float lo = std::min(w.LevelInfo.MinX, w.LevelInfo.MaxX) - grumlet::kPlaceMarginX;
    const float hi = std::max(w.LevelInfo.MinX, w.LevelInfo.MaxX) + grumlet::kPlaceMarginX;
    auto inside = [&](float x, float y) {
        return x >= lo && x <= hi && std::fabs(y) <= grumlet::kPlaceMaxHeight;
    };
    for (int i = 1; i <= grumlet::kEnemySlots; ++i) {
        const auto& e = w.Enemies->Slots[i];
        if (e.Active) {
            EXPECT_TRUE(std::isfinite(e.X) && std::isfinite(e.Y)) << "enemy " << i;
        }
    }
    for (int i = 1; i <= grumlet::kGoodieSlots; ++i) {
        const auto& g = w.Goodies->Items[i];
        if (g.Active) {
            EXPECT_TRUE(inside(g.X, g.Y)) << "goodie " << i << " at " << g.X << ", " << g.Y;
        }
    }
    for (int i = 1; i <= grumlet::kPopupSlots; ++i) {
        const auto& p = w.PopUp.Popups[i];
        if (p.Active) {
            EXPECT_TRUE(inside(p.X, p.Y)) << "banner " << i << " at " << p.X << ", " << p.Y;
        }
    }
}

void NoSoundFromOutside(const TMainForm& game, const GameCopy&) {
    ASSERT_TRUE(game.Run.SoundManager);
    for (const auto* sound : game.Run.SoundManager->SoundTable())
        EXPECT_EQ(sound->Path.find("outside"), std::string::npos) << sound->Path;
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    auto add = [&](std::string name, Damage d, std::string log, Outcome o,
                   std::function<void(const TMainForm&, const GameCopy&)> check = {}) {
        const bool sounds = name.find("sfx") != std::string::npos ||
                            name.find("sound") != std::string::npos ||
                            name.find("music") != std::string::npos ||
                            name.find("ambient") != std::string::npos ||
                            name.find("config") != std::string::npos;
        cases.push_back(
            {TestName(name), std::move(d), std::move(log), o, std::move(check), false, sounds, {}});
    };
    const std::string lvl = "lvl/level0/";

    // The inputs of the outside sanitizer run.
    add("repro_jpeg_huffman_overflow", Fixed(lvl + "sky.jpg", "sky_stb_dht_overflow.jpg"),
        "Huffman table announces", Outcome::Plays);
    add("repro_terrain_nan_origin", Fixed(lvl + "land.rdl", "land_nan_originX.rdl"),
        "land.rdl: bad origin", Outcome::Plays);
    add("repro_texture_list_names_folder", Fixed(lvl + "textures", "textures_dir_entry"),
        "gfx/fonts: not a picture file", Outcome::Plays);
    add("repro_dds_header_16384", Fixed(lvl + "detail_land.dds", "detail_land_16384_header_only.dds"),
        "16384 x 16384 is larger than 8192", Outcome::Plays);
    add("repro_jpeg_header_20000", Fixed(lvl + "sky.jpg", "sky_20000x20000_header_only.jpg"),
        "20000 x 20000 is larger than 8192", Outcome::Plays);
    add("repro_tree_tex_no_int_max", Fixed(lvl + "info.rdi", "info_tree_tex_no_intmax.rdi"),
        "drzewo_2147483647.dds", Outcome::Plays);

    // The profile: values no game writes are read in range, a file that is
    // no regular file is refused without waiting on it.
    const std::string profile = "profiles/profile0/profile.rdf";
    add("repro_profile_score_near_int_max", Fixed(profile, "profile_score_2147483642.rdf"),
        "score 2147483642 is out of range; read as 999999999", Outcome::Plays,
        [](const TMainForm& game, const GameCopy&) {
            EXPECT_LE(game.Progress.ProfileData.Score, grumlet::kMaxScore);
        });
    add("repro_profile_lives_0", Fixed(profile, "profile_lives_0.rdf"),
        "lives 0 is out of range; read as 1", Outcome::Plays);
    add("profile_fifo",
        [profile](const GameCopy& g) {
            g.Replace(profile, "");
            std::remove((g.dir() + profile).c_str());
            ASSERT_EQ(::mkfifo((g.dir() + profile).c_str(), 0644), 0);
        },
        "is not a regular file", Outcome::Plays,
        [profile](const TMainForm&, const GameCopy& g) {
            struct stat st {};
            EXPECT_EQ(::lstat((g.dir() + profile).c_str(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it is";
        });
    add("profile_folder", Folder(profile), "is not a regular file", Outcome::Plays);

    // Found by the picture fuzz target.
    add("jpeg_scan_with_undefined_table", Fixed(lvl + "sky.jpg", "jpeg_scan_undefined_table.jpg"),
        "Huffman table that was never defined", Outcome::Plays);

    // Level files.
    for (const char* f : {"merged.obj", "collision.obj"}) {
        add(std::string(f) + "_truncated", Truncated(lvl + f), "lvl/level0/" + std::string(f),
            Outcome::Menu);
        add(std::string(f) + "_empty", Empty(lvl + f), "lvl/level0/" + std::string(f), Outcome::Menu);
        add(std::string(f) + "_folder", Folder(lvl + f), "lvl/level0/" + std::string(f), Outcome::Menu);
        // Garbage of the right size is still a record image: counts are
        // clamped, every float is used as it is.
        add(std::string(f) + "_garbage", Scrambled(lvl + f), "", Outcome::Plays);
    }
    add("textures_missing", [lvl](const GameCopy& g) { g.Remove(lvl + "textures"); },
        "level file missing: lvl/level0/textures", Outcome::Menu);
    add("textures_folder", Folder(lvl + "textures"), "lvl/level0/textures", Outcome::Menu);
    add("textures_empty", Empty(lvl + "textures"), "", Outcome::Plays);
    add("textures_garbage", Scrambled(lvl + "textures"), "texture not", Outcome::Plays);
    add("textures_truncated", Truncated(lvl + "textures"), "", Outcome::Plays);
    add("land_truncated", Truncated(lvl + "land.rdl"), "land.rdl: wrong file size", Outcome::Plays);
    add("land_empty", Empty(lvl + "land.rdl"), "land.rdl: not a terrain file", Outcome::Plays);
    add("land_garbage", Scrambled(lvl + "land.rdl"), "land.rdl: not a terrain file", Outcome::Plays);
    add("land_folder", Folder(lvl + "land.rdl"), "land.rdl: not a terrain file", Outcome::Plays);
    add("land_nan_heights", [lvl](const GameCopy& g) {
            std::string bytes = g.Read(lvl + "land.rdl");
            const float nan = std::numeric_limits<float>::quiet_NaN();
            std::memcpy(&bytes[28 + 4 * 40], &nan, 4);
            g.Replace(lvl + "land.rdl", bytes);
        }, "land.rdl: height 40 is not a number", Outcome::Plays);
    add("land_infinite_cell", [lvl](const GameCopy& g) {
            std::string bytes = g.Read(lvl + "land.rdl");
            const float inf = std::numeric_limits<float>::infinity();
            std::memcpy(&bytes[20], &inf, 4);
            g.Replace(lvl + "land.rdl", bytes);
        }, "land.rdl: bad cell size", Outcome::Plays);
    add("land_huge_cell", [lvl](const GameCopy& g) {
            std::string bytes = g.Read(lvl + "land.rdl");
            const float huge = 3e38f;
            std::memcpy(&bytes[24], &huge, 4);
            g.Replace(lvl + "land.rdl", bytes);
        }, "land.rdl: bad cell size", Outcome::Plays);

    // Pictures of the level and of the whole game, in each format shipped.
    for (const std::string& f : {lvl + "sky.jpg", lvl + "tex.bmp", lvl + "detail_land.dds",
                                lvl + "water.dds", std::string("gfx/menu/mainmenu.jpg"),
                                std::string("gfx/fonts/font1.bmp"), std::string("gfx/sun.dds")}) {
        add(f + "_truncated", Truncated(f), "texture not loaded: ", Outcome::Plays);
        add(f + "_empty", Empty(f), "texture not loaded: ", Outcome::Plays);
        add(f + "_garbage", Scrambled(f), "texture not loaded: ", Outcome::Plays);
        add(f + "_folder", Folder(f), "not a picture file", Outcome::Plays);
    }
    // Texture sheets.
    for (const std::string f : {"gfx/fonts/font1.xml", "gfx/text/text1.xml"}) {
        add(f + "_truncated", Truncated(f), "", Outcome::Plays);
        add(f + "_garbage", Scrambled(f), "sheet not loaded: " + f, Outcome::Plays);
        add(f + "_folder", Folder(f), "sheet not loaded: " + f, Outcome::Plays);
    }
    add("sheet_numbers_not_finite", [](const GameCopy& g) {
            std::string xml = g.Read("gfx/fonts/scorefont.xml");
            xml = std::regex_replace(xml, std::regex(R"((advance|ox|oy|lineheight)="[^"]*")"),
                                     "$1=\"nan\"");
            xml = std::regex_replace(xml, std::regex(R"(( w| h| x| y)="[^"]*")"), "$1=\"-2147483648\"");
            g.Replace("gfx/fonts/scorefont.xml", xml);
        }, "", Outcome::Plays);

    // Sounds.
    for (const std::string f : {"sfx/music_level0.ogg", "sfx/jump.ogg"}) {
        add(f + "_truncated", Truncated(f), "", Outcome::Plays);
        add(f + "_empty", Empty(f), "Sound not loaded: ", Outcome::Plays);
        add(f + "_garbage", Scrambled(f), "Sound not loaded: ", Outcome::Plays);
        add(f + "_folder", Folder(f), "Sound not loaded: ", Outcome::Plays);
    }

    // INI-style files: every number replaced, and damaged as a whole.
    const struct {
        const char* file;
        const char* rejectLine;   // log line for a value that does not parse
        bool integers;            // has integer keys (a 20-digit number parses as a float only)
    } inis[] = {{"lvl/level0/info.rdi", "info.rdi: [main]", true},
                {"gfx/ratio.rdi", "gfx/ratio.rdi: [", false},
                {"sfx/sound.rdi", "sound.rdi: [", true},
                {"config.ini", "", true},
                {"lvl/global.rdi", "", false}};
    for (const auto& ini : inis) {
        for (const auto& n : kNumbers) {
            const std::string kind = n[0];
            const bool rejected = kind == "nan" || kind == "inf" || kind == "minus_inf" ||
                                  (kind == "too_long" && ini.integers);
            add(std::string(ini.file) + "_" + kind, Numbers(ini.file, n[1]),
                rejected ? ini.rejectLine : "", Outcome::Plays);
        }
        add(std::string(ini.file) + "_truncated", Truncated(ini.file), "", Outcome::Plays);
        add(std::string(ini.file) + "_garbage", Scrambled(ini.file), "", Outcome::Plays);
        add(std::string(ini.file) + "_folder", Folder(ini.file), "", Outcome::Plays);
    }
    add("config_ini_empty", Empty("config.ini"), "", Outcome::Plays);
    add("config_ini_missing", [](const GameCopy& g) { g.Remove("config.ini"); }, "", Outcome::Plays);
    add("config_ini_dangling_link", [](const GameCopy& g) {
            g.Remove("config.ini");
            fs::create_symlink(g.outside() / "no-such-file", g.path("config.ini"));
        }, "", Outcome::Plays);
    add("info_rdi_max_below_min", [lvl](const GameCopy& g) {
            g.Replace(lvl + "info.rdi",
                      WithKey(WithKey(g.Read(lvl + "info.rdi"), "min_x", "500"), "max_x", "-500"));
        }, "", Outcome::Plays);
    add("info_rdi_fog_inverted", [lvl](const GameCopy& g) {
            g.Replace(lvl + "info.rdi",
                      WithKey(WithKey(g.Read(lvl + "info.rdi"), "fog_start", "300"), "fog_end", "0"));
        }, "", Outcome::Plays);

    // Names that climb out of the game folder or name an absolute path.
    auto noSlotOne = [](const TMainForm& game, const GameCopy&) {
        EXPECT_EQ(game.Run.Globals->GetTex("ObjTex1"), 0);
    };
    add("texture_list_climbs_out", [lvl](const GameCopy& g) {
            g.Replace(lvl + "textures", "../../outside/outside.dds\n" + g.Read(lvl + "textures"));
        }, "texture outside the game folder, not loaded: gfx/../../outside/outside.dds",
        Outcome::Plays, noSlotOne);
    add("texture_list_absolute", [lvl](const GameCopy& g) {
            g.Replace(lvl + "textures",
                      (g.outside() / "outside.dds").string() + "\n" + g.Read(lvl + "textures"));
        }, "texture not found: ", Outcome::Plays, noSlotOne);
    add("texture_list_backslashes_climb", [lvl](const GameCopy& g) {
            g.Replace(lvl + "textures", "..\\..\\outside\\outside.dds\n" + g.Read(lvl + "textures"));
        }, "texture outside the game folder", Outcome::Plays, noSlotOne);
    add("texture_list_zero_byte", [lvl](const GameCopy& g) {
            static const char line[] = "blok1.dds\0/../../../outside/outside.dds\n";
            g.Replace(lvl + "textures", std::string(line, sizeof line - 1) + g.Read(lvl + "textures"));
        }, "texture outside the game folder", Outcome::Plays, noSlotOne);
    for (const char* key : {"music", "ambient"}) {
        add(std::string("info_rdi_") + key + "_climbs_out",
            OutsideKey(lvl + "info.rdi", key, "../../outside/outside"),
            "Sound file outside the game folder", Outcome::Plays, NoSoundFromOutside);
        add(std::string("info_rdi_") + key + "_absolute", OutsideKey(lvl + "info.rdi", key, ""),
            "Sound file not found: sfx\\/", Outcome::Plays, NoSoundFromOutside);
    }
    add("sound_rdi_name_climbs_out", OutsideKey("sfx/sound.rdi", "name", "../../outside/outside"),
        "Sound file outside the game folder", Outcome::Plays, NoSoundFromOutside);
    add("sound_rdi_name_absolute", OutsideKey("sfx/sound.rdi", "name", ""),
        "Sound file not found: sfx\\/", Outcome::Plays, NoSoundFromOutside);
    auto noLogo = [](const TMainForm& game, const GameCopy&) {
        EXPECT_EQ(game.Run.Globals->GetTex("gameLogo"), 0);
    };
    add("language_climbs_out", Key("config.ini", "lang", "x/../../../outside/x"),
        "texture path leaves the game folder: gfx/logo_x/../../../outside/x.dds", Outcome::Plays,
        noLogo);
    add("language_absolute", Key("config.ini", "lang", "/../outside/x"),
        "texture not found", Outcome::Plays, noLogo);
    add("language_with_slashes", Key("config.ini", "lang", "p/l"), "texture not found",
        Outcome::Plays, noLogo);
    add("language_very_long", Key("config.ini", "lang", std::string(5000, 'x')), "texture not found",
        Outcome::Plays, noLogo);

    // Names that are no plain file: nothing waits on a pipe, nothing is
    // written through a link, and the game says what it did.
    add("autorun_pipe", Pipe("autorun"), "autorun: is not a regular file", Outcome::Plays);
    add("autorun_folder", Folder("autorun"), "autorun: is not a regular file", Outcome::Plays);
    add("debug_log_pipe", Pipe("debug.log"), "debug.log was not a regular file", Outcome::Plays,
        LogIsOwnFile);
    add("debug_log_link_outside", LinkedOutside("debug.log", true),
        "debug.log was a symbolic link; it was removed and a new log started", Outcome::Plays,
        LogIsOwnFile);
    add("debug_log_dangling_link", [](const GameCopy& g) {
            fs::create_symlink(g.outside() / "no-such-file", g.path("debug.log"));
        }, "debug.log was a symbolic link", Outcome::Plays, LogIsOwnFile);
    add("debug_log_second_name_outside", LinkedOutside("debug.log", false),
        "debug.log was a second name of another file", Outcome::Plays, LogIsOwnFile);
    add("debug_log_folder", Folder("debug.log"), "debug.log is a folder; no log is written",
        Outcome::Plays);
    add("config_ini_pipe", Pipe("config.ini"), "config.ini is not a regular file, not read",
        Outcome::Plays);
    add("config_ini_oversize", Oversize("config.ini"), "config.ini is larger than 4194304 bytes",
        Outcome::Plays);

    // The spawn files of enemies, goodies and tutorial banners: every number
    // replaced (a place that is no number or lies outside the level is
    // refused and named), damaged as a whole, no file, too large.
    for (const std::string f : {"cpu.rdi", "goodies.rdi", "popup.rdi"}) {
        const std::string file = lvl + f;
        for (const auto& n : kNumbers) {
            const bool refused = std::string(n[0]) != "negative";
            add(file + "_" + n[0], Numbers(file, n[1]), refused ? f + ": [1] " : "", Outcome::Plays,
                PlacesInsideTheLevel);
        }
        add(file + "_garbage", Scrambled(file), "", Outcome::Plays, PlacesInsideTheLevel);
        add(file + "_truncated", Truncated(file), "", Outcome::Plays, PlacesInsideTheLevel);
        add(file + "_folder", Folder(file), file + " is not a regular file, not read", Outcome::Plays);
        add(file + "_pipe", Pipe(file), file + " is not a regular file, not read", Outcome::Plays);
        add(file + "_10MB", Oversize(file), file + " is larger than 4194304 bytes, not read",
            Outcome::Plays);
    }
    // A gift that is no number used to land at x 0, under the hero's start,
    // and end the level at once; one far away made it impossible to finish.
    add("goodies_rdi_gift_nan", Fixed(lvl + "goodies.rdi", "goodies_gift_nan.rdi"),
        "goodies.rdi: [1] x=nan is not a finite number, goodie not placed", Outcome::Plays,
        [](const TMainForm& game, const GameCopy&) {
            ASSERT_TRUE(game.World);
            EXPECT_FALSE(game.World->MissionComplete);
            EXPECT_EQ(game.World->GiftsLeft, 256);   // a level without gifts
        });
    add("goodies_rdi_gift_far_away", Fixed(lvl + "goodies.rdi", "goodies_gift_far_away.rdi"),
        "goodies.rdi: [1] x=1e+38 lies outside the level", Outcome::Plays,
        [](const TMainForm& game, const GameCopy&) {
            ASSERT_TRUE(game.World);
            EXPECT_EQ(game.World->GiftsLeft, 1);
        });
    add("cpu_rdi_coordinates_not_finite", Fixed(lvl + "cpu.rdi", "cpu_not_finite.rdi"),
        "cpu.rdi: [1] x=nan is not a finite number, enemy not placed", Outcome::Plays,
        [](const TMainForm& game, const GameCopy&) {
            ASSERT_TRUE(game.World);
            EXPECT_EQ(game.World->Enemies->ActiveCount(), 1);   // only [3] stands
        });

    // A splash script asking for a picture shown for ever, that no click may
    // end: the end of the campaign comes back to the menu after a minute.
    add("splash_end_shown_for_ever", [](const GameCopy& g) {
            const std::string script = "splash/end_pl.rds";
            g.Replace(script, WithKey(WithKey(g.Read(script), "showtime", "1e38"), "endbyclick", "0"));
        }, "splash/end_pl.rds: showtime=1e+38 is not between 0 and 60 seconds, 60 used",
        Outcome::Either);
    cases.back().play = [](TMainForm& game) {
        const int start = game.Run.Engine->TickCount();
        game.Run.Settings.Language = "pl";   // the script the row damaged, whatever the locale
        game.Run.GameState = State::EndSequence;
        bool done = false;
        game.AppIdle(done);   // plays the whole splash
        EXPECT_EQ(game.Run.GameState, State::MainMenu);
        // Fades of one and a half seconds around the minute, at the fixed frame time.
        EXPECT_NEAR(game.Run.Engine->TickCount() - start, 62500, 100);
    };

    // The GL renderer draws what the data places: the cases whose numbers
    // reach the drawing again on it.
    for (const char* name : {"merged_obj_garbage", "collision_obj_garbage", "repro_terrain_nan_origin",
                             "repro_jpeg_header_20000", "lvl_level0_info_rdi_huge",
                             "lvl_level0_info_rdi_minus_huge", "gfx_ratio_rdi_huge",
                             "sheet_numbers_not_finite", "land_huge_cell"}) {
        auto it = std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.name == name; });
        if (it == cases.end()) throw std::logic_error(std::string("no case ") + name);
        Case gl = *it;
        gl.name += "_gl";
        gl.gl = true;
        cases.push_back(gl);
    }
    return cases;
}

class HostileData : public ::testing::TestWithParam<Case> {};

TEST_P(HostileData, GameGoesOnAndSaysWhy) {
    const Case& c = GetParam();
    GameCopy copy;
    if (!copy.available()) GTEST_SKIP() << "no built game folder in $GRUMLET_DIST";
    if (!c.sounds) copy.Replace("config.ini", WithKey(WithKey(copy.Read("config.ini"), "vol_sfx", "0"),
                                                      "vol_music", "0"));
    c.damage(copy);
    const auto outsideBefore = copy.OutsideListing();
    {
        auto game = StartGame(copy, c.gl);
        // One main-menu frame first: the menu's pictures are read when it is shown.
        game->Run.GameState = State::MainMenu;
        bool done = false;
        game->AppIdle(done);
        if (c.play) {
            c.play(*game);
        } else if (c.outcome == Outcome::Menu) {
            // Back in the menu after the failed load, and the game goes on
            // from there (the menu screens then try the level again).
            EXPECT_EQ(PlayFirstLevel(*game, 5), State::MainMenu) << LogText(*game);
            EXPECT_FALSE(game->LevelLoaded());
            EXPECT_TRUE(LogHas(*game, "---------- Level :0 not loaded")) << LogText(*game);
        } else {
            PlayFirstLevel(*game, 90);
            if (c.outcome == Outcome::Plays) {
                EXPECT_EQ(game->Run.GameState, State::Playing) << LogText(*game);
            }
        }
        EXPECT_FALSE(game->Terminated());
        if (!c.logLine.empty()) {
            EXPECT_TRUE(LogHas(*game, c.logLine)) << c.logLine << "\n" << LogText(*game);
        }
        if (c.check) c.check(*game, copy);
        // The hero stays a number whatever the data said.
        if (game->World) {
            EXPECT_FALSE(std::isnan(game->World->Hero.PlayerX) || std::isnan(game->World->Hero.PlayerY));
        }
    }
    EXPECT_EQ(copy.OutsideListing(), outsideBefore) << "something was written outside the game folder";
}

INSTANTIATE_TEST_SUITE_P(Files, HostileData, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
