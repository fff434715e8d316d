// levelview: a rough picture of what the camera sees in a level, drawn with
// the real object pictures from a built game folder, for judging layout,
// depth layers and density by eye before the game can show the level.
//
//   levelview LEVEL.lvl GAMEDIR OUT_PREFIX [x ...]
//
// Writes OUT_PREFIX_<x>.png (800 x 600) for the hero standing at each x
// (default: every 40 units along the level). The view follows the game's
// camera (7 ahead of the hero, 2 above him, field of view 25 degrees, at
// z -10) and its culling rule; terrain rows, water and billboards are painted
// far to near with linear fog. Lighting, the sky picture and swaying are left out.
#include "LevelModel.h"
#include "engine/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>

namespace {

// Size of every output picture in pixels; Camera::Scale uses half of kH and Camera::SX uses half
// of kW to centre the view.
constexpr int kW = 800, kH = 600;

// A loaded picture held as a premultiplied ARGB32 cairo surface with its pixel size; surface stays
// null when loading failed.
struct Picture {
    cairo_surface_t* surface = nullptr;
    int w = 0, h = 0;
};

// Loads each picture at most once, keyed by its path relative to the game folder, and owns every
// surface it creates until destruction.
class Pictures {
public:
    explicit Pictures(std::string gameDir) : dir_(std::move(gameDir)) {}
    ~Pictures() {
        for (auto& [k, p] : cache_)
            if (p.surface) cairo_surface_destroy(p.surface);
    }
    // The returned reference points into a std::map node, which later insertions do not move, so a
    // caller may keep it while more pictures load.
    const Picture& Get(const std::string& relative) {
        auto it = cache_.find(relative);
        if (it != cache_.end()) return it->second;
        Picture p;
        tv::Image img;
        std::string err;
        if (tv::LoadImageFile(dir_ + "/" + relative, img, err)) {
            p.w = img.width;
            p.h = img.height;
            p.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.w, p.h);
            unsigned char* data = cairo_image_surface_get_data(p.surface);
            const int stride = cairo_image_surface_get_stride(p.surface);
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x) {
                    // Converts straight RGBA to cairo's premultiplied native-endian ARGB32 word;
                    // e.g. RGBA (255,128,0,128) gives alpha 0x80, red 255*128/255=0x80, green
                    // 128*128/255=64=0x40, blue 0, so 0x80804000.
                    const uint8_t* s = &img.rgba[(static_cast<size_t>(y) * p.w + x) * 4];
                    const uint32_t a = s[3];
                    uint32_t* d = reinterpret_cast<uint32_t*>(data + y * stride) + x;
                    *d = (a << 24) | ((s[0] * a / 255) << 16) | ((s[1] * a / 255) << 8) | (s[2] * a / 255);
                }
            // Pixels were written straight into the surface memory, so cairo must be told before
            // it draws from it.
            cairo_surface_mark_dirty(p.surface);
        } else {
            std::cerr << "levelview: " << relative << ": " << err << "\n";
        }
        // A failed load is cached too, with a null surface, so the error prints once per path and
        // callers skip it.
        return cache_.emplace(relative, p).first->second;
    }

private:
    std::string dir_;
    std::map<std::string, Picture> cache_;
};

struct Camera {
    double x, y;
    // Pixels per world unit at depth z: the camera sits at z -10 and half the 25-degree view spans
    // half the height; e.g. z 24.8 gives 300 / (34.8 * tan 12.5°) ≈ 38.9.
    double Scale(double z) const { return (kH / 2.0) / ((z + 10) * std::tan(12.5 * M_PI / 180)); }
    // Camera x maps to the picture's centre column, and offsets grow with Scale, so nearer things
    // spread wider.
    double SX(double wx, double z) const { return kW / 2.0 + (wx - x) * Scale(z); }
    // The camera looks slightly down (toward y 0 at z 100 from 2 above it).
    double SY(double wy, double z) const { return kH / 2.0 - (wy - (y - 2 * (z + 10) / 110)) * Scale(z); }
};

// One thing to paint; x, w and h are world units, y is the base unless centred, where it is the
// middle; items are painted in decreasing z.
struct Drawable {
    double z;
    int kind;   // 0 terrain row, 1 billboard
    std::string picture;
    double x, y, w, h;
    bool mirror;
    bool centred;
};

}  // namespace

int main(int argc, char** argv) {
    // Cairo's and fontconfig's caches go at exit, whichever way main returns.
    struct ReleaseAtExit {
        // releaseAtExit is declared before pictures, so it is destroyed after it: every cached
        // surface is freed before cairo's static data is reset.
        ~ReleaseAtExit() { levelc::ReleaseDrawingCaches(); }
    } releaseAtExit;
    if (argc < 4) {
        std::cerr << "usage: levelview LEVEL.lvl GAMEDIR OUT_PREFIX [x ...]\n";
        return 2;
    }
    levelc::Level level;
    std::vector<std::string> errors;
    if (!levelc::ParseLevel(argv[1], level, errors)) {
        for (const auto& e : errors) std::cerr << e << "\n";
        return 1;
    }
    Pictures pictures(argv[2]);
    // Level limits default to 0 and 1024 when the level's info has no such keys.
    const double minX = level.InfoFloat("min_x", 0), maxX = level.InfoFloat("max_x", 1024);
    std::vector<double> heroes;
    // Extra arguments are hero positions; std::atof turns text that is not a number into 0.
    for (int i = 4; i < argc; ++i) heroes.push_back(std::atof(argv[i]));
    // Without given positions, one view every 40 units from start_x up to and including max_x.
    if (heroes.empty())
        for (double x = level.InfoFloat("start_x", 0); x <= maxX; x += 40) heroes.push_back(x);
    const double fogR = level.InfoFloat("fog_r", 1), fogG = level.InfoFloat("fog_g", 1), fogB = level.InfoFloat("fog_b", 1);
    const double fogStart = level.InfoFloat("fog_start", 60), fogEnd = level.InfoFloat("fog_end", 100);
    // Any value other than "0" turns water or snow on.
    const bool water = level.Info("water_enabled", "0") != "0";
    const double waterY = level.InfoFloat("water_height", 0);
    const bool snow = level.Info("snowing", "0") != "0";
    // First picture numbers for the fixed slots 151..153, 161..163 and 171..173.
    const int treeNo = static_cast<int>(level.InfoFloat("tree_tex_no", 1));
    const int grassNo = static_cast<int>(level.InfoFloat("grass_tex_no", 1));
    const int otherNo = static_cast<int>(level.InfoFloat("other_tex_no", 1));

    for (double heroX : heroes) {
        const double ground = level.terrain.Height(static_cast<float>(heroX), levelc::kPathZ);
        const double heroY = ground + 1.715;
        // The game's camera: half the height above ground (or water) is ignored.
        const double altitude = heroY - std::max(ground, water ? waterY : -1e9);
        // The camera looks 7 ahead, clamped so it keeps 7 inside the limits (std::clamp needs
        // min_x+7 ≤ max_x−7); e.g. ground 3, no water: heroY 4.715, altitude 1.715, y = 4.715 −
        // 0.8575 + 2 = 5.8575, never above 19.
        Camera cam{std::clamp(heroX + 7, minX + 7, maxX - 7), std::min(19.0, heroY - altitude / 2 + 2)};
        std::vector<Drawable> items;
        // Terrain rows every 2 units from the plan's far edge down to z -4, pushed before objects
        // so a row wins ties in the stable sort.
        for (double z = level.terrain.Plan().z1; z >= -4; z -= 2) items.push_back({z, 0, "", 0, 0, 0, 0, false, false});
        for (const auto& o : level.objects) {
            // Culling: objects farther than a depth-dependent half-width from the camera are
            // dropped; e.g. z 24.8 gives 0.87*24.8 ≈ 21.6 units, always between 12 and 50.
            const double w = std::clamp(0.87 * o.z, 12.0, 50.0);
            if (!(cam.x - w < o.x && o.x < cam.x + w)) continue;
            std::string pic;
            double rx = 1, ry = 1;
            // Fixed slots count from the level's first picture number; e.g. tree_tex_no 2 and slot
            // 152 pick picture 3; grass slots are drawn half as tall.
            if (o.fixedSlot >= 151 && o.fixedSlot <= 153) pic = "gfx/drzewo_" + std::to_string(treeNo + o.fixedSlot - 151) + ".dds";
            else if (o.fixedSlot >= 161 && o.fixedSlot <= 163) pic = "gfx/trawa_" + std::to_string(grassNo + o.fixedSlot - 161) + ".dds", ry = 0.5;
            else if (o.fixedSlot >= 171 && o.fixedSlot <= 173) pic = "gfx/other_" + std::to_string(otherNo + o.fixedSlot - 171) + ".dds";
            else {
                pic = "gfx/" + o.texture;
                // ObjectPictures().at throws for a texture it does not know.
                rx = levelc::ObjectPictures().at(o.texture).ratioX;
                ry = levelc::ObjectPictures().at(o.texture).ratioY;
            }
            items.push_back({o.z, 1, pic, o.x, o.y, rx * o.scale, ry * o.scale, o.rotY == 180, false});
        }
        static const double goodieSize[] = {0, 0.75, 1.3, 1.0, 1.0, 1.4, 1.4, 1.4, 3.3};
        for (const auto& g : level.goodies) {
            // A stored y of 0 means "on the ground": terrain height at the goodie depth plus 1.5.
            const double y = g.y != 0 ? g.y : level.terrain.Height(g.x, 24.89f) + 1.5;
            const double s = goodieSize[g.t] * 1.5;
            // Goodies at 24.89, enemies at 24.85 and the hero at 24.8, so after the far-to-near
            // sort goodies are painted first and the hero last.
            items.push_back({24.89, 1, "gfx/goodies/goodie" + std::to_string(g.t) + ".dds", g.x, y, s, s, false, true});
        }
        static const char* species[] = {"", "greenbug", "mis", "osa", "wiewiora", "bobr"};
        static const double size[] = {0, 3.0, 2.9, 3.5, 2.5, 2.8};
        for (const auto& e : level.enemies) {
            // Type 3 keeps its stored y and is lifted 1.47; others stand on the higher of stored y
            // − 2.5 and the ground, raised by about half their size, e.g. type 1: 0.49*3.0 = 1.47.
            const double foot = e.t == 3 ? 1.47 : 0.49 * size[e.t];
            const double y = e.t == 3 ? e.y : std::max<double>(e.y == 0 ? 0 : e.y - 2.5, level.terrain.Height(e.x, 24.85f)) + foot;
            items.push_back({24.85, 1, "gfx/enemy/" + std::string(species[e.t]) + "0.dds", e.x, y, size[e.t], size[e.t],
                             e.d == 1, true});
        }
        items.push_back({24.8, 1, "gfx/player/grumlet0.dds", heroX, heroY, 3.5, 3.5, false, true});
        // Descending z paints far to near; stable keeps insertion order among equal depths.
        std::stable_sort(items.begin(), items.end(), [](const Drawable& a, const Drawable& b) { return a.z > b.z; });

        cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
        cairo_t* cr = cairo_create(surf);
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kH);
        // Sky: a darker, bluer tint of the fog colour at the top, reaching the plain fog colour
        // 60% down and staying there.
        cairo_pattern_add_color_stop_rgb(sky, 0, fogR * 0.55, fogG * 0.7, std::min(1.0, fogB * 1.05));
        cairo_pattern_add_color_stop_rgb(sky, 0.6, fogR, fogG, fogB);
        cairo_set_source(cr, sky);
        cairo_paint(cr);
        cairo_pattern_destroy(sky);
        for (const Drawable& d : items) {
            const double dist = d.z + 10;
            // Linear fog by distance from the camera; e.g. fog_start 60, fog_end 100 and z 70 give
            // distance 80 and fog 0.5. Items nearer than 5 are skipped.
            const double fog = std::clamp((dist - fogStart) / (fogEnd - fogStart), 0.0, 1.0);
            if (dist < 5) continue;
            if (d.kind == 0) {
                // Half the visible width in world units at this depth plus 4, so the polygon's
                // ends lie off screen.
                const double halfW = kW / 2.0 / cam.Scale(d.z) + 4;
                // Polygon from below the bottom edge, along terrain sampled every unit, back below
                // the bottom, filled as solid ground.
                cairo_move_to(cr, cam.SX(cam.x - halfW, d.z), kH + 10);
                for (double x = cam.x - halfW; x <= cam.x + halfW; x += 1)
                    cairo_line_to(cr, cam.SX(x, d.z), cam.SY(level.terrain.Height(static_cast<float>(x), static_cast<float>(d.z)), d.z));
                cairo_line_to(cr, cam.SX(cam.x + halfW, d.z), kH + 10);
                cairo_close_path(cr);
                // A per-row shade between 0.7 and 1.0 keeps neighbouring rows apart by eye.
                const double shade = 0.85 + 0.15 * std::sin(d.z * 0.7);
                double r = snow ? 0.92 : 0.42, g = snow ? 0.94 : 0.66, b = snow ? 0.98 : 0.28;
                r = r * shade * (1 - fog) + fogR * fog;
                g = g * shade * (1 - fog) + fogG * fog;
                b = b * shade * (1 - fog) + fogB * fog;
                cairo_set_source_rgb(cr, r, g, b);
                cairo_fill(cr);
                if (water) {
                    for (double x = cam.x - halfW; x <= cam.x + halfW; x += 1) {
                        // Each one-unit column whose terrain lies below water gets a rectangle
                        // from the water line down, 5% wider plus a pixel so columns overlap
                        // without gaps.
                        if (level.terrain.Height(static_cast<float>(x), static_cast<float>(d.z)) >= waterY) continue;
                        cairo_rectangle(cr, cam.SX(x, d.z), cam.SY(waterY, d.z), cam.Scale(d.z) * 1.05 + 1, kH);
                    }
                    cairo_set_source_rgba(cr, 0.25 * (1 - fog) + fogR * fog, 0.5 * (1 - fog) + fogG * fog,
                                          0.85 * (1 - fog) + fogB * fog, 0.8);
                    cairo_fill(cr);
                }
                continue;
            }
            const Picture& p = pictures.Get(d.picture);
            if (!p.surface) continue;
            // Pixel size from world size at this depth; the picture is centred on x horizontally.
            const double sw = d.w * cam.Scale(d.z), sh = d.h * cam.Scale(d.z);
            const double left = cam.SX(d.x, d.z) - sw / 2;
            const double top = d.centred ? cam.SY(d.y, d.z) - sh / 2 : cam.SY(d.y, d.z) - sh;
            cairo_save(cr);
            cairo_translate(cr, left, top);
            // Moving right by the width before flipping x keeps the mirrored picture in the same
            // box.
            if (d.mirror) {
                cairo_translate(cr, sw, 0);
                cairo_scale(cr, -1, 1);
            }
            // Stretch the picture's own pixels to sw × sh under the current transform.
            cairo_scale(cr, sw / p.w, sh / p.h);
            cairo_set_source_surface(cr, p.surface, 0, 0);
            cairo_paint(cr);
            if (fog > 0) {
                cairo_set_source_rgba(cr, fogR, fogG, fogB, fog);
                // Painting fog colour through the picture's alpha tints only its opaque parts,
                // with strength fog, and stays aligned since the transform still holds.
                cairo_mask_surface(cr, p.surface, 0, 0);
            }
            cairo_restore(cr);
        }
        cairo_destroy(cr);
        char name[64];
        // Name from the hero x's integer part, zero-padded to four digits: x 87.5 gives
        // "_0087.png".
        std::snprintf(name, sizeof name, "_%04d.png", static_cast<int>(heroX));
        const std::string file = std::string(argv[3]) + name;
        cairo_surface_write_to_png(surf, file.c_str());
        cairo_surface_destroy(surf);
        std::cout << file << "\n";
    }
    return 0;
}
