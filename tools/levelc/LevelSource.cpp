// Reading of the human-editable level sources (format in data/levels/README.md).
#include "LevelModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

namespace levelc {

// Built once on first call as a function-local static, so every caller gets a reference to the
// same table for the rest of the process. Each entry lists ratioX, ratioY and surface in that
// order; for example, platforma1.dds is as wide as its Scale but only a quarter as tall.
const std::map<std::string, PictureInfo>& ObjectPictures() {
    // Must match the picture build's list (gfx/ratio.rdi). Surfaces choose the
    // footstep sounds: 1 earth, 2 stone, 3 wood, 5 ice, 10 springboard.
    static const std::map<std::string, PictureInfo> table = {
        {"blok1.dds", {1, 1, 1}},
        {"blok2.dds", {1, 1, 2}},
        {"blok3.dds", {1, 1, 3}},
        {"blok_dol.dds", {1, 1, 1}},
        {"blok_sciana_dol.dds", {1, 1, 2}},
        {"blok_snieg.dds", {1, 1, 1}},
        {"blok_lod_dolbok.dds", {1, 1, 5}},
        {"platforma1.dds", {1, 0.25f, 3}},
        {"platforma_kamien.dds", {1, 0.3f, 2}},
        {"winda.dds", {1, 0.3f, 3}},
        {"trampolina.dds", {1, 1, 10}},
        {"drzwi_czerwone.dds", {0.6f, 1, 2}},
        {"drzwi_zielone.dds", {0.6f, 1, 2}},
        {"drzwi_zolte.dds", {0.6f, 1, 2}},
        {"kolce.dds", {1, 0.5f, 2}},
        {"osty.dds", {1, 0.7f, 1}},
        {"liscie_przez.dds", {1, 1, 1}},
        {"krzak1.dds", {1, 0.7f, 1}},
        {"krzak2.dds", {1, 0.7f, 1}},
        {"kwiaty_1.dds", {1, 0.6f, 1}},
        {"kwiaty_2.dds", {1, 0.6f, 1}},
        {"psz_1.dds", {0.5f, 1, 1}},
        {"drzewo_sosna.dds", {0.6f, 1, 1}},
        {"skala1.dds", {1, 0.7f, 2}},
        {"plot.dds", {1, 0.5f, 3}},
        {"grzyb.dds", {1, 1, 1}},
        {"tablica.dds", {1, 1, 3}},
        {"gory_dal.dds", {2, 1, 1}},
        {"las_dal.dds", {2, 1, 1}},
        {"balwan.dds", {0.7f, 1, 5}},
        {"choinka_sniezna.dds", {0.6f, 1, 1}},
        {"sopel.dds", {1, 0.5f, 5}},
    };
    return table;
}

// Fixed slots are the three-number runs 151..153, 161..163 and 171..173, plus the single slot 210.
bool IsFixedSlot(int slot) {
    return (slot >= 151 && slot <= 153) || (slot >= 161 && slot <= 163) ||
           (slot >= 171 && slot <= 173) || slot == 210;
}

// Linear search over the keys in source order, so if a key is written twice, the first value wins;
// a missing key gives def.
std::string Level::Info(const std::string& key, const std::string& def) const {
    for (const auto& [k, v] : info)
        if (k == key) return v;
    return def;
}

// A missing key and an empty value both give def. A value that std::stof rejects also falls back
// to def instead of reporting an error.
float Level::InfoFloat(const std::string& key, float def) const {
    const std::string v = Info(key);
    if (v.empty()) return def;
    try {
        return std::stof(v);
    } catch (...) {
        return def;
    }
}

namespace {

// One meaningful source line after comments and blanks are removed. section is the name of the
// last [header] above it, or empty before any header. words is never empty for lines outside
// [info].
struct Line {
    int number;
    std::string section;
    std::vector<std::string> words;
};

// Strips whitespace at both ends. This also removes the '\r' left at the end of lines from files
// with CRLF line ends, because ParseLevel reads in binary mode.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// std::from_chars does not accept a leading '+', so it is skipped here, which lets "g+1.5" and
// "+3" parse. The whole text must be used up: "2.5x" and "" are rejected.
bool ParseNumber(const std::string& text, float& out) {
    if (text.empty()) return false;
    const char* b = text.data();
    const char* e = b + text.size();
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e;
}

// Deterministic generator for scattered scenery (the same source always gives
// the same level).
class Scatter {
public:
    // The seed is mixed before first use, so nearby seeds (consecutive line numbers) do not start
    // from nearby states.
    explicit Scatter(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    // A linear congruential step modulo 2^32. The top 24 bits of the state are divided by 2^24,
    // giving a value in [0, 1) that never reaches 1.
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>((state_ >> 8) & 0xFFFFFF) / 16777216.0f;
    }
    // Maps Next() linearly onto [a, b). If a > b the range is just reversed, and there is no
    // error.
    float Range(float a, float b) { return a + (b - a) * Next(); }

private:
    uint32_t state_;
};

class Parser {
public:
    // Holds references to the caller's level and error list, so both must outlive Run.
    Parser(Level& level, std::vector<std::string>& errors, std::string file)
        : level_(level), errors_(errors), file_(std::move(file)) {}

    // Runs three passes over the lines. The first reads [info]. The second reads the terrain
    // commands wherever they appear, so the grid is complete before Build. The last handles the
    // placement commands, whose "g" heights sample the built terrain. Running them in source order
    // would give a command above a walk line a flat or empty ground.
    void Run(const std::vector<Line>& lines) {
        for (const Line& l : lines)
            if (l.section == "info") Info(l);
        for (const Line& l : lines)
            if (l.section != "info" && IsTerrainCommand(l.words[0])) Terrain(l);
        if (level_.terrainSpec.walk.empty()) Error(0, "no walking line (walk) given");
        // Build runs even after the error above, so later passes still have a terrain to sample;
        // the parse fails anyway because an error was added.
        level_.terrain.Build(level_.terrainSpec);
        for (const Line& l : lines)
            if (l.section != "info" && !IsTerrainCommand(l.words[0])) Command(l);
    }

private:
    static bool IsTerrainCommand(const std::string& w) {
        return w == "walk" || w == "back" || w == "front_drop" || w == "roughness" || w == "flat" ||
               w == "lake" || w == "grid";
    }

    // Messages take the form "file:line: text", matching what ParseLevelText writes for its own
    // errors.
    void Error(int line, const std::string& text) {
        errors_.push_back(file_ + ":" + std::to_string(line) + ": " + text);
    }

    void Info(const Line& l) {
        // The raw line was split on '='; words = {key, value}.
        if (l.words.size() != 2) {
            Error(l.number, "expected key = value");
            return;
        }
        // Keys keep their source order, and duplicates are kept as separate entries (see
        // Level::Info).
        level_.info.emplace_back(l.words[0], l.words[1]);
    }

    // Index i counts from the command word, so value 1 is the first argument. Both a missing word
    // and a non-number add an error and return false, which callers use to stop the command.
    bool Num(const Line& l, size_t i, float& out) {
        if (i >= l.words.size()) {
            Error(l.number, "missing value " + std::to_string(i) + " of '" + l.words[0] + "'");
            return false;
        }
        if (!ParseNumber(l.words[i], out)) {
            Error(l.number, "'" + l.words[i] + "' is not a number");
            return false;
        }
        return true;
    }

    // Rejects fractional input ("2.5" is an error), unlike OptInt, which rounds.
    bool Int(const Line& l, size_t i, int& out) {
        float f = 0;
        if (!Num(l, i, f)) return false;
        if (f != std::floor(f)) {
            Error(l.number, "'" + l.words[i] + "' is not a whole number");
            return false;
        }
        out = static_cast<int>(f);
        return true;
    }

    // A height: a number, or "g", "g+N", "g-N" for the ground at (x, z).
    bool Height(const Line& l, size_t i, float x, float z, float& out) {
        // Example: with the ground at (x, z) at 3.2, "g" gives 3.2, "g+1.5" gives 4.7 and "g-2"
        // gives 1.2. A plain number is used as is, not relative to the ground.
        if (i >= l.words.size()) {
            Error(l.number, "missing height");
            return false;
        }
        const std::string& w = l.words[i];
        if (!w.empty() && (w[0] == 'g' || w[0] == 'G')) {
            float off = 0;
            // The part after 'g' goes through ParseNumber, which accepts a sign, so both "g+N" and
            // "g-N" work.
            if (w.size() > 1 && !ParseNumber(w.substr(1), off)) {
                Error(l.number, "bad ground offset '" + w + "'");
                return false;
            }
            out = level_.terrain.Height(x, z) + off;
            return true;
        }
        return Num(l, i, out);
    }

    // key=value options after the positional words.
    std::map<std::string, std::string> Options(const Line& l, size_t first) {
        // A later key=value overrides an earlier one with the same key. "k=" stores an empty
        // value. "mirror" is the only bare word accepted.
        std::map<std::string, std::string> opts;
        for (size_t i = first; i < l.words.size(); ++i) {
            const auto eq = l.words[i].find('=');
            if (eq == std::string::npos) {
                if (l.words[i] == "mirror") opts["mirror"] = "1";
                else Error(l.number, "unexpected '" + l.words[i] + "'");
                continue;
            }
            opts[l.words[i].substr(0, eq)] = l.words[i].substr(eq + 1);
        }
        return opts;
    }

    float OptFloat(const Line& l, const std::map<std::string, std::string>& o, const std::string& k,
                   float def) {
        // An absent key gives def. A bad value reports an error and also gives def, so the command
        // still completes.
        auto it = o.find(k);
        if (it == o.end()) return def;
        float v = 0;
        if (!ParseNumber(it->second, v)) {
            Error(l.number, "option " + k + "='" + it->second + "' is not a number");
            return def;
        }
        return v;
    }

    int OptInt(const Line& l, const std::map<std::string, std::string>& o, const std::string& k,
               int def) {
        // Rounds to the nearest integer: "2.6" gives 3 and "-1.5" gives -2.
        return static_cast<int>(std::lround(OptFloat(l, o, k, static_cast<float>(def))));
    }

    static size_t FirstOption(const Line& l, size_t positional) {
        return std::min(positional, l.words.size());
    }

    // Only names in ObjectPictures() are accepted. Names there are case-sensitive, so "Blok1.dds"
    // is unknown.
    bool KnownPicture(const Line& l, const std::string& tex) {
        if (ObjectPictures().count(tex)) return true;
        Error(l.number, "unknown object picture '" + tex + "'");
        return false;
    }

    // Drops the last extension: "platforma1.dds" gives "platforma1". A name without a dot is kept
    // whole. One picture gets a fixed name instead.
    static std::string DefaultName(const std::string& tex) {
        if (tex == "choinka_sniezna.dds") return "drzewo_snieg";
        const auto dot = tex.rfind('.');
        return dot == std::string::npos ? tex : tex.substr(0, dot);
    }

    // Each option falls back to the object's current value, so command-set fields such as kind
    // survive unless overridden. Options that have no meaning here (sink, seed, tile, ...) are
    // ignored silently. The range checks report errors, but the caller still adds the object.
    void ApplyObjectOptions(const Line& l, const std::map<std::string, std::string>& o, Object& obj) {
        obj.kind = OptInt(l, o, "kind", obj.kind);
        obj.minDetail = OptInt(l, o, "detail", obj.minDetail);
        obj.rotZ = OptFloat(l, o, "rot", obj.rotZ);
        obj.renderFlag = OptInt(l, o, "flag", obj.renderFlag);
        // Only sets the mirror. No option resets rotY to 0.
        if (o.count("mirror")) obj.rotY = 180;
        if (auto it = o.find("name"); it != o.end()) obj.name = it->second;
        if (auto it = o.find("colour"); it != o.end()) {
            try {
                obj.colour = static_cast<uint32_t>(std::stoul(it->second, nullptr, 16));
            } catch (...) {
                Error(l.number, "colour must be hexadecimal AARRGGBB");
            }
        }
        if (obj.name.size() > 26) Error(l.number, "name longer than 26 characters");
        if (obj.minDetail < 0 || obj.minDetail > 255) Error(l.number, "detail out of 0..255");
    }

    // "tree", "grass", "other" with a variant 1..3 name a fixed slot.
    bool FixedSlot(const Line& l, const std::string& what, int variant, Object& obj) {
        // Maps the variant onto the slot runs in IsFixedSlot: tree 2 gives slot 152, grass 1 gives
        // 161. Any word other than tree or grass falls to the "other" run.
        if (variant < 1 || variant > 3) {
            Error(l.number, "variant must be 1..3");
            return false;
        }
        if (what == "tree") {
            obj.fixedSlot = 150 + variant;
            obj.name = "tree";
        } else if (what == "grass") {
            obj.fixedSlot = 160 + variant;
            obj.name = "grass";
        } else {
            obj.fixedSlot = 170 + variant;
            obj.name = "other";
        }
        return true;
    }

    void Terrain(const Line& l) {
        // Changes only the plan; the grid is built from it later, in Run.
        TerrainPlan& t = level_.terrainSpec;
        const std::string& c = l.words[0];
        if (c == "walk" || c == "back") {
            // The word count after the command must be even: "walk 0 5 10" is rejected before any
            // point is read.
            if ((l.words.size() - 1) % 2 != 0) {
                Error(l.number, c + " takes pairs of x y");
                return;
            }
            auto& pts = c == "walk" ? t.walk : t.back;
            for (size_t i = 1; i + 1 < l.words.size(); i += 2) {
                float x = 0, y = 0;
                if (!Num(l, i, x) || !Num(l, i + 1, y)) return;
                // The check is against the last point already stored, so x must keep increasing
                // across several walk lines too. Points read before a failing pair stay in the
                // plan.
                if (!pts.empty() && x <= pts.back().first) {
                    Error(l.number, c + " points must be in increasing x");
                    return;
                }
                pts.emplace_back(x, y);
            }
        } else if (c == "front_drop") {
            Num(l, 1, t.frontDrop);
        } else if (c == "roughness") {
            Num(l, 1, t.roughness);
        } else if (c == "flat") {
            // The && stops at the first bad value, so flatZ1 is read only when flatZ0 parsed.
            Num(l, 1, t.flatZ0) && Num(l, 2, t.flatZ1);
        } else if (c == "lake") {
            Lake k{};
            if (Num(l, 1, k.x0) && Num(l, 2, k.x1) && Num(l, 3, k.z0) && Num(l, 4, k.z1) &&
                Num(l, 5, k.bottom)) {
                // The sixth value is optional; without it, rim keeps its default of 8.
                if (l.words.size() > 6) Num(l, 6, k.rim);
                t.lakes.push_back(k);
            }
        } else if (c == "grid") {
            // The values are stored as they parse. A bad grid is still reported but not undone,
            // and the error makes the whole parse fail.
            if (Num(l, 1, t.x0) && Num(l, 2, t.x1) && Num(l, 3, t.dx) && Num(l, 4, t.z0) &&
                Num(l, 5, t.z1) && Num(l, 6, t.dz)) {
                if (t.dx <= 0 || t.dz <= 0 || t.x1 <= t.x0 || t.z1 <= t.z0)
                    Error(l.number, "grid must have positive steps and extents");
            }
        }
    }

    void Command(const Line& l) {
        const std::string& c = l.words[0];
        if (c == "obj") ObjCmd(l);
        else if (c == "tree" || c == "grass" || c == "other") FixedCmd(l);
        else if (c == "scatter") ScatterCmd(l);
        else if (c == "block") BlockCmd(l);
        else if (c == "platform") PlatformCmd(l);
        else if (c == "lift") LiftCmd(l);
        else if (c == "door") DoorCmd(l);
        else if (c == "spring") SpringCmd(l);
        else if (c == "hazard") HazardCmd(l);
        else if (c == "enemy") EnemyCmd(l);
        else if (c == "goodie") GoodieCmd(l);
        else if (c == "goodies") GoodiesCmd(l);
        else if (c == "popup") PopupCmd(l);
        else Error(l.number, "unknown command '" + c + "'");
    }

    // obj TEX x y z scale [options]
    void ObjCmd(const Line& l) {
        // line is set before the checks so that every message and object points at the source
        // line.
        Object o;
        o.line = l.number;
        if (l.words.size() < 6) {
            Error(l.number, "obj TEX x y z scale [options]");
            return;
        }
        o.texture = l.words[1];
        if (!KnownPicture(l, o.texture)) return;
        // x and z are read before the height, because a "g" height samples the ground at (x, z).
        if (!Num(l, 2, o.x) || !Num(l, 4, o.z) || !Height(l, 3, o.x, o.z, o.y) || !Num(l, 5, o.scale))
            return;
        o.name = DefaultName(o.texture);
        ApplyObjectOptions(l, Options(l, 6), o);
        level_.objects.push_back(o);
    }

    // tree|grass|other VARIANT x y z scale [options]
    void FixedCmd(const Line& l) {
        Object o;
        o.line = l.number;
        int variant = 0;
        if (l.words.size() < 6) {
            Error(l.number, l.words[0] + " VARIANT x y z scale [options]");
            return;
        }
        // The variant must be whole and 1..3; FixedSlot also sets the object's name.
        if (!Int(l, 1, variant) || !FixedSlot(l, l.words[0], variant, o)) return;
        if (!Num(l, 2, o.x) || !Num(l, 4, o.z) || !Height(l, 3, o.x, o.z, o.y) || !Num(l, 5, o.scale))
            return;
        ApplyObjectOptions(l, Options(l, 6), o);
        level_.objects.push_back(o);
    }

    // scatter WHAT x0 x1 step z0 z1 s0 s1 [sink=F] [avoid=a:b,c:d] [seed=N] [options]
    // WHAT: tree, grass, other (random variant) or pictures joined with '|'.
    void ScatterCmd(const Line& l) {
        if (l.words.size() < 9) {
            Error(l.number, "scatter WHAT x0 x1 step z0 z1 s0 s1 [options]");
            return;
        }
        // The fixed positions x0, x0+step, ... run to x1 plus a small tolerance for the float
        // sums. For example, 0 to 4 with step 2 gives 0, 2 and 4, and x0 > x1 gives nothing.
        float x0, x1, step, z0, z1, s0, s1;
        if (!Num(l, 2, x0) || !Num(l, 3, x1) || !Num(l, 4, step) || !Num(l, 5, z0) || !Num(l, 6, z1) ||
            !Num(l, 7, s0) || !Num(l, 8, s1))
            return;
        if (step <= 0) {
            Error(l.number, "step must be positive");
            return;
        }
        auto opts = Options(l, 9);
        const float sink = OptFloat(l, opts, "sink", 0);
        const float lift = OptFloat(l, opts, "lift", 0);
        std::vector<std::pair<float, float>> avoid;
        if (auto it = opts.find("avoid"); it != opts.end()) {
            std::stringstream ss(it->second);
            std::string part;
            while (std::getline(ss, part, ',')) {
                const auto colon = part.find(':');
                float a = 0, b = 0;
                // Each comma-separated part needs a colon with numbers on both sides. One bad part
                // drops the whole command.
                if (colon == std::string::npos || !ParseNumber(part.substr(0, colon), a) ||
                    !ParseNumber(part.substr(colon + 1), b)) {
                    Error(l.number, "avoid=a:b,c:d");
                    return;
                }
                avoid.emplace_back(a, b);
            }
        }
        const std::string& what = l.words[1];
        std::vector<std::string> pictures;
        const bool fixed = what == "tree" || what == "grass" || what == "other";
        if (!fixed) {
            std::stringstream ss(what);
            std::string p;
            // Splits on '|': "krzak1.dds|krzak2.dds" gives two pictures that are picked with equal
            // chance.
            while (std::getline(ss, p, '|')) {
                if (!KnownPicture(l, p)) return;
                pictures.push_back(p);
            }
        }
        // Without seed=, the source line number is the seed. The same file always gives the same
        // scenery, but moving the line changes it.
        Scatter rng(static_cast<uint32_t>(OptInt(l, opts, "seed", l.number)));
        for (float x = x0; x <= x1 + 1e-3f; x += step) {
            Object o;
            o.line = l.number;
            // Each position is jittered by up to 0.4 step either way, so neighbours never swap
            // order.
            o.x = x + rng.Range(-0.4f, 0.4f) * step;
            o.z = rng.Range(z0, z1);
            o.scale = rng.Range(s0, s1);
            // All five random draws happen before the avoid test. Skipping a point therefore
            // leaves the numbers for later points unchanged, and adding an avoid range does not
            // reshuffle the rest of the row.
            const float pick = rng.Next();
            const bool mirror = rng.Next() < 0.5f;
            bool skip = false;
            for (const auto& [a, b] : avoid)
                if (o.x >= a && o.x <= b) skip = true;
            if (skip) continue;
            if (fixed) {
                // pick in [0, 1) times 3, floored and capped at 2, gives variants 1..3. For
                // example, pick 0.7 gives 2.1, so variant 3.
                FixedSlot(l, what, 1 + std::min(2, static_cast<int>(pick * 3)), o);
            } else {
                // The same mapping over the list; the min guards the last index.
                o.texture = pictures[std::min(pictures.size() - 1,
                                              static_cast<size_t>(pick * pictures.size()))];
                o.name = DefaultName(o.texture);
            }
            ApplyObjectOptions(l, opts, o);
            // Applied after the options, so a random mirror adds to mirror= but never clears it.
            if (mirror) o.rotY = 180;
            // sink is scaled with the object, lift is not. For example, ground 5, sink 0.2, scale
            // 2 and lift 0.5 give y = 5 - 0.4 + 0.5 = 5.1.
            o.y = level_.terrain.Height(o.x, o.z) - sink * o.scale + lift;
            level_.objects.push_back(o);
        }
    }

    // The picture for the rows under the top row. Pictures without a lower variant repeat
    // themselves.
    static std::string UnderPicture(const std::string& top) {
        if (top == "blok1.dds" || top == "blok_snieg.dds") return "blok_dol.dds";
        if (top == "blok2.dds") return "blok_sciana_dol.dds";
        return top;
    }

    // block TEX x0 y w h [tile=S] [under=TEX] [surface=N] [z=Z] [top=0]
    // A solid box from x0 to x0+w, bottom y, drawn as tiles of S x S.
    void BlockCmd(const Line& l) {
        float x0, y, w, h;
        if (l.words.size() < 6) {
            Error(l.number, "block TEX x0 y w h [options]");
            return;
        }
        const std::string tex = l.words[1];
        if (!KnownPicture(l, tex) || !Num(l, 2, x0) || !Num(l, 4, w) || !Num(l, 5, h)) return;
        // A "g" height is sampled at the block's centre on the walking depth, not at x0.
        if (!Height(l, 3, x0 + w / 2, kPathZ, y)) return;
        auto opts = Options(l, 6);
        // Without tile=, the tile is 2 or the smaller side if that is less. For example, w 6 and h
        // 1 give tile 1.
        const float tile = OptFloat(l, opts, "tile", std::min(2.0f, std::min(w, h)));
        const float z = OptFloat(l, opts, "z", kBlockZ);
        std::string under = opts.count("under") ? opts["under"] : UnderPicture(tex);
        if (!KnownPicture(l, under)) return;
        const int nx = static_cast<int>(std::lround(w / tile));
        const int ny = static_cast<int>(std::lround(h / tile));
        // For example, w 6 with tile 2 gives three columns. w 5 with tile 2 rounds 2.5 to 3, and 3
        // × 2 = 6 differs from 5, so the block is refused.
        if (nx < 1 || ny < 1 || std::fabs(nx * tile - w) > 1e-3f || std::fabs(ny * tile - h) > 1e-3f) {
            Error(l.number, "block size must be a whole number of tiles");
            return;
        }
        // One box covers the whole block, centred on x with half the width on each side. Its
        // surface comes from the top picture unless surface= is given.
        Box b;
        b.line = l.number;
        b.x = x0 + w / 2;
        b.y = y;
        b.height = h;
        b.left = b.right = w / 2;
        b.surface = OptInt(l, opts, "surface", ObjectPictures().at(tex).surface);
        level_.boxes.push_back(b);
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                Object o;
                o.line = l.number;
                // Only the top row (j = ny - 1) uses TEX; every row below uses the under picture.
                o.texture = j == ny - 1 ? tex : under;
                o.name = DefaultName(o.texture);
                // Tiles are placed by their centres in x and their bottoms in y: tile i of size 2
                // sits at x0 + 1, x0 + 3, ...
                o.x = x0 + tile * (i + 0.5f);
                o.y = y + tile * j;
                o.z = z;
                o.scale = tile;
                ApplyObjectOptions(l, opts, o);
                level_.objects.push_back(o);
            }
        }
    }

    // platform TEX x0 ytop w [surface=N] [z=Z] : stood on, jumped through.
    void PlatformCmd(const Line& l) {
        float x0, top, w;
        if (l.words.size() < 5) {
            Error(l.number, "platform TEX x0 ytop w [options]");
            return;
        }
        const std::string tex = l.words[1];
        if (!KnownPicture(l, tex) || !Num(l, 2, x0) || !Num(l, 4, w)) return;
        if (!Height(l, 3, x0 + w / 2, kPathZ, top)) return;
        auto opts = Options(l, 5);
        const PictureInfo& pic = ObjectPictures().at(tex);
        // The picture is scaled to be w wide. For example, platforma1.dds (ratioX 1, ratioY 0.25)
        // with w 4 gives scale 4 and a picture 1 tall.
        const float scale = w / pic.ratioX;
        Box b;
        b.line = l.number;
        b.x = x0 + w / 2;
        b.height = 0.3f;
        // The box is 0.3 thick with thickness 0, so Top() = y + 0.3 = top exactly, the height
        // given in the source.
        b.y = top - b.height;
        b.left = b.right = w / 2;
        b.platform = 1;
        b.surface = OptInt(l, opts, "surface", pic.surface);
        level_.boxes.push_back(b);
        Object o;
        o.line = l.number;
        o.texture = tex;
        o.name = DefaultName(tex);
        o.x = b.x;
        o.scale = scale;
        // The picture's top sits 0.05 above the standing line. For example, top 10, ratioY 0.25
        // and scale 4 give y = 10 - 1 + 0.05 = 9.05.
        o.y = top - pic.ratioY * scale + 0.05f;
        o.z = OptFloat(l, opts, "z", kBlockZ);
        ApplyObjectOptions(l, opts, o);
        level_.objects.push_back(o);
    }

    // lift x0 ybase w kind : a winda.dds platform; kind 101..199 rises by
    // (kind-100)/10 from ybase, 200.. sinks by (kind-200)/10 from ybase. ybase
    // is the bottom of the picture; the hero rides on ybase + thickness.
    void LiftCmd(const Line& l) {
        float x0, y, w;
        int kind = 0;
        if (l.words.size() < 5) {
            Error(l.number, "lift x0 ybase w kind");
            return;
        }
        if (!Num(l, 1, x0) || !Num(l, 3, w) || !Int(l, 4, kind)) return;
        if (!Height(l, 2, x0 + w / 2, kPathZ, y)) return;
        // Kinds up to 100 and exactly 200 are refused. For example, 115 rises 1.5 and 230 sinks 3.
        if (kind <= 100 || kind == 200) {
            Error(l.number, "lift kind must be 101..199 (up) or 201.. (down)");
            return;
        }
        const PictureInfo& pic = ObjectPictures().at("winda.dds");
        const float scale = w / pic.ratioX;
        Object o;
        o.line = l.number;
        o.texture = "winda.dds";
        o.name = "winda";
        o.x = x0 + w / 2;
        o.y = y;
        o.z = kBlockZ;
        o.scale = scale;
        o.kind = kind;
        ApplyObjectOptions(l, Options(l, 5), o);
        Box b;
        b.line = l.number;
        b.x = o.x;   // the game pairs a lift with the box of exactly its X
        b.y = y;
        // For example, w 3 gives scale 3, a picture 0.9 tall and thickness 0.85. The box is then
        // 1.7 high with Top() = y + 0.85.
        b.thickness = pic.ratioY * scale - 0.05f;
        b.height = 2 * b.thickness;   // top (Y + Height - Thickness) = riding surface (Y + Thickness)
        b.left = b.right = w / 2;
        b.surface = pic.surface;
        // Set before the push, so it is exactly the index the box gets.
        o.box = static_cast<int>(level_.boxes.size());
        level_.boxes.push_back(b);
        level_.objects.push_back(o);
    }

    // door red|green|yellow x y [h=5] : closed door; its box has the object's X and Y.
    void DoorCmd(const Line& l) {
        float x, y;
        if (l.words.size() < 4) {
            Error(l.number, "door red|green|yellow x y [h=H]");
            return;
        }
        const std::string& colour = l.words[1];
        std::string tex;
        int kind = 0;
        // Each colour gives both the picture and the object kind: 10 red, 11 green, 12 yellow.
        if (colour == "red") tex = "drzwi_czerwone.dds", kind = 10;
        else if (colour == "green") tex = "drzwi_zielone.dds", kind = 11;
        else if (colour == "yellow") tex = "drzwi_zolte.dds", kind = 12;
        else {
            Error(l.number, "door colour must be red, green or yellow");
            return;
        }
        if (!Num(l, 2, x) || !Height(l, 3, x, kPathZ, y)) return;
        auto opts = Options(l, 4);
        const float h = OptFloat(l, opts, "h", 5);
        Object o;
        o.line = l.number;
        o.texture = tex;
        o.name = DefaultName(tex);
        o.x = x;
        o.y = y;
        o.z = kBlockZ;
        o.scale = h;
        o.kind = kind;
        // Set before the push, so it is the index of the box added below.
        o.box = static_cast<int>(level_.boxes.size());
        level_.objects.push_back(o);
        Box b;
        b.line = l.number;
        b.x = x;
        b.y = y;
        b.height = h;
        // For h 5, the box reaches 1.25 to each side of x.
        b.left = b.right = 0.25f * h;   // the frame of a 0.6 h wide picture
        b.surface = 2;
        level_.boxes.push_back(b);
    }

    // spring x y [s=1.6] : springboard box (surface 10), centre x, bottom y.
    void SpringCmd(const Line& l) {
        float x, y;
        // Num and Height report their own errors. The usage message is added only when words are
        // missing.
        if (l.words.size() < 3 || !Num(l, 1, x) || !Height(l, 2, x, kPathZ, y)) {
            if (l.words.size() < 3) Error(l.number, "spring x y [s=S]");
            return;
        }
        auto opts = Options(l, 3);
        const float s = OptFloat(l, opts, "s", 1.6f);
        Object o;
        o.line = l.number;
        o.texture = "trampolina.dds";
        o.name = "trampolina";
        o.x = x;
        o.y = y;
        o.z = kHazardZ;
        o.scale = s;
        level_.objects.push_back(o);
        Box b;
        b.line = l.number;
        b.x = x;
        b.y = y;
        // For the default s 1.6, the box is 1.2 high and reaches 0.672 to each side of x.
        b.height = 0.75f * s;
        b.left = b.right = 0.42f * s;
        b.surface = 10;
        level_.boxes.push_back(b);
    }

    // hazard TEX x y scale [options] : hurts on contact.
    void HazardCmd(const Line& l) {
        Object o;
        o.line = l.number;
        if (l.words.size() < 5) {
            Error(l.number, "hazard TEX x y scale [options]");
            return;
        }
        o.texture = l.words[1];
        if (!KnownPicture(l, o.texture) || !Num(l, 2, o.x) || !Height(l, 3, o.x, kPathZ, o.y) ||
            !Num(l, 4, o.scale))
            return;
        o.name = DefaultName(o.texture);
        o.z = kHazardZ;
        // Kind 2 is set before the options, so kind= can still replace it.
        o.kind = 2;
        ApplyObjectOptions(l, Options(l, 5), o);
        level_.objects.push_back(o);
    }

    // enemy T x y [d=D] [v=V] [g=G] ; y 0 = on the ground.
    void EnemyCmd(const Line& l) {
        Enemy e;
        e.line = l.number;
        if (l.words.size() < 4) {
            Error(l.number, "enemy T x y [d=] [v=] [g=]");
            return;
        }
        // A "g" height samples the ground at depth 24.85, not at the path depth.
        if (!Int(l, 1, e.t) || !Num(l, 2, e.x) || !Height(l, 3, e.x, 24.85f, e.y)) return;
        auto o = Options(l, 4);
        e.d = OptInt(l, o, "d", -1);
        e.v = OptInt(l, o, "v", 0);
        e.g = OptInt(l, o, "g", 0);
        // These range errors do not stop the enemy being stored; they only make the parse fail.
        if (e.t < 1 || e.t > 5) Error(l.number, "enemy species must be 1..5");
        if (e.g < 0 || e.g > 8) Error(l.number, "dropped goodie kind must be 0..8");
        level_.enemies.push_back(e);
    }

    // goodie T x y ; y 0 = 1.5 above the ground (the game's rule).
    void GoodieCmd(const Line& l) {
        Goodie g;
        g.line = l.number;
        if (l.words.size() < 4) {
            Error(l.number, "goodie T x y");
            return;
        }
        if (!Int(l, 1, g.t) || !Num(l, 2, g.x) || !Height(l, 3, g.x, 24.89f, g.y)) return;
        // Same as for enemies: the goodie is stored and the parse fails.
        if (g.t < 1 || g.t > 8) Error(l.number, "goodie kind must be 1..8");
        level_.goodies.push_back(g);
    }

    // goodies T x0 x1 step y : a row.
    void GoodiesCmd(const Line& l) {
        int t = 0;
        float x0, x1, step;
        if (l.words.size() < 6) {
            Error(l.number, "goodies T x0 x1 step y");
            return;
        }
        if (!Int(l, 1, t) || !Num(l, 2, x0) || !Num(l, 3, x1) || !Num(l, 4, step)) return;
        if (step <= 0) {
            Error(l.number, "step must be positive");
            return;
        }
        // Uses the same stepping as scatter but without jitter: 0 to 4 with step 2 gives three
        // goodies.
        for (float x = x0; x <= x1 + 1e-3f; x += step) {
            Goodie g;
            g.line = l.number;
            g.t = t;
            g.x = x;
            // The y word is read again for each x, so a "g" height follows the ground under each
            // goodie.
            if (!Height(l, 5, x, 24.89f, g.y)) return;
            level_.goodies.push_back(g);
        }
    }

    // popup TEX x y range
    void PopupCmd(const Line& l) {
        Popup p;
        p.line = l.number;
        if (l.words.size() < 5) {
            Error(l.number, "popup TEX x y range");
            return;
        }
        p.tex = l.words[1];
        // The popup picture is not checked against ObjectPictures().
        if (!Num(l, 2, p.x) || !Height(l, 3, p.x, kPathZ, p.y) || !Num(l, 4, p.range)) return;
        level_.popups.push_back(p);
    }

    Level& level_;
    std::vector<std::string>& errors_;
    std::string file_;
};

}  // namespace

// Lines are numbered from 1, counting blanks and comments, so messages point at the real source
// line.
bool ParseLevelText(const std::string& text, const std::string& nameForErrors, Level& level,
                    std::vector<std::string>& errors) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw, section;
    int number = 0;
    // Success means no new errors were added. Errors that were already in the list are kept and do
    // not count.
    const size_t errorsBefore = errors.size();
    while (std::getline(in, raw)) {
        ++number;
        // '#' starts a comment anywhere on the line, including inside [info] values.
        if (const auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        raw = Trim(raw);
        if (raw.empty()) continue;
        // A header changes the section for the lines after it. Lines before any header have an
        // empty section and are read as commands.
        if (raw.front() == '[' && raw.back() == ']') {
            section = Trim(raw.substr(1, raw.size() - 2));
            continue;
        }
        Line l{number, section, {}};
        if (section == "info") {
            const auto eq = raw.find('=');
            if (eq == std::string::npos) {
                errors.push_back(nameForErrors + ":" + std::to_string(number) + ": expected key = value");
                continue;
            }
            // Only the first '=' splits, so a value may contain more '=' signs.
            l.words = {Trim(raw.substr(0, eq)), Trim(raw.substr(eq + 1))};
        } else {
            std::istringstream ws(raw);
            std::string w;
            while (ws >> w) l.words.push_back(w);
        }
        lines.push_back(std::move(l));
    }
    // Runs even when lines already gave errors, so one pass reports as many problems as possible.
    Parser(level, errors, nameForErrors).Run(lines);
    return errors.size() == errorsBefore;
}

bool ParseLevel(const std::string& path, Level& level, std::vector<std::string>& errors) {
    // Binary mode keeps '\r' characters; Trim removes them at the end of each line.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot be read");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseLevelText(ss.str(), path, level, errors);
}

}  // namespace levelc
