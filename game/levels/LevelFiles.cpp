/*
 * Reads the parts of a level folder and derives lists from what was loaded. Settings and actor
 * places come from info.rdi-style files through IniFile, with range checks. The textures list is
 * read line by line into slots. The binary record images are read raw into caller-owned memory.
 * After the records are in LevelObjects and CollisionBoxes, BuildLifts, BuildDoors and
 * InitVegetation walk objects 1..ObjectCount and match them to collision boxes by position.
 * Problems with single values are reported through a log callback and a default or "+" is kept,
 * rather than stopping the load.
 */
#include "levels/LevelFiles.h"

#include "engine/FilePath.h"
#include "base/IniFile.h"
#include "base/Random.h"
#include "stage/LevelStage.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace grumlet {

// The record images are read straight into memory.
static_assert(std::endian::native == std::endian::little, "level files are little-endian");

// For example, level 3 gives "lvl/level3/".
std::string LevelFolder(int level) { return "lvl/level" + std::to_string(level) + "/"; }

void LogRejectedValues(const IniFile& ini, const std::string& fileName, const LogFn& log) {
    if (!log) return;
    for (const std::string& value : ini.Rejected())
        log(fileName + ": " + value + " is not a usable number, default kept");
}

void LogUnreadFile(const IniFile& ini, const std::string& fileName, const LogFn& log) {
    if (log && !ini.Problem().empty()) log(fileName + " " + ini.Problem() + ", not read");
}

std::optional<TPlace> ReadPlace(const IniFile& ini, const std::string& fileName,
                                const std::string& section, const TLevelInfo& info,
                                const char* what, const LogFn& log) {
    // Every refusal line starts with the file and the section, and ends by naming what was not
    // placed.
    const std::string where = fileName + ": [" + section + "] ";
    auto refuse = [&](const std::string& why) -> std::optional<TPlace> {
        if (log) log(where + why + ", " + what + " not placed");
        return std::nullopt;
    };
    TPlace place;
    // A missing key leaves that coordinate at 0. Values beyond float range are refused because the
    // cast below could not hold them.
    for (const auto& [key, value] : {std::pair{"x", &place.X}, std::pair{"y", &place.Y}}) {
        const auto text = ini.Value(section, key);
        if (!text) continue;
        const auto number = ParseDecimal(*text);
        if (!number || std::fabs(*number) > std::numeric_limits<float>::max())
            return refuse(std::string(key) + "=" + text->substr(0, 40) + " is not a finite number");
        *value = static_cast<float>(*number);
    }
    // Taking min and max keeps the range valid when min_x and max_x are swapped. For example, the
    // defaults 0 and 1024 allow x from -2 to 1026. The negated test also refuses a NaN x.
    const float lo = std::min(info.MinX, info.MaxX) - kPlaceMarginX;
    const float hi = std::max(info.MinX, info.MaxX) + kPlaceMarginX;
    if (!(place.X >= lo && place.X <= hi))
        return refuse("x=" + FormatGeneral(place.X, 7) + " lies outside the level (" +
                      FormatGeneral(lo, 7) + " to " + FormatGeneral(hi, 7) + ")");
    if (std::fabs(place.Y) > kPlaceMaxHeight)
        return refuse("y=" + FormatGeneral(place.Y, 7) + " lies outside the level (" +
                      FormatGeneral(-kPlaceMaxHeight, 7) + " to " +
                      FormatGeneral(kPlaceMaxHeight, 7) + ")");
    return place;
}

void ReadLevelSettings(const IniFile& ini, TLevelInfo& info, const LogFn& log) {
    const std::string s = "main";
    // Each key missing from the file, or rejected by it, keeps the default written here. For
    // example, a missing max_x gives 1024.
    info.WaterHeight = ini.ReadFloat(s, "water_height", 0);
    info.StartX = ini.ReadFloat(s, "start_x", 0);
    info.StartY = ini.ReadFloat(s, "start_y", 0);
    info.MinX = ini.ReadFloat(s, "min_x", 0);
    info.MaxX = ini.ReadFloat(s, "max_x", 1024);
    info.StartAmmo = ini.ReadInteger(s, "startac", 0);
    info.Music = ini.ReadString(s, "music", "music_level0");
    info.Ambient = ini.ReadString(s, "ambient", "ambient1");
    info.MoveSky = ini.ReadInteger(s, "move_sky", 0);
    info.FogR = ini.ReadFloat(s, "fog_r", 1);
    info.FogG = ini.ReadFloat(s, "fog_g", 1);
    info.FogB = ini.ReadFloat(s, "fog_b", 1);
    info.FogStart = ini.ReadFloat(s, "fog_start", 60);
    info.FogEnd = ini.ReadFloat(s, "fog_end", 100);
    info.Snowing = ini.ReadInteger(s, "snowing", 0);
    LogRejectedValues(ini, "info.rdi", log);
}

void ReadLevelTextureSettings(const IniFile& ini, TLevelInfo& info, const LogFn& log) {
    const std::string s = "main";
    info.TreeTexNo = ini.ReadInteger(s, "tree_tex_no", 1);
    info.GrassTexNo = ini.ReadInteger(s, "grass_tex_no", 1);
    info.OtherTexNo = ini.ReadInteger(s, "other_tex_no", 1);
    // Only the low byte is kept: 257 gives 1, and 256 gives 0.
    info.HasWater = static_cast<uint8_t>(ini.ReadInteger(s, "water_enabled", 0) & 0xFF);
    LogRejectedValues(ini, "info.rdi", log);
}

// Ten slots in all: 151-153, 161-163, 171-173 and 210.
bool IsReservedSlot(int slot) {
    return (slot >= 151 && slot <= 153) || (slot >= 161 && slot <= 163) ||
           (slot >= 171 && slot <= 173) || slot == 210;
}

bool ReadTextureList(const std::string& gameDir, int level, std::vector<std::string>& lines,
                     const LogFn& log) {
    // The list is cleared first, so a missing file leaves it empty.
    lines.clear();
    const std::string relative = LevelFolder(level) + "textures";
    const auto path = tv::FindGameFile(gameDir, relative);
    std::ifstream in;
    if (path && tv::IsRegularFile(*path)) in.open(*path, std::ios::binary);
    if (!path || !in) {
        if (log) log("level file missing: " + relative);
        return false;
    }
    std::string line;
    bool droppedExtra = false;
    // 255 lines of a few dozen characters each: a longer list is damaged, and
    // reading stops there rather than taking in the whole file.
    constexpr size_t kMaxListBytes = size_t{1} << 20;
    size_t bytesRead = 0;
    while (std::getline(in, line)) {
        // The +1 counts the newline that getline removed, so the cap of 1 MiB applies to the bytes
        // of the file.
        bytesRead += line.size() + 1;
        if (bytesRead > kMaxListBytes) {
            if (log) log("textures: list longer than " + std::to_string(kMaxListBytes) +
                         " bytes, the rest is ignored");
            break;
        }
        // A trailing carriage return is stripped so that CRLF files give the same entries, and a
        // blank line becomes the empty-slot marker "+".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) line = "+";
        // Line n fills slot n. Lines past kObjectSlotCount are skipped without being stored, and a
        // single log line follows after the loop.
        const int slot = static_cast<int>(lines.size()) + 1;
        if (slot > kObjectSlotCount) {
            droppedExtra = true;
            continue;
        }
        // A reserved slot's entry is replaced by "+" but still pushed, so every later line keeps
        // its slot number.
        if (line != "+" && IsReservedSlot(slot)) {
            if (log)
                log("textures: slot " + std::to_string(slot) + " is filled by the game, entry " +
                    line + " ignored");
            line = "+";
        }
        lines.push_back(line);
    }
    if (droppedExtra && log)
        log("textures: more than " + std::to_string(kObjectSlotCount) +
            " entries, the extra ones are ignored");
    return true;
}

namespace {
bool StartsWith(const std::string& s, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return s.size() >= n && s.compare(0, n, prefix) == 0;
}
bool EndsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}
}  // namespace

// For example, "blok7dol.dds" and "blok7dolbok.dds" match, while "blok7.dds" does not.
bool IsDownwardShiftedBlock(const std::string& entry) {
    return StartsWith(entry, "blok") && (EndsWith(entry, "dol.dds") || EndsWith(entry, "dolbok.dds"));
}

BlockRead ReadBlock(const std::string& gameDir, const std::string& relative, void* dst,
                    size_t size) {
    const auto path = tv::FindGameFile(gameDir, relative);
    if (!path || !tv::IsRegularFile(*path)) return BlockRead::Missing;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return BlockRead::Missing;
    // gcount is the number of bytes actually read. A shorter file gives Short, with dst only
    // partly written. Bytes past size are never read.
    in.read(static_cast<char*>(dst), static_cast<std::streamsize>(size));
    return static_cast<size_t>(in.gcount()) == size ? BlockRead::Ok : BlockRead::Short;
}

// For example, raw -5 gives 0, and raw 3000 with max 2000 gives 2000.
int32_t ClampedCount(int16_t raw, int32_t max) {
    if (raw < 0) return 0;
    return raw > max ? max : raw;
}

// "grass" and "tree" must match exactly, while the other names match by prefix. A name matching
// none of them gives 0.
int32_t VegetationFromName(const std::string& name) {
    // Later matches win, as the editor's naming rules were written.
    int32_t kind = 0;
    if (name == "grass") kind = 1;
    if (StartsWith(name, "kwiaty")) kind = 1;
    if (StartsWith(name, "krzak")) kind = 1;
    if (name == "tree") kind = 2;
    if (StartsWith(name, "drzewo")) kind = 2;
    if (StartsWith(name, "psz")) kind = 2;
    return kind;
}

void BuildLifts(LevelStage& world, const LogFn& log) {
    world.LiftCount = 0;
    int32_t ignored = 0;
    // Objects are numbered from 1. Kinds above 100 are lifts.
    for (int32_t i = 1; i <= world.ObjectCount; ++i) {
        const TLevelObject& o = world.LevelObjects[i];
        if (o.Kind <= 100) continue;
        if (world.LiftCount >= kMaxLifts) {
            ++ignored;
            continue;
        }
        int32_t box = -1;
        // The first box with the same X is taken, and -1 is kept when none matches.
        for (int32_t j = 1; j <= world.BoxCount; ++j)
            if (world.CollisionBoxes[j].X == o.X) {
                box = j;
                break;
            }
        // Lifts are stored from index 1, because the count is raised before indexing.
        TLift& lift = world.Lifts[++world.LiftCount];
        lift.ObjectIndex = i;
        lift.BoxIndex = box;
        lift.BaseY = o.Y;
        // Kinds 101..199 move with sign +1 and kinds 200 and above with sign -1. The amplitude is
        // the remainder divided by 10: for example, 125 gives 2.5 and +1, and 230 gives 3.0 and
        // -1.
        if (o.Kind < 200) {
            lift.Amplitude = static_cast<float>(o.Kind - 100) / 10.0f;
            lift.Sign = 1;
        } else {
            lift.Amplitude = static_cast<float>(o.Kind - 200) / 10.0f;
            lift.Sign = -1;
        }
    }
    if (ignored > 0)
        log("more than " + std::to_string(kMaxLifts) + " lifts: " + std::to_string(ignored) +
            " ignored");
}

void BuildDoors(LevelStage& world, const LogFn& log) {
    world.RedDoorCount = world.GreenDoorCount = world.YellowDoorCount = 0;
    static constexpr const char* kColourNames[3] = {"red", "green", "yellow"};
    int32_t ignored[3] = {0, 0, 0};
    for (int32_t i = 1; i <= world.ObjectCount; ++i) {
        const TLevelObject& o = world.LevelObjects[i];
        // Kinds 10, 11 and 12 are red, green and yellow doors.
        if (o.Kind < 10 || o.Kind > 12) continue;
        const int colour = o.Kind - 10;
        TDoorLink* list = colour == 0   ? world.RedDoors
                          : colour == 1 ? world.GreenDoors
                                        : world.YellowDoors;
        // count refers to the chosen colour's counter, so raising it below updates that world
        // field. Door lists start at index 0.
        uint8_t& count = colour == 0 ? world.RedDoorCount
                         : colour == 1 ? world.GreenDoorCount
                                       : world.YellowDoorCount;
        if (count >= kMaxDoorsPerColour) {
            ++ignored[colour];
            continue;
        }
        int32_t box = -1;
        for (int32_t j = 1; j <= world.BoxCount; ++j) {
            const TCollisionBox& b = world.CollisionBoxes[j];
            // Unlike lifts, a door's box must match both X and Y.
            if (b.X == o.X && b.Y == o.Y) {
                box = j;
                break;
            }
        }
        list[count].ObjectIndex = i;
        list[count].BoxIndex = box;
        ++count;
    }
    for (int c = 0; c < 3; ++c)
        if (ignored[c] > 0)
            log(std::string("more than ") + std::to_string(kMaxDoorsPerColour) + " " +
                kColourNames[c] + " doors: " + std::to_string(ignored[c]) + " ignored");
}

void InitVegetation(LevelStage& world, TRandom& rng) {
    for (int32_t i = 1; i <= world.ObjectCount; ++i) {
        TLevelObject& o = world.LevelObjects[i];
        o.Vegetation = 0;
        // The generator is drawn three times per object in a fixed order, so the sequence of
        // values depends on the object order. SwaySpeed is the whole number from Random(4) plus
        // Random().
        const int32_t whole = rng.Random(4);
        o.SwaySpeed = static_cast<float>(whole) + rng.Random();
        o.SwayDir = rng.Random(2) == 0 ? -1 : 1;
        const std::string name = ObjectName(o);
        o.Vegetation = VegetationFromName(name);
        // Grass is raised by 0.15 each time this runs on the object.
        if (name == "grass") o.Y += 0.15f;
    }
}

}  // namespace grumlet
