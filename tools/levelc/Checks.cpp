// What the compiler refuses in a level that parsed: mistakes the game would
// not report but a player would meet (a level that cannot be finished, a
// door or lift that does not move its box, a picture that is not there, an
// enemy that walks off its ground).
#include "LevelModel.h"

#include "base/IniFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

namespace levelc {
namespace {

namespace fs = std::filesystem;

std::string Format(const char* fmt, double a, double b = 0, double c = 0) {
    char text[96];
    std::snprintf(text, sizeof text, fmt, a, b, c);
    return text;
}

const char* GoodieName(int t) {
    static const char* names[] = {"", "gem", "gift", "ammunition", "health", "red key", "green key", "yellow key",
                                  "big gift"};
    return t >= 1 && t <= 8 ? names[t] : "goodie";
}

const char* DoorColour(int kind) {
    static const char* names[] = {"red", "green", "yellow"};
    return names[kind - 10];
}

bool IsDoor(const Object& o) { return o.kind >= 10 && o.kind <= 12; }
bool IsLift(const Object& o) { return o.kind > 100; }
bool IsKey(const Goodie& g) { return g.t >= 5 && g.t <= 7; }

class Checker {
public:
    Checker(const Level& level, std::vector<Problem>& out) : level_(level), out_(out) {}

    void Add(int line, const std::string& text) { out_.push_back({line, text, false}); }
    void Note(int line, const std::string& text) { out_.push_back({line, text, true}); }

    // The game draws the hero, the clouds and the particle bands between two
    // neighbouring objects of the depth-sorted list: each needs such a pair.
    void Layers() {
        std::vector<float> z;
        for (const auto& o : level_.objects) z.push_back(o.z);
        std::sort(z.begin(), z.end());
        // Record 0 (depth 0) precedes the nearest object.
        z.insert(z.begin(), 0.0f);
        bool hero = false, clouds = false, bandMid = false, bandFar = false;
        for (size_t i = 1; i < z.size(); ++i) {
            const float zi = z[i], zp = z[i - 1];
            if (zi > 24.7f && zp < 24.9f) hero = true;
            if (zi > 29.9f && zp < 30.1f) clouds = true;
            if (zi >= 24.85f && zp <= 24.95f) bandMid = true;
            if (zi >= 25.05f && zp <= 25.15f) bandFar = true;
        }
        if (!hero) Add(0, "no pair of objects straddles the hero layer (24.8)");
        if (!clouds) Add(0, "no pair of objects straddles the cloud layer (30)");
        if (!bandMid) Add(0, "no pair of objects straddles the particle band 24.85..24.95");
        if (!bandFar) Add(0, "no pair of objects straddles the particle band 25.05..25.15");
    }

    void Counts() {
        int gifts = 0;
        for (const auto& g : level_.goodies)
            if (g.t == 2 || g.t == 8) ++gifts;
        if (gifts == 0) Add(0, "no gifts: the level could never be finished");
        if (level_.enemies.size() > 100) Add(0, "more than 100 enemies");
        if (level_.goodies.size() > 200) Add(0, "more than 200 goodies");
        if (level_.popups.size() > 100) Add(0, "more than 100 pop-ups");
        int doors[3] = {0, 0, 0}, lifts = 0;
        for (const auto& o : level_.objects) {
            if (IsDoor(o)) ++doors[o.kind - 10];
            if (IsLift(o)) ++lifts;
        }
        for (int d : doors)
            if (d > 11) Add(0, "more than 11 doors of one colour");
        if (lifts > 100) Add(0, "more than 100 lifts");
    }

    // The game pairs a lift with the first box at exactly its X, a door with
    // the first box at exactly its X and Y; a door or lift paired with no box
    // or with another one neither opens nor moves where it is drawn.
    void DoorAndLiftBoxes() {
        std::set<int> reported;
        for (const Object& o : level_.objects) {
            if (!IsDoor(o) && !IsLift(o)) continue;
            int paired = -1;
            for (size_t j = 0; j < level_.boxes.size() && paired < 0; ++j) {
                const Box& b = level_.boxes[j];
                if (b.x == o.x && (IsLift(o) || b.y == o.y)) paired = static_cast<int>(j);
            }
            if (o.box >= 0 && paired == o.box) continue;
            if (!reported.insert(o.line).second) continue;   // one message per source line
            const std::string what = IsDoor(o) ? std::string(DoorColour(o.kind)) + " door" : "lift";
            const std::string at = Format(" at x %.2f, y %.2f", o.x, o.y);
            if (paired < 0)
                Add(o.line, what + at + " has no box: make " +
                                (IsDoor(o) ? "doors with the door" : "lifts with the lift") + " command");
            else
                Add(o.line, what + at + " would move the box of line " +
                                std::to_string(level_.boxes[static_cast<size_t>(paired)].line) +
                                (IsLift(o) ? ": the game pairs a lift with the first box at exactly its x"
                                           : ": the game pairs a door with the first box at exactly its x and y"));
        }
    }

    // Gifts and keys the hero cannot reach; a key that only the doors of its
    // own colour keep away is named as such.
    void Reach() {
        for (size_t i : UnreachableGoodies(level_)) {
            const Goodie& g = level_.goodies[i];
            const std::string what = std::string(GoodieName(g.t)) + Format(" at x %.1f, y %.1f", g.x, g.y);
            if (IsKey(g)) {
                if (const auto doors = OwnDoorsInTheWay(i); !doors.empty()) {
                    std::string lines;
                    for (size_t k : doors)
                        lines += (lines.empty() ? "" : ", ") + std::to_string(level_.objects[k].line);
                    Add(g.line, what + " lies behind its own door (" + DoorColour(g.t + 5) + " door, line" +
                                    (doors.size() > 1 ? "s " : " ") + lines + "): the key opens the way to itself");
                    continue;
                }
            }
            if (g.t == 2 || g.t == 8 || IsKey(g)) Add(g.line, what + " cannot be reached");
            else Note(g.line, what + " cannot be reached");
        }
    }

    // Enemies that walk start on their ground and patrol only ground they
    // can walk on: the game turns them back at an edge or a wall, so a patrol
    // that crosses one is not the patrol the level asks for.
    void EnemyGround() {
        for (size_t i = 0; i < level_.enemies.size(); ++i) {
            const Enemy& e = level_.enemies[i];
            const Walker w(level_, e, static_cast<int>(i + 1));
            if (!w.walks) continue;
            const std::string who = std::string(w.name) + Format(" at x %.1f", e.x);
            float floor = 0;
            if (const Box* inside = w.Start(floor)) {
                Add(e.line, who + " starts inside the box of line " + std::to_string(inside->line) +
                                ": give it a height above the box");
                continue;
            }
            if (e.v <= 0) continue;   // walks to a wall or an edge and turns (or pushes) there
            for (const int dir : {1, -1}) {
                const auto stop = w.Patrol(floor, dir);
                if (!stop.problem) continue;
                const std::string range = Format(" (patrol %.1f..%.1f)", e.x - e.v, e.x + e.v);
                if (stop.wall)
                    Add(e.line, who + range + " runs into the box of line " + std::to_string(stop.wall->line) +
                                    Format(" at x %.2f: shorten v", stop.x));
                else
                    Add(e.line, who + range + Format(" leaves its ground at x %.2f (a drop of %.2f): shorten v",
                                                     stop.x, stop.drop));
                break;
            }
        }
    }

    // Pictures the level names must be in the game folder's picture build,
    // with the proportions the compiler sized the boxes and billboards by.
    void Pictures(const std::string& dir) {
        const fs::path root(dir);
        std::error_code ec;
        if (!fs::is_directory(root / "gfx", ec)) {
            Add(0, "no picture build in " + dir + " (gfx/ is missing)");
            return;
        }
        const grumlet::IniFile ratio((root / "gfx" / "ratio.rdi").string());
        if (!ratio.loaded()) Add(0, "no gfx/ratio.rdi in " + dir);
        std::map<std::string, int> firstUse;   // picture file under gfx/ -> first source line
        const auto use = [&](const std::string& file, int line) {
            auto [it, added] = firstUse.emplace(file, line);
            if (!added && line < it->second) it->second = line;
        };
        const auto slotBase = [&](const char* key) {
            const auto n = grumlet::ParseInteger(level_.Info(key, "1"));
            return n ? *n : 1;
        };
        bool doors = false;
        int firstDoor = 0;
        for (const Object& o : level_.objects) {
            if (!o.texture.empty()) {
                use(o.texture, o.line);
                if (ratio.loaded()) Ratio(ratio, o);
            } else if (o.fixedSlot >= 151 && o.fixedSlot <= 153) {
                use("drzewo_" + std::to_string(slotBase("tree_tex_no") + o.fixedSlot - 151) + ".dds", o.line);
            } else if (o.fixedSlot >= 161 && o.fixedSlot <= 163) {
                use("trawa_" + std::to_string(slotBase("grass_tex_no") + o.fixedSlot - 161) + ".dds", o.line);
            } else if (o.fixedSlot >= 171 && o.fixedSlot <= 173) {
                use("other_" + std::to_string(slotBase("other_tex_no") + o.fixedSlot - 171) + ".dds", o.line);
            }
            if (IsDoor(o) && (!doors || o.line < firstDoor)) {
                doors = true;
                firstDoor = o.line;
            }
        }
        if (doors) use("drzwi_o.dds", firstDoor);   // what an opened door shows
        for (const auto& [file, line] : firstUse)
            if (!fs::is_regular_file(root / "gfx" / file, ec))
                Add(line, "picture gfx/" + file + " is not in the game folder (" + dir + ")");
    }

private:
    void Ratio(const grumlet::IniFile& ratio, const Object& o) {
        if (!checkedRatio_.insert(o.texture).second) return;
        const auto known = ObjectPictures().find(o.texture);
        if (known == ObjectPictures().end()) return;
        if (!ratio.HasSection(o.texture)) {
            Add(o.line, "gfx/ratio.rdi has no section [" + o.texture + "]");
            return;
        }
        const float x = ratio.ReadFloat(o.texture, "x", 1), y = ratio.ReadFloat(o.texture, "y", 1);
        if (std::fabs(x - known->second.ratioX) > 1e-3f || std::fabs(y - known->second.ratioY) > 1e-3f)
            Add(o.line, "gfx/ratio.rdi gives " + o.texture + Format(" %g x %g", x, y) + ", the compiler sizes it" +
                            Format(" %g x %g", known->second.ratioX, known->second.ratioY));
    }

    // The doors of the key's colour that alone keep it out of reach: with
    // them open the key can be reached, with them shut it cannot.
    std::vector<size_t> OwnDoorsInTheWay(size_t key) const {
        const int kind = level_.goodies[key].t + 5;
        std::set<size_t> all;
        for (size_t k = 0; k < level_.objects.size(); ++k)
            if (level_.objects[k].kind == kind) all.insert(k);
        if (all.empty() || !Reached(key, all)) return {};
        for (size_t k : all)
            if (Reached(key, {k})) return {k};
        return {all.begin(), all.end()};
    }

    bool Reached(size_t goodie, const std::set<size_t>& open) const {
        const auto missing = UnreachableGoodies(level_, open);
        return std::find(missing.begin(), missing.end(), goodie) == missing.end();
    }

    // An enemy that walks, with the body sizes of its species and the
    // collision rules it moves by.
    struct Walker {
        Walker(const Level& level, const Enemy& e, int slot) : level_(level), enemy_(e) {
            // Body of the species: billboard size, stomp band top.
            static const struct {
                const char* name;
                float size, stompHigh;
            } species[] = {{"greenbug", 3.0f, 1.2f}, {"mis", 2.9f, 1.15f}, {"osa", 3.5f, 1.1f},
                           {"wiewiora", 2.5f, 0.8f}, {"bobr", 2.8f, 1.05f}};
            walks = e.t >= 1 && e.t <= 5 && e.t != 3;   // the wasp flies at its height
            if (!walks) return;
            name = species[e.t - 1].name;
            foot = 0.49f * species[e.t - 1].size;
            stompHigh = species[e.t - 1].stompHigh;
            z = 24.85f - static_cast<float>(slot) / 10000;
        }

        struct Stop {
            bool problem = false;
            float x = 0, drop = 0;
            const Box* wall = nullptr;
        };

        // Where the enemy comes to rest below its spawn point (the origin
        // height of its floor), or the box it is stuck in.
        const Box* Start(float& floor) const {
            float y = enemy_.y != 0 ? enemy_.y : level_.terrain.Height(enemy_.x, z);
            if (enemy_.t == 2) y += 1;   // the bear starts one unit higher
            if (const Box* b = Wall(enemy_.x, y)) return b;
            floor = Floor(enemy_.x, y - foot, /*falling=*/true);
            return nullptr;
        }

        // Walks from the patrol's centre to one of its ends on the floor
        // found by Start; the first edge or wall on the way ends the walk.
        Stop Patrol(float floor, int dir) const {
            // About one frame's walk at the game's speeds (0.002 * ~1 * 16 ms).
            constexpr float kStep = 1.0f / 32;
            const float end = static_cast<float>(enemy_.v);
            Stop stop;
            for (float d = kStep; d <= end + 1e-4f; d += kStep) {
                const float x = enemy_.x + static_cast<float>(dir) * std::min(d, end);
                if (const Box* b = Wall(x, floor)) {
                    stop.problem = true;
                    stop.x = x;
                    stop.wall = b;
                    return stop;
                }
                const float next = Floor(x, floor - foot, false);
                if (next + 0.2f < floor) {   // the game's edge rule: a drop of more than 0.2
                    stop.problem = true;
                    stop.x = x;
                    stop.drop = floor - next;
                    return stop;
                }
                floor = next;
            }
            return stop;
        }

        // A solid box the enemy's body overlaps at origin height y: it pushes
        // the enemy back (a wall, or a box it stands inside).
        const Box* Wall(float x, float y) const {
            for (const Box& b : level_.boxes) {
                if (b.platform != 0) continue;
                if (b.x - b.left - 0.45f < x && x < b.x + b.right + 0.45f && y + stompHigh - 0.1f >= b.y &&
                    b.Top() >= y - foot + 0.1f)
                    return &b;
            }
            return nullptr;
        }

        // Origin height of the floor under feet at x: the highest box top
        // the enemy stands on, else the terrain. A falling enemy meets every
        // platform below it; a walking one steps onto a platform only within
        // its catch depth.
        float Floor(float x, float feet, bool falling) const {
            float support = 0;
            for (const Box& b : level_.boxes) {
                const float top = b.Top();
                const float margin = b.platform != 0 ? 0.15f : 0.45f;
                if (!(b.x - b.left - margin < x && x < b.x + b.right + margin && top < feet + 0.1f)) continue;
                if (b.platform != 0 && !falling && !(feet + 0.1f < top + 0.5f)) continue;
                support = std::max(support, top);
            }
            return (support != 0 ? support : level_.terrain.Height(x, z)) + foot;
        }

        bool walks = false;
        const char* name = "";
        float foot = 0, stompHigh = 0, z = 24.85f;

    private:
        const Level& level_;
        const Enemy& enemy_;
    };

    const Level& level_;
    std::vector<Problem>& out_;
    std::set<std::string> checkedRatio_;
};

}  // namespace

std::vector<Problem> CheckLevel(const Level& level, const std::string& picturesDir) {
    std::vector<Problem> problems;
    Checker check(level, problems);
    check.Layers();
    check.Counts();
    check.DoorAndLiftBoxes();
    if (!picturesDir.empty()) check.Pictures(picturesDir);
    check.EnemyGround();
    check.Reach();
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return problems;
}

}  // namespace levelc
