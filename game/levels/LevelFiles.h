// Reading a level folder: info.rdi, the object-texture list, the two binary
// record images, and the lists derived from the level objects (lifts, doors,
// vegetation).
#pragma once

#include "base/LevelTypes.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace grumlet {

class IniFile;
class LevelStage;
struct TRandom;

using LogFn = std::function<void(const std::string&)>;

// "lvl/level<N>/" relative to the game folder.
std::string LevelFolder(int level);

// The settings of info.rdi that the level load reads: everything except the
// texture numbers and the water switch, which the texture load reads. Values
// that are not numbers keep their defaults and are named through log.
void ReadLevelSettings(const IniFile& ini, TLevelInfo& info, const LogFn& log = {});
// tree_tex_no, grass_tex_no, other_tex_no and water_enabled (its low byte).
void ReadLevelTextureSettings(const IniFile& ini, TLevelInfo& info, const LogFn& log = {});

// One log line per value of the file that was not usable ("<file>: [section]
// key=value is not a usable number, default kept").
void LogRejectedValues(const IniFile& ini, const std::string& fileName, const LogFn& log);

// One log line when the file is there but was not read (too large, not a
// regular file): it then counts as missing.
void LogUnreadFile(const IniFile& ini, const std::string& fileName, const LogFn& log);

// Where a placed enemy, goodie or banner trigger stands.
struct TPlace {
    float X = 0, Y = 0;
};

// How far past min_x..max_x of info.rdi a place may lie (the hero picks up
// and touches things a little beyond where he must stop), and the highest
// and lowest height: far above anything the camera can show.
constexpr float kPlaceMarginX = 2.0f;
constexpr float kPlaceMaxHeight = 1000.0f;

// x and y of a section of cpu.rdi, goodies.rdi or popup.rdi (0 when missing).
// nullopt, with a log line naming the file and the section, when one of them
// is there but not a finite number, or the place lies outside the level:
// the thing is then not placed ("what" names it in the line).
std::optional<TPlace> ReadPlace(const IniFile& ini, const std::string& fileName,
                                const std::string& section, const TLevelInfo& info,
                                const char* what, const LogFn& log);

// Slots the game fills itself (trees, grass, other scenery, the open door).
bool IsReservedSlot(int slot);

// Reads the level's `textures` list, one entry per line (line n is slot n).
// Lines past slot 255 and lines naming a reserved slot are dropped ("+") with
// a log line; blank lines count as empty slots. False when the file is
// missing (the list is then empty).
bool ReadTextureList(const std::string& gameDir, int level, std::vector<std::string>& lines,
                     const LogFn& log);

// True for list entries whose texture scrolls the other way: "blok...dol.dds"
// and "blok...dolbok.dds".
bool IsDownwardShiftedBlock(const std::string& entry);

enum class BlockRead { Ok, Missing, Short };

// Reads exactly `size` bytes of gameDir + relative into dst in one block.
// Ok when the file holds at least that many bytes.
BlockRead ReadBlock(const std::string& gameDir, const std::string& relative, void* dst,
                    size_t size);

// A record count from the file, limited to 0..max.
int32_t ClampedCount(int16_t raw, int32_t max);

// Vegetation kind from an object's name: 1 swaying plant, 2 tree, 0 other.
int32_t VegetationFromName(const std::string& name);

// Derived lists, built from the world's LevelObjects and CollisionBoxes.
void BuildLifts(LevelStage& world, const LogFn& log);
void BuildDoors(LevelStage& world, const LogFn& log);
// Sway speed and direction, plant kind; draws from the random generator.
void InitVegetation(LevelStage& world, TRandom& rng);

}  // namespace grumlet
