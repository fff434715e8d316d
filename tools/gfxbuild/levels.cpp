// Per-level pictures: terrain colour map, detail texture, sky and water.
#include "builders.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace gfx {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Limits v to [0, 1]; Byte and SmoothStep rely on it.
double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Maps 0..1 to 0..255 with rounding, after clamping: 0.5 gives lround(127.5) = 128, and 1.2 gives
// 255.
uint8_t Byte(double v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255)); }
// 0 at or below a, 1 at or above b and an S-curve between; with a 0.3 and b 0.75, x 0.525 gives t
// 0.5 and a result of 0.5. a and b must differ, or the division is by zero.
double SmoothStep(double a, double b, double x) {
    const double t = Clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// Fills the canvas pixel by pixel; u and v run over [0, 1) across the picture.
void Shade(Canvas& c, const std::function<Rgb(double u, double v)>& fn) {
    // 4 bytes per pixel in row order, filled as r, g, b, a and handed to the canvas in one setRgba
    // call, so cairo drawing does not touch these pixels.
    std::vector<uint8_t> px(static_cast<size_t>(c.width()) * c.height() * 4);
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            // Samples at pixel centres: on a 1024-wide canvas x 0 gives u ≈ 0.0005 and the last
            // pixel ≈ 0.9995.
            const Rgb col = fn((x + 0.5) / c.width(), (y + 0.5) / c.height());
            uint8_t* p = &px[(static_cast<size_t>(y) * c.width() + x) * 4];
            p[0] = Byte(col.r);
            p[1] = Byte(col.g);
            p[2] = Byte(col.b);
            p[3] = Byte(col.a);
        }
    }
    c.setRgba(px);
}

// The hero walks at depth 24.8 of the 0..120 terrain: v of his path.
constexpr double kPathV = 24.8 / 120.0;

// Built in layers: coarse noise n picks between light and dark grass, finer noise m adds lighter
// patches, larger v deepens the colour, then comes a dirt path near kPathV, then flower specks off
// the path.
Rgb MeadowTerrain(double u, double v) {
    const double n = Fbm(u * 16, v * 4, 16, 5, 11);
    const double m = Fbm(u * 64, v * 16, 64, 3, 12);
    Rgb grass = Hex(0x6fbf45).mix(Hex(0x3f8f2e), SmoothStep(0.3, 0.75, n));
    grass = grass.mix(Hex(0x9ad65a), 0.35 * SmoothStep(0.55, 0.8, m));
    // Farther away the grass gets deeper and bluer.
    grass = grass.mix(Hex(0x4a8a4a), SmoothStep(0.45, 1.0, v) * 0.5);
    // Dirt path winding along the hero's line, with softer verge.
    const double wander = (Fbm(u * 8, 0.5, 8, 3, 13) - 0.5) * 0.05;
    // d is the distance in v from the winding path line; wander shifts that line by 0.05 times its
    // Fbm value's offset from 0.5.
    const double d = std::abs(v - kPathV - wander);
    const double width = 0.035 + 0.01 * Fbm(u * 32, 1.5, 32, 2, 14);
    const Rgb dirt = Hex(0xc09a62).mix(Hex(0x9a7444), m);
    // The dirt weight is 1 within 0.7 of the path width and falls to 0 at the full width, so the
    // path has a solid core and a soft verge.
    Rgb c = grass.mix(dirt, 1 - SmoothStep(width * 0.7, width, d));
    // A few flower specks in the grass.
    const double speck = ValueNoise(u * 512, v * 128, 512, 15);
    // Specks appear only off the path (d > width): values above 0.965 give white, those between
    // 0.93 and 0.965 give yellow.
    if (speck > 0.93 && d > width) c = c.mix(speck > 0.965 ? Hex(0xffffff) : Hex(0xffd23f), 0.8);
    return c;
}

// Built like the meadow with its own seeds; the trodden track is mixed in at no more than 85%, and
// grey rocks replace the flowers.
Rgb SnowTerrain(double u, double v) {
    const double n = Fbm(u * 16, v * 4, 16, 5, 21);
    const double m = Fbm(u * 64, v * 16, 64, 3, 22);
    Rgb snow = Hex(0xffffff).mix(Hex(0xcddff2), SmoothStep(0.35, 0.8, n));
    snow = snow.mix(Hex(0xe6f0fb), 0.4 * m);
    snow = snow.mix(Hex(0xb8cce6), SmoothStep(0.5, 1.0, v) * 0.35);
    const double wander = (Fbm(u * 8, 0.5, 8, 3, 23) - 0.5) * 0.05;
    const double d = std::abs(v - kPathV - wander);
    const double width = 0.03 + 0.01 * Fbm(u * 32, 1.5, 32, 2, 24);
    const Rgb trodden = Hex(0xc9d4e2).mix(Hex(0xaab8cc), m);
    Rgb c = snow.mix(trodden, (1 - SmoothStep(width * 0.6, width, d)) * 0.85);
    // Dark rocks peeking out here and there.
    const double rock = Fbm(u * 40, v * 10, 40, 3, 25);
    // Rocks appear only off the track and fade in over the rock range 0.76 to 0.8, reaching at
    // most 70% grey.
    if (rock > 0.76 && d > width) c = c.mix(Hex(0x7a7f8a), SmoothStep(0.76, 0.8, rock) * 0.7);
    return c;
}

// The colour map for one level, shaded pixel by pixel by fn on a 1024 × 256 canvas and written as
// lvl/level<n>/tex.bmp.
void Terrain(Context& ctx, int level, Rgb (*fn)(double, double)) {
    Canvas c(1024, 256);
    Shade(c, [&](double u, double v) { return fn(u, v); });
    ctx.out.bmp("lvl/level" + std::to_string(level) + "/tex.bmp", c);
}

void Detail(Context& ctx, int level, uint32_t seed, bool snow) {
    Canvas c(256, 256);
    Shade(c, [&](double u, double v) {
        const double coarse = Fbm(u * 8, v * 8, 8, 4, seed);
        const double fine = ValueNoise(u * 128, v * 128, 128, seed + 5);
        // Grey stays around 0.5, with coarse noise moving it by up to ±0.14 and fine noise by up
        // to ±0.06 when both noises lie in [0, 1].
        double g = 0.5 + (coarse - 0.5) * 0.28 + (fine - 0.5) * 0.12;
        if (!snow) {
            // Short blade-like streaks.
            const double blades = ValueNoise(u * 96, v * 24, 96, seed + 9);
            g += (blades - 0.5) * 0.12;
        } else if (fine > 0.9) {
            g += 0.12;  // glitter
        }
        return Rgb{g, g, g, 1};
    });
    ctx.out.dds("lvl/level" + std::to_string(level) + "/detail_land.dds", c);
}

void Sky(Context& ctx, int level, const Rgb& top, const Rgb& horizon, uint32_t seed) {
    Canvas c(1024, 512);
    cairo_t* cr = c.cr();
    // The gradient runs from y 0 to 50, the full height of this canvas in unit space, so the
    // horizon colour sits three quarters of the way down.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 50);
    AddStop(p, 0, top);
    AddStop(p, 0.75, horizon);
    AddStop(p, 1, horizon.lighter(0.3));
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    Rng rng(seed);
    for (int i = 0; i < 6; ++i) {
        const double x = i * 16.7 + rng.range(-4, 4), y = rng.range(14, 36);
        const double w = rng.range(12, 20), h = rng.range(4, 7);
        // Each cloud is drawn at -100, 0 and +100 units, so a cloud crossing the left or right
        // edge reappears on the other side and the sky tiles seamlessly.
        for (double shift : {-100.0, 0.0, 100.0}) DrawCloud(cr, x + shift, y, w, h, 0.75, seed + i);
    }
    ctx.out.jpg("lvl/level" + std::to_string(level) + "/sky.jpg", c, 90);
}

void Water(Context& ctx, int level) {
    Canvas c(256, 256);
    Shade(c, [](double u, double v) {
        const double n = Fbm(u * 4, v * 4, 4, 4, 31);
        const double warp = Fbm(u * 4, v * 4, 4, 2, 33);
        // The warp noise shifts where r is sampled, which bends the bright lines into wavy shapes.
        const double r = Fbm(u * 8 + warp * 3, v * 8 + warp * 2, 8, 3, 32);
        // ridge is 1 where r is 0.5 and 0 where r is 0 or 1; r 0.52 gives 0.96, inside the 0.86 to
        // 0.97 ramp used next.
        const double ridge = 1 - std::abs(2 * r - 1);  // thin bright lines where r crosses the middle
        Rgb c = Hex(0x2f86c8).mix(Hex(0x5ec0ee), SmoothStep(0.3, 0.8, n));
        c = c.mix(Hex(0xe0f6ff), SmoothStep(0.86, 0.97, ridge) * 0.55);
        // Alpha between 0.58 and 0.66 when n lies in [0, 1], so the water stays partly
        // see-through.
        c.a = 0.58 + 0.08 * n;
        return c;
    });
    ctx.out.dds("lvl/level" + std::to_string(level) + "/water.dds", c);
}

}  // namespace

// Level 0 gets terrain, detail, sky and water; level 1 gets no water picture.
void BuildLevels(Context& ctx) {
    Terrain(ctx, 0, MeadowTerrain);
    Detail(ctx, 0, 41, false);
    Sky(ctx, 0, Hex(0x3d8fe0), Hex(0xbfe6ff), 51);
    Water(ctx, 0);

    Terrain(ctx, 1, SnowTerrain);
    Detail(ctx, 1, 42, true);
    Sky(ctx, 1, Hex(0x7aa4d0), Hex(0xe8f0f8), 52);
}

}  // namespace gfx
