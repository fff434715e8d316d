// The level compiler's picture of one level: what the source file says,
// turned into the game's records.
#pragma once

#include "base/LevelTypes.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace levelc {

// Depth of the hero's walking line and of the things that share it.
constexpr float kPathZ = 24.8f;
constexpr float kBlockZ = 25.0f;     // boxes, doors, lifts: just behind the hero
constexpr float kHazardZ = 24.97f;   // hazards and tufts on the path

// Billboard proportions of the object pictures (billboard size at Scale 1)
// and the surface a box made of that picture reports.
struct PictureInfo {
    float ratioX = 1, ratioY = 1;
    int surface = 1;
};
const std::map<std::string, PictureInfo>& ObjectPictures();
bool IsFixedSlot(int slot);

// Terrain: the walking line, the far hills and basins, sampled on a grid.
struct Lake {
    float x0, x1, z0, z1;   // inner rectangle at full depth
    float bottom;           // world height of the basin floor
    float rim = 8;          // width of the shore slope around it
};

struct TerrainPlan {
    std::vector<std::pair<float, float>> walk;   // (x, y) at the hero's depth
    std::vector<std::pair<float, float>> back;   // (x, y) of the far hills at z1
    float frontDrop = 6;                         // ground at z0 lies this much below the walk
    float flatZ0 = 18, flatZ1 = 30;              // band where the ground equals the walk
    float roughness = 1;                         // amplitude of the small bumps off the path
    std::vector<Lake> lakes;
    float x0 = -60, x1 = 460, dx = 2;
    float z0 = 0, z1 = 120, dz = 4;   // tex.bmp is painted for z 0..120
};

class Terrain {
public:
    void Build(const TerrainPlan& plan);
    // Height as the engine computes it: bilinear between the samples, the
    // nearest edge sample outside the grid.
    float Height(float x, float z) const;
    float Walk(float x) const;   // the smooth walking line the grid was made from
    const TerrainPlan& Plan() const { return plan_; }
    uint32_t Cols() const { return cols_; }
    uint32_t Rows() const { return rows_; }
    const std::vector<float>& Samples() const { return samples_; }

private:
    float Shape(float x, float z) const;
    TerrainPlan plan_;
    uint32_t cols_ = 0, rows_ = 0;
    std::vector<float> samples_;
};

struct Object {
    std::string texture;    // picture name for listed slots, empty for fixed slots
    int fixedSlot = 0;      // 151..153, 161..163, 171..173
    std::string name;
    float x = 0, y = 0, z = 0;
    float rotY = 0, rotZ = 0;
    float scale = 1;
    int kind = 0;
    uint32_t colour = 0xFFFFFFFFu;
    int minDetail = 0;
    int renderFlag = 0;
    int line = 0;           // source line, for messages
    int box = -1;           // doors and lifts: index of the box made with them
};

struct Box {
    float x = 0, y = 0, z = kPathZ;
    float height = 0, left = 0, right = 0, thickness = 0;
    int surface = 0;
    int platform = 0;
    int line = 0;
    float Top() const { return y + height - thickness; }
};

struct Enemy {
    int t = 1;
    float x = 0, y = 0;
    int d = -1, v = 0, g = 0;
    int line = 0;
};

struct Goodie {
    int t = 1;
    float x = 0, y = 0;
    int line = 0;
};

struct Popup {
    std::string tex;
    float x = 0, y = 0, range = 0;
    int line = 0;
};

struct Level {
    int number = 0;
    std::vector<std::pair<std::string, std::string>> info;   // info.rdi keys in order
    TerrainPlan terrainSpec;
    Terrain terrain;
    std::vector<Object> objects;
    std::vector<Box> boxes;
    std::vector<Enemy> enemies;
    std::vector<Goodie> goodies;
    std::vector<Popup> popups;

    std::string Info(const std::string& key, const std::string& def = "") const;
    float InfoFloat(const std::string& key, float def) const;
};

// Parses a level source; on failure returns false with messages
// "file:line: text" in errors.
bool ParseLevel(const std::string& path, Level& level, std::vector<std::string>& errors);
bool ParseLevelText(const std::string& text, const std::string& nameForErrors, Level& level,
                    std::vector<std::string>& errors);

// The slot list (line n = slot n) in order of first use.
std::vector<std::string> TextureList(const Level& level);

// Binary images of merged.obj and collision.obj, exact size.
std::vector<uint8_t> MergedImage(const Level& level, const std::vector<std::string>& textures);
std::vector<uint8_t> CollisionImage(const Level& level);
std::vector<uint8_t> TerrainImage(const Terrain& terrain);

// Writes every file of lvl/level<N>/ into dir. Returns false with a message.
bool WriteLevel(const Level& level, const std::string& dir, std::string& error);

// Indices (into level.goodies) of goodies the hero cannot reach by running,
// jumping, riding and opening doors with keys found on the way. The doors
// listed in openDoors (indices into level.objects) stand open from the start.
std::vector<size_t> UnreachableGoodies(const Level& level, const std::set<size_t>& openDoors = {});

// What the compiler refuses in a level that parsed: things the game would
// not report but a player would meet. line is the source line (0: the level
// as a whole); notes do not stop the build.
struct Problem {
    int line = 0;
    std::string text;
    bool note = false;
};
// picturesDir is a game folder holding the picture build (gfx/ and
// gfx/ratio.rdi); empty leaves the pictures unchecked.
std::vector<Problem> CheckLevel(const Level& level, const std::string& picturesDir);

// Side view of the hero's walking line as PNG files (one per stretch).
bool WritePreview(const Level& level, const std::string& pathPrefix, std::string& error);

// Releases the caches cairo and fontconfig keep for the whole process (font
// faces, patterns), so that a leak checker at exit sees only real leaks.
// Drawing with cairo after this call is not allowed.
void ReleaseDrawingCaches();

}  // namespace levelc
