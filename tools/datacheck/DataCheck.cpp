/*
 * Checks a game data folder against what the game loads, and collects every fault it finds as one
 * line of text. Run visits the areas in a fixed order, and later steps depend on earlier ones.
 * Levels fills levels_, which Sheets uses to name the level titles. Each level's collision boxes
 * add to surfaces_, which EffectSounds uses to build footstep names. Sound only records names in
 * soundsWanted_, and EffectSounds, which runs last, checks those files. Find resolves each data
 * path without regard to case, and Problem drops repeated messages, so a file shared by several
 * levels is reported once.
 */
#include "DataCheck.h"

#include "engine/Image.h"
#include "base/LevelTypes.h"
#include "base/IniFile.h"

#include <tinyxml2.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace datacheck {
namespace fs = std::filesystem;
using grumlet::IniFile;

namespace {

// Returns a copy of the string with each byte lowered in the C locale, so that Find can compare
// file names without regard to case.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A relative path from data text must not leave the game folder.
bool StaysInside(const std::string& relative) {
    // Rejects empty paths and rooted paths, whether they start with a forward slash or a
    // backslash.
    if (relative.empty() || relative[0] == '/' || relative[0] == '\\') return false;
    // A second character of ':' means a drive-letter path such as C:x, which is rejected.
    if (relative.size() > 1 && relative[1] == ':') return false;
    std::string part;
    std::stringstream ss(relative);
    // The path is split only on '/', so callers must turn backslashes into slashes first;
    // otherwise a "..\\" segment would not be seen.
    while (std::getline(ss, part, '/'))
        if (part == "..") return false;
    return true;
}

// Turns backslashes into slashes so that data written with either separator resolves the same way
// in Find and StaysInside.
std::string Slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// Returns the whole file as bytes. A file that cannot be opened gives an empty vector, which the
// size checks in Level then report.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // Drops a trailing CR, so that files with CRLF line ends give the same slot names as files
        // with LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A plain function, so it can be handed to std::all_of over the terrain heights.
bool Finite(float v) { return std::isfinite(v); }

}  // namespace

DataCheck::DataCheck(Options options) : options_(std::move(options)) {
    // Adds a trailing slash so that the relative paths in Levels and Find can be joined to the
    // folder directly; an empty folder is left empty.
    if (!options_.gameDir.empty() && options_.gameDir.back() != '/') options_.gameDir += '/';
}

// Keeps the first occurrence of each exact text, in the order it was found, so the report order
// follows Run's order.
void DataCheck::Problem(const std::string& text) {
    // A shared picture missing for two levels is one problem.
    if (std::find(problems_.begin(), problems_.end(), text) == problems_.end()) problems_.push_back(text);
}

// Resolves a relative data path to a real file, one segment at a time. An exact name is tried
// first; if it is missing, the directory is searched for an entry whose lowered name matches. For
// example, "GFX/Sun.dds" finds gfx/sun.dds. Returns nothing if the path leaves the folder, if any
// segment has no match, or if the result is not a regular file.
std::optional<std::string> DataCheck::Find(const std::string& relativeRaw) const {
    const std::string relative = Slashes(relativeRaw);
    if (!StaysInside(relative)) return std::nullopt;
    fs::path current(options_.gameDir);
    std::stringstream ss(relative);
    std::string part;
    while (std::getline(ss, part, '/')) {
        // Empty segments (from "//") and "." segments leave the current directory unchanged.
        if (part.empty() || part == ".") continue;
        std::error_code ec;
        if (fs::exists(current / part, ec)) {
            current /= part;
            continue;
        }
        bool found = false;
        // A segment below a regular file cannot match anything, so only directories are searched.
        if (fs::is_directory(current, ec)) {
            for (const auto& entry : fs::directory_iterator(current, ec)) {
                if (Lower(entry.path().filename().string()) == Lower(part)) {
                    current = entry.path();
                    found = true;
                    break;
                }
            }
        }
        // When several entries differ only in case, the first one the iterator yields is used.
        if (!found) return std::nullopt;
    }
    std::error_code ec;
    // A path that names a directory is not a data file.
    if (!fs::is_regular_file(current, ec)) return std::nullopt;
    return current.string();
}

// With checkMedia off, nothing is done. Otherwise a picture counts as present only if Find
// resolves it and it decodes to a non-zero size. The loader's error text is appended to the
// problem, and why names the place that needs the picture.
void DataCheck::Picture(const std::string& relative, const std::string& why) {
    if (!options_.checkMedia) return;
    const auto path = Find(relative);
    if (!path) {
        Problem("missing picture " + relative + " (" + why + ")");
        return;
    }
    tv::Image image;
    std::string error;
    if (!tv::LoadImageFile(*path, image, error) || image.width <= 0 || image.height <= 0)
        Problem(relative + ": picture does not decode: " + error);
}

void DataCheck::Sound(const std::string& name, const std::string& why) {
    // An empty name means the data asks for no sound, which is allowed.
    if (name.empty()) return;
    // The name must be a bare file name inside sfx/: any separator, ".." or rooted form is
    // reported instead of recorded.
    if (!StaysInside("sfx/" + name + ".ogg") || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos) {
        Problem("sound name '" + name + "' (" + why + ") leaves the sfx folder");
        return;
    }
    // Only recorded here; existence and decoding are checked once per name in EffectSounds, after
    // every area has added its names.
    soundsWanted_.insert(name);
}

// Returns true only when the file exists, loads, and has no line that the game's own INI reader
// ignored. Only the first ignored line number is reported. When required is false, a missing file
// is silently false, which is how optional level files are treated.
bool DataCheck::IniSyntax(const std::string& relative, bool required) {
    const auto path = Find(relative);
    if (!path) {
        if (required) Problem("missing file " + relative);
        return false;
    }
    // The game's own reader: a line it would skip is a fault in the data.
    const IniFile ini(*path);
    if (!ini.loaded()) {
        Problem(relative + ": cannot be read");
        return false;
    }
    if (!ini.IgnoredLines().empty()) {
        Problem(relative + ":" + std::to_string(ini.IgnoredLines().front()) +
                ": not a valid INI line");
        return false;
    }
    return true;
}

// Returns problems_, which is empty when nothing was wrong. Problem keeps adding to the same
// vector, so calling Run twice would report again into it.
const std::vector<std::string>& DataCheck::Run() {
    std::error_code ec;
    // Without the folder, every later step would report every file as missing, so only this one
    // problem is returned.
    if (!fs::is_directory(options_.gameDir, ec)) {
        Problem("game folder " + options_.gameDir + " does not exist");
        return problems_;
    }
    // Levels must run before Sheets and EffectSounds, and EffectSounds must run last, because they
    // read levels_, surfaces_ and soundsWanted_, which are filled earlier.
    Config();
    BaseTextures();
    ActorPictures();
    Levels();
    Sheets();
    Splashes();
    SoundCatalogue();
    EffectSounds();
    return problems_;
}

void DataCheck::Config() {
    // Find cannot fail here, because IniSyntax just found the same file.
    if (IniSyntax("config.ini", true)) {
        const IniFile ini(*Find("config.ini"));
        if (!ini.HasSection("setup")) Problem("config.ini: no [setup] section");
        // Each of these keys must exist in [setup] and parse as a whole number; the next group
        // must parse as decimals.
        for (const char* key : {"gfx_detail", "full_screen", "res_x", "res_y", "debug", "mouse_sens", "intro",
                                "showfps", "log"}) {
            const auto v = ini.Value("setup", key);
            if (!v) Problem(std::string("config.ini: [setup] has no ") + key);
            else if (!grumlet::ParseInteger(*v)) Problem(std::string("config.ini: ") + key + " is not a whole number");
        }
        for (const char* key : {"gamma", "vol_sfx", "vol_music"}) {
            const auto v = ini.Value("setup", key);
            if (!v) Problem(std::string("config.ini: [setup] has no ") + key);
            else if (!grumlet::ParseDecimal(*v)) Problem(std::string("config.ini: ") + key + " is not a number");
        }
        // Without lang the player's locale chooses between Polish and English.
        const std::string lang = ini.ReadString("setup", "lang", "");
        // An empty lang is allowed; a set lang must equal one of the entries in languages_.
        if (!lang.empty() && std::find(languages_.begin(), languages_.end(), lang) == languages_.end())
            Problem("config.ini: lang '" + lang + "' is not one of the shipped languages");
    }
}

void DataCheck::BaseTextures() {
    const char* plain[] = {"gfx/menu/test.jpg", "gfx/menu/cd1.dds", "gfx/menu/cd2.dds", "gfx/velmora_onblack.dds",
                           "gfx/www.dds", "gfx/quorvologo.dds", "gfx/loga.dds", "gfx/fullhd.dds",
                           "gfx/menu/mainmenu.jpg", "gfx/menu/menubutton0.dds", "gfx/menu/menubutton1.dds",
                           "gfx/menu/btn_ok0.dds", "gfx/menu/btn_ok1.dds", "gfx/menu/btn_del0.dds",
                           "gfx/menu/btn_del1.dds", "gfx/menu/end_mission.dds", "gfx/menu/world.dds",
                           "gfx/menu/level_mark_empty.dds", "gfx/menu/level_mark_current.dds",
                           "gfx/menu/level_mark_full.dds", "gfx/sun.dds", "gfx/clouds.dds",
                           "gfx/cursor_arrow.dds", "gfx/hud/shield.dds", "gfx/hud/cubegreen.dds",
                           "gfx/hud/heart.dds", "gfx/hud/pos.dds"};
    for (const char* p : plain) Picture(p, "base textures");
    // For each language l, three pictures are needed: gfx/logo_l.dds, gfx/menu/game_over_l.dds and
    // gfx/menu/author_l.dds.
    for (const std::string& l : languages_) {
        Picture("gfx/logo_" + l + ".dds", "base textures");
        Picture("gfx/menu/game_over_" + l + ".dds", "base textures");
        Picture("gfx/menu/author_" + l + ".dds", "base textures");
    }
    // The hero frame numbers are not consecutive: 0 to 8, 20 to 22 and 40 to 43, each giving
    // gfx/player/grumletN.dds.
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 20, 21, 22, 40, 41, 42, 43})
        Picture("gfx/player/grumlet" + std::to_string(n) + ".dds", "hero frames");
}

void DataCheck::ActorPictures() {
    const std::pair<const char*, int> species[] = {{"greenbug", 3}, {"wiewiora", 2}, {"osa", 1}, {"mis", 5}, {"bobr", 3}};
    // Each species needs frames 0..last and 10..13. For example, {"osa", 1} asks for osa0, osa1
    // and osa10 to osa13 under gfx/enemy/.
    for (const auto& [name, last] : species) {
        for (int n = 0; n <= last; ++n) Picture("gfx/enemy/" + std::string(name) + std::to_string(n) + ".dds", "enemy frames");
        for (int n = 10; n <= 13; ++n) Picture("gfx/enemy/" + std::string(name) + std::to_string(n) + ".dds", "enemy frames");
    }
    Picture("gfx/kula.dds", "bullets");
    for (int k = 1; k <= 8; ++k) Picture("gfx/goodies/goodie" + std::to_string(k) + ".dds", "goodies");
    Picture("gfx/goodies/goodie1ref.dds", "goodies");
    for (const char* p : {"pBubble.dds", "snowpar.bmp", "snowpar2.bmp", "pFlare.dds", "pSmoke.dds", "p10.dds", "p100.dds"})
        Picture(std::string("gfx/particles/") + p, "particles");
}

void DataCheck::Sheets() {
    struct Sheet {
        std::string xml;
        std::vector<std::string> pictures;
        std::vector<std::string> parts;
        bool font;
    };
    std::vector<std::string> levelTitles;
    // One title part per level found. For levels 0, 1 and 2 this gives parts l0, l1 and l2.
    for (int n : levels_) levelTitles.push_back("l" + std::to_string(n));
    // The per-language pictures are added to elements 2, 3 and 4 below by index, so the order of
    // this list matters.
    std::vector<Sheet> sheets = {
        {"gfx/fonts/font1.xml", {"gfx/fonts/font1.bmp"}, {}, true},
        {"gfx/fonts/scorefont.xml", {"gfx/fonts/scorefont.dds"}, {}, true},
        {"gfx/text/m0_info.xml", {}, levelTitles, false},
        {"gfx/text/text1.xml", {}, {"m1", "m2", "m4", "m5", "m_nowagra", "m_anuluj", "m_usun", "ml_info", "m_wybierz"}, false},
        {"gfx/text/text2.xml", {}, {"pm0", "pm1", "pm2", "pm3"}, false},
    };
    for (const std::string& l : languages_) {
        sheets[2].pictures.push_back("gfx/text/m0_info_" + l + ".dds");
        sheets[3].pictures.push_back("gfx/text/text1_" + l + ".dds");
        sheets[4].pictures.push_back("gfx/text/text2_" + l + ".dds");
    }
    // When media is off, nothing is checked for sheets: neither their pictures nor their XML.
    if (!options_.checkMedia) return;   // sheets come with the pictures
    for (const Sheet& s : sheets) {
        // Sizes of the sheet's pictures, to check that the rectangles fit.
        std::vector<std::pair<std::string, std::pair<int, int>>> sizes;
        // Only pictures that decode are measured; a missing or broken picture is already reported
        // by Picture and adds no size.
        for (const auto& p : s.pictures) {
            Picture(p, "text sheet");
            if (!options_.checkMedia) continue;
            if (auto path = Find(p)) {
                tv::Image img;
                std::string err;
                if (tv::LoadImageFile(*path, img, err)) sizes.push_back({p, {img.width, img.height}});
            }
        }
        const auto path = Find(s.xml);
        if (!path) {
            Problem("missing sheet description " + s.xml);
            continue;
        }
        tinyxml2::XMLDocument doc;
        if (doc.LoadFile(path->c_str()) != tinyxml2::XML_SUCCESS) {
            Problem(s.xml + ": not valid XML: " + (doc.ErrorStr() ? doc.ErrorStr() : ""));
            continue;
        }
        // Every sheet must have a root <bitmapparts> element; its <part> and <glyph> children are
        // read, and any other tag is skipped.
        const auto* root = doc.FirstChildElement("bitmapparts");
        if (!root) {
            Problem(s.xml + ": no <bitmapparts> element");
            continue;
        }
        std::set<std::string> parts;
        std::set<int> glyphs;
        for (const auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const std::string tag = e->Name();
            if (tag != "part" && tag != "glyph") continue;
            int x = -1, y = -1, w = -1, h = -1;
            // QueryIntAttribute returns non-zero on failure, so a missing or non-integer
            // attribute, or any negative value, makes the element unusable.
            if (e->QueryIntAttribute("x", &x) || e->QueryIntAttribute("y", &y) || e->QueryIntAttribute("w", &w) ||
                e->QueryIntAttribute("h", &h) || x < 0 || y < 0 || w < 0 || h < 0) {
                Problem(s.xml + ": a <" + tag + "> without a valid x, y, w, h");
                continue;
            }
            // Each rectangle must fit inside every picture of the sheet. For example, x 100 and w
            // 30 on a 120-wide picture gives 130 > 120, which is a problem.
            for (const auto& [pic, size] : sizes)
                if (x + w > size.first || y + h > size.second)
                    Problem(s.xml + ": <" + tag + "> rectangle outside " + pic);
            // Parts without a name attribute still have their rectangle checked but cannot satisfy
            // a required part name.
            if (tag == "part") {
                if (const char* name = e->Attribute("name")) parts.insert(name);
            } else {
                int code = 0;
                if (e->QueryIntAttribute("code", &code) == tinyxml2::XML_SUCCESS) glyphs.insert(code);
            }
        }
        for (const auto& p : s.parts)
            if (!parts.count(p)) Problem(s.xml + ": no part named " + p);
        // A font sheet must have a glyph whose code attribute is each digit's character code, 48
        // to 57.
        if (s.font) {
            for (int c = '0'; c <= '9'; ++c)
                if (!glyphs.count(c)) Problem(s.xml + ": no glyph for '" + std::string(1, static_cast<char>(c)) + "'");
        }
    }
}

// Checks the splash descriptions intro2, intro3 and end for every language, for example
// splash/end_l.rds.
void DataCheck::Splashes() {
    for (const char* name : {"intro2", "intro3", "end"}) {
        for (const std::string& l : languages_) {
            const std::string rel = "splash/" + std::string(name) + "_" + l + ".rds";
            if (!IniSyntax(rel, true)) continue;
            const IniFile ini(*Find(rel));
            if (!ini.HasSection("splash")) {
                Problem(rel + ": no [splash] section");
                continue;
            }
            // The tex path is relative to the game folder, so it must stay inside before Picture
            // is asked to find it.
            const std::string tex = Slashes(ini.ReadString("splash", "tex", ""));
            if (tex.empty()) Problem(rel + ": no picture (tex)");
            else if (!StaysInside(tex)) Problem(rel + ": picture " + tex + " leaves the game folder");
            else Picture(tex, rel);
            // These keys are optional, but a value that is present must parse as a decimal.
            for (const char* key : {"bg_r", "bg_g", "bg_b", "fadeintime", "showtime", "fadeouttime"}) {
                const auto v = ini.Value("splash", key);
                if (v && !grumlet::ParseDecimal(*v)) Problem(rel + ": " + key + " is not a number");
            }
            // The sound key is optional; an empty value is skipped by Sound.
            Sound(ini.ReadString("splash", "sound", ""), rel);
        }
    }
}

// The catalogue names sounds in sections "1" to "100". Gaps are allowed, but at least one section
// must exist.
void DataCheck::SoundCatalogue() {
    if (!options_.checkMedia) return;   // the catalogue comes with the sounds
    if (!IniSyntax("sfx/sound.rdi", true)) return;
    const IniFile ini(*Find("sfx/sound.rdi"));
    int count = 0;
    for (int n = 1; n <= 100; ++n) {
        const std::string sec = std::to_string(n);
        if (!ini.HasSection(sec)) continue;
        ++count;
        const std::string name = ini.ReadString(sec, "name", "");
        if (name.empty()) Problem("sfx/sound.rdi: [" + sec + "] has no name");
        Sound(name, "sfx/sound.rdi");
        if (auto v = ini.Value(sec, "vol"); v && !grumlet::ParseDecimal(*v))
            Problem("sfx/sound.rdi: [" + sec + "] vol is not a number");
    }
    if (count == 0) Problem("sfx/sound.rdi: no sounds listed");
}

// Adds the sound names the game plays itself, then the footstep sounds, then checks that every
// recorded sound decodes.
void DataCheck::EffectSounds() {
    for (const char* s : {"jump", "jump_high", "hurt", "Bonus", "shoot", "empty", "kill", "ai_hit", "pickup",
                          "pickup_ammo", "pickup_shield", "gift", "keys", "door_open", "lift", "popup",
                          "menu_ontop", "menu_enter", "game_over", "end_mission", "fs_bird", "intro", "music_menu",
                          "splash_music", "end_music"})
        Sound(s, "played by the game");
    // Footstep sounds are needed for surfaces 0 to 5 and 10, plus every surface value seen in any
    // level's collision boxes. For example, surface 7 adds fs1_7 and fs2_7.
    std::set<int> surfaces = {0, 1, 2, 3, 4, 5, 10};
    surfaces.insert(surfaces_.begin(), surfaces_.end());
    for (int s : surfaces) {
        Sound("fs1_" + std::to_string(s), "footsteps");
        Sound("fs2_" + std::to_string(s), "footsteps");
    }
    if (!options_.checkMedia) return;
    // soundsWanted_ is a set, so a sound named by several levels is opened only once.
    for (const std::string& name : soundsWanted_) {
        const std::string rel = "sfx/" + name + ".ogg";
        const auto path = Find(rel);
        if (!path) {
            Problem("missing sound " + rel);
            continue;
        }
        OggVorbis_File vf;
        // ov_fopen returns 0 on success; on failure the file is not an Ogg Vorbis stream the
        // library accepts.
        if (ov_fopen(path->c_str(), &vf) != 0) {
            Problem(rel + ": not an Ogg Vorbis file");
            continue;
        }
        char buffer[16384];
        long total = 0;
        int section = 0;
        for (;;) {
            // The whole stream is decoded as 16-bit signed little-endian samples; only the byte
            // total is kept, to prove the audio is readable and non-empty.
            const long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
            if (got < 0) {
                Problem(rel + ": damaged Ogg Vorbis stream");
                // Setting -1 stops a damaged file from also being reported as having no sound
                // below.
                total = -1;
                break;
            }
            if (got == 0) break;
            total += got;
        }
        // A total of 0 means the stream decoded to no samples at all.
        if (total == 0) Problem(rel + ": no sound in the file");
        ov_clear(&vf);
    }
}

// Level folders are found by counting up from lvl/level0 and stopping at the first missing number,
// so with level0, level1 and level3, only 0 and 1 are checked.
void DataCheck::Levels() {
    for (int n = 0;; ++n) {
        std::error_code ec;
        if (!fs::is_directory(fs::path(options_.gameDir) / "lvl" / ("level" + std::to_string(n)), ec)) break;
        levels_.push_back(n);
    }
    if (levels_.size() < 2) Problem("lvl/: the world map shows levels 0 and 1, found " + std::to_string(levels_.size()));
    if (IniSyntax("lvl/global.rdi", true)) {
        const IniFile ini(*Find("lvl/global.rdi"));
        for (int n : levels_) {
            for (const char* axis : {"_x", "_y"}) {
                const std::string key = "l" + std::to_string(n) + axis;
                const auto v = ini.Value("levelinfo", key);
                const auto d = v ? grumlet::ParseDecimal(*v) : std::nullopt;
                // Map coordinates from global.rdi must lie within 0..1024 for the _x key and
                // 0..512 for the _y key; axis[1] tells which key it is.
                const double limit = axis[1] == 'x' ? 1024 : 512;
                if (!d) Problem("lvl/global.rdi: " + key + " missing or not a number");
                else if (*d < 0 || *d > limit) Problem("lvl/global.rdi: " + key + " is off the 1024 x 512 map");
            }
        }
    }
    // Each level adds to surfaces_ and soundsWanted_ for the later steps in Run.
    for (int n : levels_) Level(n);
}

// Checks one level folder: info.rdi, textures, collision.obj, merged.obj, land.rdl, cpu.rdi,
// goodies.rdi and popup.rdi. The files check one another: min_x and max_x bound positions, texture
// slots back object slots, collision boxes back doors and lifts, and keys must cover doors.
void DataCheck::Level(int n) {
    const std::string dir = "lvl/level" + std::to_string(n) + "/";
    const auto where = [&](const std::string& file) { return dir + file; };

    // info.rdi
    IniFile info;
    // If info.rdi is missing or faulty, info stays empty: its Value calls give nothing and its
    // Read calls give the defaults below, so the later checks still run.
    if (IniSyntax(where("info.rdi"), true)) info = IniFile(*Find(where("info.rdi")));
    const char* numbers[] = {"water_height", "start_x", "start_y", "min_x", "max_x", "fog_r", "fog_g",
                             "fog_b", "fog_start", "fog_end"};
    for (const char* key : numbers)
        if (auto v = info.Value("main", key); v && !grumlet::ParseDecimal(*v))
            Problem(where("info.rdi") + ": " + key + " is not a number");
    for (const char* key : {"water_enabled", "tree_tex_no", "grass_tex_no", "other_tex_no", "startac", "move_sky", "snowing"})
        if (auto v = info.Value("main", key); v && !grumlet::ParseInteger(*v))
            Problem(where("info.rdi") + ": " + key + " is not a whole number");
    // Defaults are 0 for min_x and 1024 for max_x; these bounds also drive the terrain span, enemy
    // position, goodie position and last-gift checks.
    const float minX = info.ReadFloat("main", "min_x", 0), maxX = info.ReadFloat("main", "max_x", 1024);
    const float startX = info.ReadFloat("main", "start_x", 0);
    if (!(minX < maxX)) Problem(where("info.rdi") + ": min_x is not below max_x");
    if (startX < minX || startX > maxX) Problem(where("info.rdi") + ": start_x outside min_x..max_x");
    // Only the low byte of water_enabled decides whether water.dds is needed; 256, for example,
    // counts as off.
    const bool water = (info.ReadInteger("main", "water_enabled", 0) & 0xFF) != 0;
    Sound(info.ReadString("main", "music", "music_level0"), where("info.rdi"));
    Sound(info.ReadString("main", "ambient", "ambient1"), where("info.rdi"));
    // Each number starts a run of three consecutive pictures. For example, a tree_tex_no of 4 asks
    // for drzewo_4, drzewo_5 and drzewo_6.
    const int tree = info.ReadInteger("main", "tree_tex_no", 1), grass = info.ReadInteger("main", "grass_tex_no", 1),
              other = info.ReadInteger("main", "other_tex_no", 1);
    for (int k = 0; k < 3; ++k) {
        Picture("gfx/drzewo_" + std::to_string(tree + k) + ".dds", where("info.rdi") + " tree_tex_no");
        Picture("gfx/trawa_" + std::to_string(grass + k) + ".dds", where("info.rdi") + " grass_tex_no");
        Picture("gfx/other_" + std::to_string(other + k) + ".dds", where("info.rdi") + " other_tex_no");
    }
    Picture("gfx/drzwi_o.dds", "open door");
    Picture(where("tex.bmp"), "terrain colour");
    Picture(where("detail_land.dds"), "terrain detail");
    Picture(where("sky.jpg"), "sky");
    if (water) Picture(where("water.dds"), "water_enabled");

    // textures and gfx/ratio.rdi
    std::vector<std::string> slots;
    // The textures file has one line per slot, with slot = line index + 1. A "+" marks an empty
    // slot.
    if (const auto path = Find(where("textures"))) {
        slots = ReadLines(*path);
        if (slots.size() > 255) Problem(where("textures") + ": more than 255 lines");
        IniFile ratio;
        // The ratio file is required only when media is checked; without it, the per-slot ratio
        // checks are skipped.
        const bool haveRatio = IniSyntax("gfx/ratio.rdi", options_.checkMedia);
        if (haveRatio) ratio = IniFile(*Find("gfx/ratio.rdi"));
        for (size_t i = 0; i < slots.size(); ++i) {
            const int slot = static_cast<int>(i + 1);
            const std::string& line = slots[i];
            // These slot numbers are filled by the game itself, so the data must leave them as
            // "+". The same set is accepted without a picture in merged.obj.
            const bool reserved = (slot >= 151 && slot <= 153) || (slot >= 161 && slot <= 163) ||
                                  (slot >= 171 && slot <= 173) || slot == 210;
            if (line == "+") continue;
            if (reserved) Problem(where("textures") + ":" + std::to_string(slot) + ": slot is filled by the game, must be +");
            // A slot line is a path under gfx/, so it must be non-empty and stay inside the
            // folder.
            if (line.empty() || !StaysInside(Slashes(line))) {
                Problem(where("textures") + ":" + std::to_string(slot) + ": '" + line + "' is not a picture inside gfx/");
                continue;
            }
            Picture("gfx/" + Slashes(line), where("textures") + " slot " + std::to_string(slot));
            // The raw slot line, not the slashed one, is the section name looked up in ratio.rdi.
            if (haveRatio) {
                if (!ratio.HasSection(line)) Problem("gfx/ratio.rdi: no section [" + line + "] for " + where("textures"));
                for (const char* k : {"x", "y"})
                    if (auto v = ratio.Value(line, k); v && !(grumlet::ParseDecimal(*v) && *grumlet::ParseDecimal(*v) > 0))
                        Problem("gfx/ratio.rdi: [" + line + "] " + k + " is not a positive number");
            }
        }
    } else {
        Problem("missing file " + where("textures"));
    }

    // collision.obj
    std::vector<grumlet::TCollisionBox> boxes;
    // collision.obj must have exactly kCollisionObjSize bytes. Boxes are used from index 1; record
    // 0 is copied but never checked.
    if (const auto path = Find(where("collision.obj"))) {
        const auto bytes = ReadAll(*path);
        if (bytes.size() != grumlet::kCollisionObjSize) {
            Problem(where("collision.obj") + ": " + std::to_string(bytes.size()) + " bytes, expected " +
                    std::to_string(grumlet::kCollisionObjSize));
        } else {
            int16_t count = 0;
            // The 16-bit box count is read from the two bytes right after the first record.
            std::memcpy(&count, bytes.data() + sizeof(grumlet::TCollisionBox), 2);
            if (count < 0 || count > grumlet::kMaxCollisionBoxes) {
                Problem(where("collision.obj") + ": box count " + std::to_string(count) + " out of 0..1000");
            } else {
                // Copies records 0..count so that boxes[i] matches the 1-based box numbers used by
                // the later door and lift lookups.
                boxes.resize(static_cast<size_t>(count) + 1);
                std::memcpy(boxes.data(), bytes.data(), boxes.size() * sizeof(grumlet::TCollisionBox));
                for (int i = 1; i <= count; ++i) {
                    const auto& b = boxes[i];
                    const std::string at = where("collision.obj") + ": box " + std::to_string(i);
                    // Only the first failing rule is reported for a box. For example, Y -5, Height
                    // 4 and Thickness 0 give a top of -1, which cannot be stood on.
                    if (!Finite(b.X) || !Finite(b.Y) || !Finite(b.Height) || !Finite(b.Left) || !Finite(b.Right) ||
                        !Finite(b.Thickness))
                        Problem(at + " has a value that is not a number");
                    else if (b.Left < 0 || b.Right < 0 || b.Height - b.Thickness <= 0)
                        Problem(at + " has no extent (left, right or height - thickness)");
                    else if (b.Y + b.Height - b.Thickness <= 0)
                        Problem(at + " has its top at or below 0, where it can never be stood on");
                    // The surface is recorded even for a box with a problem, so its footstep
                    // sounds are still checked.
                    surfaces_.insert(b.Surface);
                }
            }
        }
    } else {
        Problem("missing file " + where("collision.obj"));
    }

    // merged.obj
    std::map<int, int> doorsByKind;
    // merged.obj has a fixed size, and objects are numbered from 1 as in collision.obj.
    if (const auto path = Find(where("merged.obj"))) {
        const auto bytes = ReadAll(*path);
        if (bytes.size() != grumlet::kMergedObjSize) {
            Problem(where("merged.obj") + ": " + std::to_string(bytes.size()) + " bytes, expected " +
                    std::to_string(grumlet::kMergedObjSize));
        } else {
            int16_t count = 0;
            std::memcpy(&count, bytes.data() + sizeof(grumlet::TLevelObject), 2);
            if (count < 0 || count > grumlet::kMaxLevelObjects) {
                Problem(where("merged.obj") + ": object count " + std::to_string(count) + " out of 0..20000");
                // With a bad count, only record 0 is copied and the object loop and layer checks
                // are skipped, while the size limits below still run.
                count = 0;
            }
            std::vector<grumlet::TLevelObject> objs(static_cast<size_t>(count) + 1);
            std::memcpy(objs.data(), bytes.data(), objs.size() * sizeof(grumlet::TLevelObject));
            bool hero = false, clouds = false, bandMid = false, bandFar = false;
            int lifts = 0;
            for (int i = 1; i <= count; ++i) {
                const auto& o = objs[i];
                const std::string at = where("merged.obj") + ": object " + std::to_string(i) + " (" +
                                       grumlet::ObjectName(o) + ")";
                // zp is the previous record's Z; for object 1 this is record 0.
                const float z = o.Z, zp = objs[i - 1].Z;
                if (!Finite(o.X) || !Finite(o.Y) || !Finite(o.Z) || !Finite(o.Scale) || !Finite(o.RotX) ||
                    !Finite(o.RotY) || !Finite(o.RotZ)) {
                    Problem(at + " has a value that is not a number");
                    continue;
                }
                // Objects must be listed in order of Z that never decreases.
                if (i > 1 && z < zp) Problem(at + " is out of depth order (Z " + std::to_string(z) + " < " + std::to_string(zp) + ")");
                // A layer counts as present when some neighbouring pair straddles it. For example,
                // a previous Z of 24.6 and a current Z of 24.9 satisfy the hero test.
                if (z > 24.7f && zp < 24.9f) hero = true;
                if (z > 29.9f && zp < 30.1f) clouds = true;
                if (z >= 24.85f && zp <= 24.95f) bandMid = true;
                if (z >= 25.05f && zp <= 25.15f) bandFar = true;
                if (o.Scale <= 0) Problem(at + " has no size");
                const int slot = o.Slot;
                const bool fixed = (slot >= 151 && slot <= 153) || (slot >= 161 && slot <= 163) ||
                                   (slot >= 171 && slot <= 173) || slot == 210;
                // A slot outside the textures list, or one marked "+", has no picture. If the
                // textures file is missing, slots is empty and every non-fixed slot is reported.
                if (!fixed && (slot < 1 || slot > static_cast<int>(slots.size()) || slots[slot - 1] == "+"))
                    Problem(at + " uses slot " + std::to_string(slot) + ", which lists no picture");
                // Kinds 10, 11 and 12 are doors; they are counted per kind for the key balance at
                // the end of the level.
                if (o.Kind >= 10 && o.Kind <= 12) {
                    ++doorsByKind[o.Kind];
                    // The door's box must match X and Y exactly, as floats; record 0 is skipped
                    // when there are boxes.
                    const bool matched = std::any_of(boxes.begin() + (boxes.empty() ? 0 : 1), boxes.end(),
                                                     [&](const auto& b) { return b.X == o.X && b.Y == o.Y; });
                    if (!matched) Problem(at + " is a door without a box of exactly its X and Y");
                }
                // Kinds above 100 are lifts; each one is paired with the first box of exactly
                // equal X.
                if (o.Kind > 100) {
                    ++lifts;
                    const grumlet::TCollisionBox* box = nullptr;
                    for (size_t j = 1; j < boxes.size(); ++j)
                        if (boxes[j].X == o.X) {
                            box = &boxes[j];
                            break;
                        }
                    // The tolerance test needs Height = 2 × Thickness. For example, Thickness 2
                    // and Height 4 put the top, Y + 4 - 2, at Y + 2, the same as Y + Thickness.
                    if (!box) Problem(at + " is a lift without a box of exactly its X");
                    else if (std::fabs(box->Height - 2 * box->Thickness) > 1e-4f)
                        Problem(at + ": its box's top (Y + Height - Thickness) is not the riding surface (Y + Thickness)");
                }
            }
            // An empty object list skips the layer checks.
            if (count > 0) {
                if (!hero) Problem(where("merged.obj") + ": no neighbouring objects straddle the hero layer (Z 24.8)");
                if (!clouds) Problem(where("merged.obj") + ": no neighbouring objects straddle the cloud layer (Z 30)");
                if (!bandMid) Problem(where("merged.obj") + ": no neighbouring objects straddle the particle band 24.85..24.95");
                if (!bandFar) Problem(where("merged.obj") + ": no neighbouring objects straddle the particle band 25.05..25.15");
            }
            for (const auto& [kind, c] : doorsByKind)
                if (c > grumlet::kMaxDoorsPerColour) Problem(where("merged.obj") + ": more than 11 doors of one colour");
            if (lifts > grumlet::kMaxLifts) Problem(where("merged.obj") + ": more than 100 lifts");
        }
    } else {
        Problem("missing file " + where("merged.obj"));
    }

    // land.rdl
    if (const auto path = Find(where("land.rdl"))) {
        const auto bytes = ReadAll(*path);
        uint32_t cols = 0, rows = 0;
        float ox = 0, oz = 0, cx = 0, cz = 0;
        if (bytes.size() >= 28) {
            std::memcpy(&cols, bytes.data() + 4, 4);
            std::memcpy(&rows, bytes.data() + 8, 4);
            std::memcpy(&ox, bytes.data() + 12, 4);
            std::memcpy(&oz, bytes.data() + 16, 4);
            std::memcpy(&cx, bytes.data() + 20, 4);
            std::memcpy(&cz, bytes.data() + 24, 4);
        }
        // The 28-byte header holds the magic, the column and row counts, the origin in x and z,
        // and the cell sizes, each 4 bytes; the heights follow as cols × rows floats.
        if (bytes.size() < 28 || std::memcmp(bytes.data(), "RDL1", 4) != 0) {
            Problem(where("land.rdl") + ": not a terrain file (magic RDL1)");
        } else if (cols < 2 || rows < 2 || !(cx > 0) || !(cz > 0) ||
                   bytes.size() != 28 + 4ull * cols * rows) {
            // The expected length is computed in 64 bits, so large counts in the header cannot
            // wrap the product.
            Problem(where("land.rdl") + ": bad grid size or length");
        } else {
            std::vector<float> h(static_cast<size_t>(cols) * rows);
            std::memcpy(h.data(), bytes.data() + 28, h.size() * 4);
            if (!std::all_of(h.begin(), h.end(), Finite)) Problem(where("land.rdl") + ": a height is not a number");
            // The grid spans x from ox to ox + cx × (cols - 1). For example, ox -50, cx 400 and
            // cols 2 give -50..350, which covers 0 - 20..200 + 20.
            if (ox > minX - 20 || ox + cx * (cols - 1) < maxX + 20)
                Problem(where("land.rdl") + ": the terrain does not span min_x - 20 .. max_x + 20");
            // In depth, the grid must cover z from 0 to 110.
            if (oz > 0 || oz + cz * (rows - 1) < 110) Problem(where("land.rdl") + ": the terrain does not span z 0 .. 110");
        }
    } else {
        Problem("missing file " + where("land.rdl"));
    }

    // cpu.rdi
    std::map<int, int> keysDropped;
    // cpu.rdi is optional; if present, sections "1" to "100" are scanned and gaps are allowed.
    if (IniSyntax(where("cpu.rdi"), false)) {
        const IniFile ini(*Find(where("cpu.rdi")));
        for (int s = 1; s <= 100; ++s) {
            const std::string sec = std::to_string(s);
            if (!ini.HasSection(sec)) continue;
            const std::string at = where("cpu.rdi") + ": [" + sec + "]";
            for (const char* k : {"x", "y"})
                if (auto v = ini.Value(sec, k); v && !grumlet::ParseDecimal(*v)) Problem(at + " " + k + " is not a number");
            for (const char* k : {"d", "t", "v", "g"})
                if (auto v = ini.Value(sec, k); v && !grumlet::ParseInteger(*v)) Problem(at + " " + k + " is not a whole number");
            // Missing keys take these defaults: t 1, v 0, g 0, d -1, x 0. A default never causes a
            // problem by itself.
            const int t = ini.ReadInteger(sec, "t", 1), v = ini.ReadInteger(sec, "v", 0), g = ini.ReadInteger(sec, "g", 0);
            const int d = ini.ReadInteger(sec, "d", -1);
            const float x = ini.ReadFloat(sec, "x", 0);
            if (t < 1 || t > 5) Problem(at + " species t=" + std::to_string(t) + " is not 1..5");
            if (g < 0 || g > 8) Problem(at + " drops goodie kind " + std::to_string(g));
            if (d < -1 || d > 1) Problem(at + " direction d=" + std::to_string(d) + " is not -1, 0 or 1");
            if (v < 0) Problem(at + " negative patrol range");
            if (t == 3 && v == 0) Problem(at + " a wasp without a patrol range flies off for ever");
            if (x < minX || x > maxX) Problem(at + " stands outside min_x..max_x");
            // Enemies dropping goodie kinds 5 to 7 count as keys, added to those lying in
            // goodies.rdi.
            if (g >= 5 && g <= 7) ++keysDropped[g];
        }
    }

    // goodies.rdi
    int gifts = 0;
    // The count starts from the keys that enemies drop, then adds the keys lying in goodies.rdi.
    std::map<int, int> keys = keysDropped;
    // Starts far below any coordinate so that the first gift's x always replaces it.
    float lastGift = -1e9f;
    if (IniSyntax(where("goodies.rdi"), false)) {
        const IniFile ini(*Find(where("goodies.rdi")));
        int count = 0;
        for (int s = 1; s <= 200; ++s) {
            const std::string sec = std::to_string(s);
            if (!ini.HasSection(sec)) continue;
            ++count;
            const std::string at = where("goodies.rdi") + ": [" + sec + "]";
            for (const char* k : {"x", "y"})
                if (auto v = ini.Value(sec, k); v && !grumlet::ParseDecimal(*v)) Problem(at + " " + k + " is not a number");
            const int t = ini.ReadInteger(sec, "t", 1);
            const float x = ini.ReadFloat(sec, "x", 0);
            if (t < 1 || t > 8) Problem(at + " kind t=" + std::to_string(t) + " is not 1..8");
            // Kinds 2 and 8 are gifts; the one with the highest x is kept for the level-end check.
            if (t == 2 || t == 8) {
                ++gifts;
                lastGift = std::max(lastGift, x);
            }
            if (t >= 5 && t <= 7) ++keys[t];
            if (x < minX || x > maxX) Problem(at + " lies outside min_x..max_x");
        }
        // A goodies.rdi with no numbered sections is a problem; a missing file is reported through
        // the gift check instead.
        if (count == 0) Problem(where("goodies.rdi") + ": no goodies");
    }
    // The last gift must lie within 40 of max_x. For example, with max_x 1024, the furthest gift
    // needs x ≥ 984.
    if (gifts == 0) Problem(dir + ": no gifts, so the level can never be finished");
    else if (lastGift < maxX - 40) Problem(dir + ": the last gift lies far before the end of the level");
    // Door kind k needs keys of goodie kind k - 5, so red 10, green 11 and yellow 12 need keys 5,
    // 6 and 7.
    const std::pair<int, const char*> doorKeys[] = {{10, "red"}, {11, "green"}, {12, "yellow"}};
    for (const auto& [kind, colour] : doorKeys) {
        const int needed = doorsByKind.count(kind) ? doorsByKind[kind] : 0;
        const int have = keys.count(kind - 5) ? keys[kind - 5] : 0;
        if (have < needed)
            Problem(dir + ": " + std::to_string(needed) + " " + colour + " door(s) but only " + std::to_string(have) + " " +
                    colour + " key(s)");
    }

    // popup.rdi
    if (IniSyntax(where("popup.rdi"), false)) {
        const IniFile ini(*Find(where("popup.rdi")));
        for (int s = 1; s <= 100; ++s) {
            const std::string sec = std::to_string(s);
            if (!ini.HasSection(sec)) continue;
            const std::string at = where("popup.rdi") + ": [" + sec + "]";
            for (const char* k : {"x", "y", "range"})
                if (auto v = ini.Value(sec, k); v && !grumlet::ParseDecimal(*v)) Problem(at + " " + k + " is not a number");
            // A popup with a missing or non-positive range is reported.
            if (!(ini.ReadFloat(sec, "range", 0) > 0)) Problem(at + " range 0 never opens");
            const std::string tex = ini.ReadString(sec, "tex", "");
            // tex must be a bare banner name; the path used is gfx/tut/<tex>_<language>.dds.
            if (tex.empty() || !StaysInside("gfx/tut/" + Slashes(tex)) || tex.find('/') != std::string::npos ||
                tex.find('\\') != std::string::npos) {
                Problem(at + " tex '" + tex + "' is not a banner name");
                continue;
            }
            // One banner picture is needed for each language in languages_.
            for (const std::string& l : languages_) Picture("gfx/tut/" + tex + "_" + l + ".dds", at);
        }
    }
}

}  // namespace datacheck
