// Level object pictures (blocks, platforms, doors, hazards, plants, far layers), the fixed
// tree/grass/other sets and gfx/ratio.rdi.
#include "builders.h"

#include <cmath>
#include <cstdio>
#include <array>
#include <functional>
#include <string>

namespace gfx {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLine = 1.6;

// Earth with pebbles filling (0, y0)-(100, y1).
void Earth(cairo_t* cr, double y0, double y1, uint32_t seed, const Rgb& base = Hex(0x9a6a3e)) {
    // Fills the whole band before the pebbles go on top. The pebbles use ranges inset from the
    // band edges (y0 + 4 to y1 - 3), so the band must be taller than 7 units. The root pass needs
    // more than 16 units. Every caller here passes a full 100-unit band.
    cairo_rectangle(cr, 0, y0, 100, y1 - y0);
    ToonV(cr, base.lighter(0.05), base.darker(0.2), 0);
    Rng rng(seed);
    for (int i = 0; i < 26; ++i) {
        const double x = rng.range(4, 96), y = rng.range(y0 + 4, y1 - 3), r = rng.range(1.5, 4.5);
        Ellipse(cr, x, y, r * 1.3, r, rng.range(-20, 20));
        // One uniform draw picks the pebble colour: below 0.5 light brown, 0.5 to 0.8 dark brown,
        // above that grey. That gives roughly a 50/30/20 split.
        const double g = rng.uniform();
        Toon(cr, g < 0.5 ? Hex(0xb78a5c) : (g < 0.8 ? Hex(0x7d5432) : Hex(0xa9a39a)), 0.7);
    }
    // Roots and streaks.
    for (int i = 0; i < 3; ++i) {
        // The root streaks keep drawing from the same generator after the 26 pebbles. Changing the
        // pebble count therefore moves the roots for a given seed.
        const double x = rng.range(10, 90), y = rng.range(y0 + 6, y1 - 10);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 5, y + 4, x - 3, y + 8, x + 3, y + 12);
        SetColour(cr, Hex(0x5e3a1e, 0.5));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
}

// Strokes a frame inset by 0.8 units, half the 1.6 line width, so the whole stroke stays inside
// the 100-unit width instead of being cut at the edge. h lets it frame pictures that are not
// square.
void BlockEdge(cairo_t* cr, double h = 100) {
    cairo_rectangle(cr, 0.8, 0.8, 98.4, h - 1.6);
    SetColour(cr, Ink().alpha(0.55));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
}

// A band along the top, with a scalloped lower edge (grass or snow).
void TopBand(cairo_t* cr, double depth, const Rgb& top, const Rgb& bottom, uint32_t seed, bool drips) {
    Rng rng(seed);
    // Builds one closed path: across the top, down the right edge to depth, then eight scallops
    // back to the left. Each scallop dips below depth and returns to it at its left end, and
    // close_path climbs the left side. Example: i = 8 runs from x 100 to 87.5 with a dip of 2 to 6
    // units.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 100, 0);
    cairo_line_to(cr, 100, depth);
    const int n = 8;
    for (int i = n; i > 0; --i) {
        const double x0 = 100.0 * i / n, x1 = 100.0 * (i - 1) / n;
        // With drips, scallops 6 and 3 hang 8 units lower and read as snow drips. Without drips
        // every dip is only the random 2 to 6 units.
        const double d = depth + rng.range(2, 6) + ((drips && i % 3 == 0) ? 8 : 0);
        cairo_curve_to(cr, x0 - 2, d, x1 + 2, d, x1, depth);
    }
    cairo_close_path(cr);
    ToonV(cr, top, bottom, kLine);
    // Highlight line near the top.
    cairo_move_to(cr, 2, 3);
    cairo_line_to(cr, 98, 3);
    SetColour(cr, top.lighter(0.5).alpha(0.7));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void GrassBlades(cairo_t* cr, double y, uint32_t seed, const Rgb& c) {
    Rng rng(seed);
    // Eighteen thin triangles with bases on the ground line y, rising upward (toward smaller y)
    // and leaning by up to 1.5 units.
    for (int i = 0; i < 18; ++i) {
        const double x = rng.range(3, 97), hgt = rng.range(3, 7);
        cairo_move_to(cr, x - 1.2, y);
        cairo_line_to(cr, x + rng.range(-1.5, 1.5), y - hgt);
        cairo_line_to(cr, x + 1.2, y);
        cairo_close_path(cr);
        SetColour(cr, c);
        cairo_fill(cr);
    }
}

void StoneBricks(cairo_t* cr, double h, uint32_t seed, const Rgb& stone, bool moss) {
    Rng rng(seed);
    // The dark fill behind the bricks shows through the 3-unit gaps between them and reads as
    // mortar.
    cairo_rectangle(cr, 0, 0, 100, h);
    SetColour(cr, stone.darker(0.45));
    cairo_fill(cr);
    const int rows = 3;
    // For h = 100 each of the three rows is about 33.3 units high. Bricks are inset 1.5 units on
    // every side, which leaves 3-unit gaps.
    const double rh = h / rows;
    for (int r = 0; r < rows; ++r) {
        // Odd rows start half a brick left, at -25, so their bricks straddle both picture edges (x
        // -25 to 125). Even rows start at 0.
        const double off = (r % 2) ? -25 : 0;
        for (int k = 0; k < 3; ++k) {
            const double x = off + k * 50;
            RoundRect(cr, x + 1.5, r * rh + 1.5, 47, rh - 3, 4);
            // Each brick mixes the stone colour toward a grey by a random share of 0 to 0.35, so
            // neighbouring bricks differ slightly.
            Toon(cr, stone.mix(Hex(0x8a8f9a), rng.range(0, 0.35)), 1.2);
            // Little crack.
            if (rng.uniform() < 0.4) {
                // The crack starts 12 to 36 units into the 47-wide brick and at least 6 units
                // below its row top. rh must exceed 14 for the y range to be ordered, which holds
                // for h = 100.
                const double cx = x + rng.range(12, 36), cy = r * rh + rng.range(6, rh - 8);
                cairo_move_to(cr, cx, cy);
                cairo_line_to(cr, cx + 3, cy + 3);
                cairo_line_to(cr, cx + 2, cy + 6);
                SetColour(cr, Ink().alpha(0.5));
                cairo_set_line_width(cr, 0.9);
                cairo_stroke(cr);
            }
        }
    }
    if (moss) {
        // Moss is drawn only when asked, with the same generator after the bricks. Nine blobs are
        // centred 2 units above the bottom edge h at random x.
        for (int i = 0; i < 9; ++i) {
            const double x = rng.range(0, 100);
            Blob(cr, x, h - 2, rng.range(5, 9), rng.range(3, 6), 7, 0.05);
            Toon(cr, Hex(0x5fa040), 0.9);
        }
    }
}

void Plank(cairo_t* cr, double x, double y, double w, double h, const Rgb& wood, uint32_t seed) {
    Rng rng(seed);
    // The corner radius is capped at a third of the height so thin planks get smaller corners. For
    // example, a 7-unit fence rail gets a radius of about 2.3.
    RoundRect(cr, x, y, w, h, std::min(3.0, h / 3));
    Toon(cr, wood, kLine);
    // Grain.
    for (int i = 0; i < 2; ++i) {
        // Two grain lines sit at 35% and 65% of the plank height. Each wobbles by up to 1 unit and
        // ends 5 units short of the right end.
        const double gy = y + h * (0.35 + 0.3 * i);
        cairo_move_to(cr, x + 4, gy);
        cairo_curve_to(cr, x + w * 0.3, gy + rng.range(-1, 1), x + w * 0.6, gy + rng.range(-1, 1), x + w - 5, gy);
        SetColour(cr, wood.darker(0.35).alpha(0.5));
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
    // Knot.
    Ellipse(cr, x + w * rng.range(0.2, 0.8), y + h * 0.5, 2.2, std::min(1.6, h * 0.2));
    SetColour(cr, wood.darker(0.45).alpha(0.6));
    cairo_fill(cr);
}

void Nail(cairo_t* cr, double x, double y) {
    // Small round head shared by planks, doors, fences, the lift and the trampoline.
    Ellipse(cr, x, y, 1.6, 1.6);
    Toon(cr, Hex(0xb8bcc4), 0.8);
}

// Draws in its own 60 x 100 space, and callers that want it to fill a picture scale it up. The
// frame is an arch: straight sides from y 100 to 30, then a half circle of radius 28 centred at
// (30, 30), so its top reaches y 2.
void Door(cairo_t* cr, const Rgb& frame, bool open) {
    // 60 x 100 units.
    const double w = 60;
    // Stone arch frame.
    cairo_move_to(cr, 2, 100);
    cairo_line_to(cr, 2, 30);
    cairo_arc(cr, w / 2, 30, w / 2 - 2, kPi, 2 * kPi);
    cairo_line_to(cr, w - 2, 100);
    cairo_close_path(cr);
    Toon(cr, frame, kLine * 1.2);
    // Doorway.
    cairo_move_to(cr, 10, 100);
    cairo_line_to(cr, 10, 32);
    cairo_arc(cr, w / 2, 32, w / 2 - 10, kPi, 2 * kPi);
    cairo_line_to(cr, w - 10, 100);
    cairo_close_path(cr);
    if (open) {
        ToonV(cr, Hex(0x1a1210), Hex(0x3a2a20), kLine);
        // The door leaf swung inward, seen edge-on at the left.
        cairo_move_to(cr, 10, 100);
        cairo_line_to(cr, 10, 28);
        cairo_line_to(cr, 19, 34);
        cairo_line_to(cr, 19, 96);
        cairo_close_path(cr);
        Toon(cr, Hex(0xa06a3a), kLine);
        // Warm light spilling from inside.
        Glow(cr, 34, 85, 22, Hex(0xffd27a, 0.35));
    } else {
        // save keeps the state from before the clip. clip_preserve keeps the doorway path after
        // clipping, so ToonV can fill the same shape. Everything up to restore is cut to the
        // opening, including the seams and the iron bands drawn wider than it.
        cairo_save(cr);
        cairo_clip_preserve(cr);
        ToonV(cr, Hex(0xb27a44), Hex(0x8a5630), 0);
        for (int i = 1; i < 4; ++i) {
            // Seams sit at x = 10 + i * 10, that is 20, 30 and 40, splitting the 40-unit opening
            // into four boards. They run the full height and rely on the clip to stop at the arch.
            const double x = 10 + i * (w - 20) / 4;
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, 100);
        }
        SetColour(cr, Ink().alpha(0.6));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // Iron bands.
        for (double y : {42.0, 82.0}) {
            // Each band spans x 8 to 52, two units past each side of the opening, and is trimmed
            // by the clip.
            cairo_rectangle(cr, 8, y, w - 16, 4);
            Toon(cr, Hex(0x4a4e58), 0.8);
            Nail(cr, 14, y + 2);
            Nail(cr, w - 14, y + 2);
        }
        // restore drops the clip, so the doorway outline below is stroked at full width; inside
        // the clip its outer half would be cut away. The outline path is left open, so no bottom
        // edge is stroked.
        cairo_restore(cr);
        cairo_move_to(cr, 10, 100);
        cairo_line_to(cr, 10, 32);
        cairo_arc(cr, w / 2, 32, w / 2 - 10, kPi, 2 * kPi);
        cairo_line_to(cr, w - 10, 100);
        SetColour(cr, Ink());
        cairo_set_line_width(cr, kLine);
        cairo_stroke(cr);
        // Lock plate in the frame colour with a keyhole.
        RoundRect(cr, w / 2 - 7, 58, 14, 18, 3);
        Toon(cr, frame.lighter(0.15), kLine);
        Ellipse(cr, w / 2, 64, 2.4, 2.4);
        cairo_move_to(cr, w / 2 - 1.4, 65);
        cairo_line_to(cr, w / 2 - 2.4, 71);
        cairo_line_to(cr, w / 2 + 2.4, 71);
        cairo_line_to(cr, w / 2 + 1.4, 65);
        cairo_close_path(cr);
        SetColour(cr, Ink());
        cairo_fill(cr);
    }
    // Stones in the frame.
    for (int i = 0; i < 5; ++i) {
        // Mortar marks at y 40, 53, 66, 79 and 92 on both pillars (x 6 and 54). All ten segments
        // collect in one path and are stroked once after the loop.
        const double y = 40 + i * 13;
        for (double x : {6.0, w - 6}) {
            cairo_move_to(cr, x - 4, y);
            cairo_line_to(cr, x + 4, y);
        }
    }
    SetColour(cr, Ink().alpha(0.45));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Gloss is called after every other part of the door, open or closed, so it lies on top of
    // them.
    Gloss(cr, 8, 26, 3, 8, 0.35, 25);
}

// h is the picture height in units, with the ground at h. Metal spikes stand on a base plate from
// h - 9 to h - 1 with nails at x 10 to 90. Ice spikes stand on a low white mound instead.
void Spikes(cairo_t* cr, double h, const Rgb& metal, bool ice) {
    // Base plate.
    if (!ice) {
        RoundRect(cr, 1, h - 9, 98, 8, 2);
        Toon(cr, Hex(0x5a5e68), kLine);
        for (int i = 0; i < 5; ++i) Nail(cr, 10 + i * 20, h - 5);
    } else {
        cairo_move_to(cr, 0, h);
        cairo_curve_to(cr, 10, h - 12, 90, h - 12, 100, h);
        cairo_close_path(cr);
        ToonV(cr, Hex(0xffffff), Hex(0xcfe0f2), kLine);
    }
    // Spike centres are spaced at 100 * (i + 0.5) / n. With 7 metal spikes the first is at about
    // 7.1 and the spacing is 14.3; with 6 ice spikes these are 8.3 and 16.7.
    const int n = ice ? 6 : 7;
    for (int i = 0; i < n; ++i) {
        const double x = 100.0 * (i + 0.5) / n;
        // Ice tips cycle with i % 3 through y 6, 12 and 18 for a ragged row, while metal tips all
        // reach y 6. Bases sit at h - 6 for ice and h - 8 for metal, just inside the mound or
        // plate.
        const double top = ice ? 6 + (i % 3) * 6 : 6;
        const double half = ice ? 6.5 : 6.2;
        cairo_move_to(cr, x - half, h - (ice ? 6 : 8));
        cairo_line_to(cr, x, top);
        cairo_line_to(cr, x + half, h - (ice ? 6 : 8));
        cairo_close_path(cr);
        if (ice) {
            ToonV(cr, Hex(0xe8f6ff, 0.95), Hex(0x8ec5ec, 0.95), kLine);
        } else {
            Toon(cr, metal, kLine);
        }
        // A white streak runs from 12 units above the ground to 5 units below the tip, left of
        // centre, for both kinds.
        cairo_move_to(cr, x - half * 0.35, h - 12);
        cairo_line_to(cr, x - 0.5, top + 5);
        SetColour(cr, {1, 1, 1, 0.75});
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
}

void Thistles(cairo_t* cr, double h) {
    const double xs[] = {18, 38, 58, 80};
    const double hs[] = {0.7, 0.92, 0.78, 0.62};
    for (int i = 0; i < 4; ++i) {
        // Four stems at fixed x, with heights as fractions of h. top is each stem's tip y, so 0.92
        // gives the tallest stem.
        const double x = xs[i], top = h - h * hs[i];
        cairo_move_to(cr, x, h);
        // Each stem is stroked twice on one path: a 4.2-wide ink line through stroke_preserve,
        // then a 2-wide green line over it. That leaves about 1.1 units of ink on each side as an
        // outline; reeds, twigs and springs use the same two passes.
        cairo_curve_to(cr, x - 2, h - 20, x + 2, top + 20, x, top + 8);
        SetColour(cr, Ink());
        cairo_set_line_width(cr, 4.2);
        cairo_stroke_preserve(cr);
        SetColour(cr, Hex(0x5f8a3a));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // Spiky leaves.
        for (int k = 0; k < 2; ++k) {
            // Leaf pairs sit 12 and 26 units above the ground, and the loop stops once a pair
            // would come within 14 units of the tip. Example for h = 70: the 0.62 stem has its top
            // at about 26.6, so both pairs (y 58 and 44) clear the limit of 40.6.
            const double ly = h - 12 - k * 14;
            if (ly < top + 14) break;
            for (int side : {-1, 1}) {
                cairo_move_to(cr, x, ly);
                cairo_line_to(cr, x + side * 5, ly - 6);
                cairo_line_to(cr, x + side * 7, ly - 3);
                cairo_line_to(cr, x + side * 11, ly - 8);
                cairo_line_to(cr, x + side * 10, ly - 1);
                cairo_close_path(cr);
                Toon(cr, Hex(0x6fa24a), 1);
            }
        }
        // Head: spiky green cup with a purple tuft.
        Ellipse(cr, x, top + 10, 6, 6);
        Toon(cr, Hex(0x7fae52), 1.2);
        // Five purple spines fan out from the head, their tops spread wider (3.6 apart) than their
        // bases (2.2 apart).
        for (int k = -2; k <= 2; ++k) {
            cairo_move_to(cr, x + k * 2.2, top + 6);
            cairo_line_to(cr, x + k * 3.6, top - 4);
            SetColour(cr, Ink());
            cairo_set_line_width(cr, 3.4);
            cairo_stroke_preserve(cr);
            SetColour(cr, Hex(0xb04ad0));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        for (int k : {-1, 1}) {
            cairo_move_to(cr, x + k * 5, top + 12);
            cairo_line_to(cr, x + k * 10, top + 10);
            SetColour(cr, Ink());
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    }
}

void Foliage(cairo_t* cr, uint32_t seed) {
    // Strands hang from y 0, and each of the three layers of nine shortens them by 15 units. Layer
    // 0 reaches 40 to 95 units, layer 2 only 10 to 65.
    Rng rng(seed);
    // Leaf clusters hanging from the top edge, thinning toward the bottom.
    for (int layer = 0; layer < 3; ++layer) {
        for (int i = 0; i < 9; ++i) {
            const double x = rng.range(0, 100);
            const double len = rng.range(40, 95) - layer * 15;
            cairo_move_to(cr, x, 0);
            cairo_curve_to(cr, x + 4, len * 0.3, x - 4, len * 0.6, x + 2, len);
            SetColour(cr, Hex(0x3a5a22));
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            // t takes the values 0.1, 0.23 and so on up to 0.88, giving seven leaf pairs per
            // strand. lx sways with a sine of t plus the strand index, so strands differ even at
            // the same x.
            for (double t = 0.1; t < 1.0; t += 0.13) {
                const double lx = x + std::sin(t * 9 + i) * 3, ly = len * t;
                for (int side : {-1, 1}) {
                    Ellipse(cr, lx + side * 4, ly + 2, 5, 2.6, side * 35 + 10);
                    // darker(0.25 - layer * 0.12) gives 0.25, 0.13 and 0.01, so the later layers,
                    // drawn on top, are lighter.
                    Toon(cr, Hex(0x3f9a3a).darker(0.25 - layer * 0.12), 0.9);
                }
            }
        }
    }
    // Dense crown along the top.
    for (int i = 0; i < 9; ++i) {
        // Nine blobs 12.5 units apart, from x 0 to 100 along y 4, cover the top edge where the
        // strands start.
        Blob(cr, i * 12.5, 4, 10, 9, 9, 0.04, rng.range(0, 6));
        Toon(cr, Hex(0x4aa840), 1.2);
    }
}

void Reeds(cairo_t* cr) {
    // 50 x 100 units.
    Rng rng(31);
    for (int i = 0; i < 7; ++i) {
        const double x = 6 + i * 6.5 + rng.range(-1, 1);
        const double top = rng.range(8, 30);
        const double bend = rng.range(-6, 6);
        cairo_move_to(cr, x, 100);
        // The stem bends by bend and ends at top + 10. The head is placed at x + bend so it sits
        // on the bent tip.
        cairo_curve_to(cr, x, 70, x + bend * 0.5, top + 20, x + bend, top + 10);
        SetColour(cr, Ink());
        cairo_set_line_width(cr, 3.4);
        cairo_stroke_preserve(cr);
        SetColour(cr, Hex(0x8aa84a));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        // Even stems get a cattail and odd stems a grain ear. Stems 1 and 4 (i % 3 == 1) also get
        // the long leaf below.
        if (i % 2 == 0) {  // cattail head
            RoundRect(cr, x + bend - 2.6, top - 4, 5.2, 16, 2.6);
            Toon(cr, Hex(0x7a4a26), 1.1);
        } else {  // wheat-like ear
            for (int k = 0; k < 5; ++k) {
                for (int side : {-1, 1}) {
                    Ellipse(cr, x + bend + side * 2, top + 12 - k * 4, 2.2, 3.2, side * 25);
                    Toon(cr, Hex(0xe8c25a), 0.8);
                }
            }
        }
        // Long leaf.
        if (i % 3 == 1) {
            cairo_move_to(cr, x, 95);
            cairo_curve_to(cr, x + 6, 70, x + 14, 55, x + 18, 48);
            cairo_curve_to(cr, x + 10, 60, x + 4, 75, x + 2, 95);
            cairo_close_path(cr);
            Toon(cr, Hex(0x6f9a3e), 1);
        }
    }
}

void MossyRock(cairo_t* cr, double h, bool snowy) {
    // The outline spans x 6 to 95 on the ground line h, with control points up to h - 66. It stays
    // inside the picture only when h is at least about that large; skala1 passes 70.
    cairo_move_to(cr, 6, h);
    cairo_curve_to(cr, 2, h - 30, 20, h - 62, 46, h - 64);
    cairo_curve_to(cr, 72, h - 66, 96, h - 40, 95, h);
    cairo_close_path(cr);
    Toon(cr, Hex(0x8e939c), kLine * 1.2);
    cairo_move_to(cr, 40, h - 60);
    cairo_curve_to(cr, 44, h - 40, 36, h - 30, 42, h - 12);
    SetColour(cr, Ink().alpha(0.4));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The cap follows the upper outline with a wavy lower edge. Snow uses a white gradient through
    // ToonV, moss a flat green through Toon.
    if (snowy) {
        cairo_move_to(cr, 12, h - 38);
        cairo_curve_to(cr, 22, h - 62, 72, h - 70, 90, h - 34);
        cairo_curve_to(cr, 80, h - 40, 70, h - 36, 60, h - 42);
        cairo_curve_to(cr, 48, h - 36, 30, h - 42, 12, h - 38);
        cairo_close_path(cr);
        ToonV(cr, Hex(0xffffff), Hex(0xd8e6f5), kLine);
    } else {
        cairo_move_to(cr, 14, h - 36);
        cairo_curve_to(cr, 22, h - 58, 60, h - 70, 84, h - 42);
        cairo_curve_to(cr, 74, h - 46, 66, h - 40, 58, h - 46);
        cairo_curve_to(cr, 46, h - 40, 30, h - 44, 14, h - 36);
        cairo_close_path(cr);
        Toon(cr, Hex(0x6aae3e), kLine);
    }
    Gloss(cr, 30, h - 30, 6, 3, 0.3, -30);
}

void Fence(cairo_t* cr, double h) {
    const Rgb wood = Hex(0xc08a52);
    // The two rails, at h - 38 and h - 20, are drawn before the pickets so the pickets cover them.
    // Seeds 70 and 71 vary their grain.
    for (int i = 0; i < 2; ++i) Plank(cr, 0, h - 38 + i * 18, 100, 7, wood.darker(0.1), 70 + i);
    for (int i = 0; i < 4; ++i) {
        // Pickets at x 6, 32, 58 and 84, each 10 wide with a point at y 2. The nails at h - 34 and
        // h - 16 land near the middle of each 7-unit rail.
        const double x = 6 + i * 26;
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x, 8);
        cairo_line_to(cr, x + 5, 2);
        cairo_line_to(cr, x + 10, 8);
        cairo_line_to(cr, x + 10, h);
        cairo_close_path(cr);
        Toon(cr, wood, kLine);
        Nail(cr, x + 5, h - 34);
        Nail(cr, x + 5, h - 16);
    }
}

void Signpost(cairo_t* cr) {
    // The post is drawn first so the board covers its top. The board and the painted arrow both
    // point right, with the tip at x 92.
    cairo_rectangle(cr, 44, 30, 10, 70);
    Toon(cr, Hex(0x8a5a34), kLine);
    // Arrow board pointing right.
    cairo_move_to(cr, 14, 22);
    cairo_line_to(cr, 74, 22);
    cairo_line_to(cr, 92, 36);
    cairo_line_to(cr, 74, 50);
    cairo_line_to(cr, 14, 50);
    cairo_close_path(cr);
    Toon(cr, Hex(0xd49a5a), kLine * 1.2);
    Nail(cr, 20, 36);
    Nail(cr, 70, 36);
    // Painted arrow.
    cairo_move_to(cr, 28, 33);
    cairo_line_to(cr, 56, 33);
    cairo_line_to(cr, 56, 28);
    cairo_line_to(cr, 68, 36);
    cairo_line_to(cr, 56, 44);
    cairo_line_to(cr, 56, 39);
    cairo_line_to(cr, 28, 39);
    cairo_close_path(cr);
    Toon(cr, Hex(0xfff2cc), 1.0);
    // Grass tuft at the foot.
    GrassBlades(cr, 100, 9, Hex(0x4f9a32));
}

void FarMountains(cairo_t* cr) {
    // 200 x 100 units, soft and hazy.
    auto range = [&](double base, double amp, double phase, const Rgb& top, const Rgb& bottom, bool caps) {
        cairo_move_to(cr, 0, 100);
        const int n = 120;
        std::vector<double> ys(n + 1);
        for (int i = 0; i <= n; ++i) {
            const double x = 200.0 * i / n;
            // Peaks come where t * 3 + phase (and t * 7 + phase * 2) are whole numbers. Example,
            // base 70 and amp 58: where both sines are 0 the ridge reaches y 12, and where both
            // are 1 it drops to y 70.
            const double t = static_cast<double>(i) / n;
            // Triangle-ish peaks from a sum of absolute sines.
            // 1 - |sin| has sharp peaks and rounded valleys, like mountains.
            ys[i] = base - amp * (0.7 * (1 - std::abs(std::sin(kPi * (t * 3 + phase)))) +
                                  0.3 * (1 - std::abs(std::sin(kPi * (t * 7 + phase * 2)))));
            cairo_line_to(cr, x, ys[i]);
        }
        cairo_line_to(cr, 200, 100);
        cairo_close_path(cr);
        ToonV(cr, top, bottom, 0);
        if (caps) {
            // Snow on the upper slopes: thicker the higher the ridge rises above the snow line.
            const double snowLine = base - amp * 0.38;
            // The cap runs left to right along the ridge, then back along the lower snow edge,
            // closing one band.
            cairo_move_to(cr, 0, ys[0]);
            for (int i = 1; i <= n; ++i) cairo_line_to(cr, 200.0 * i / n, ys[i]);
            for (int i = n; i >= 0; --i)
                cairo_line_to(cr, 200.0 * i / n, ys[i] + std::max(0.0, snowLine - ys[i]) * 0.55);
            cairo_close_path(cr);
            SetColour(cr, Hex(0xf4f8ff, 0.9));
            cairo_fill(cr);
        }
    };
    // The back range is drawn first and is the only one with caps. The front range is lower and
    // darker and covers its lower slopes.
    range(70, 58, 0.15, Hex(0x9fb6d6), Hex(0xc4d6ea), true);
    range(86, 40, 0.55, Hex(0x7f9cc4), Hex(0xb4c8e2), false);
    // Haze at the foot.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 60, 0, 100);
    AddStop(p, 0, Hex(0xdbe8f5, 0));
    AddStop(p, 1, Hex(0xdbe8f5, 0.9));
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 60, 200, 40);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void FarForest(cairo_t* cr) {
    Rng rng(77);
    // Two rows of 26 trees, 8 units apart across the 200-unit width. The second row is shifted 4
    // units, 12 units shorter, darker, and drawn over the first.
    for (int layer = 0; layer < 2; ++layer) {
        const Rgb c = layer == 0 ? Hex(0x5f8f6e) : Hex(0x3f7250);
        for (int i = 0; i < 26; ++i) {
            const double x = i * 8 + rng.range(-3, 3) + layer * 4;
            const double hgt = rng.range(35, 70) - layer * 12;
            // Every third tree is a pointed conifer. The others add an ellipse top and a rectangle
            // to one path, filled together as one rounded shape.
            if (i % 3 == 0) {
                cairo_move_to(cr, x - 7, 100);
                cairo_line_to(cr, x, 100 - hgt - 12);
                cairo_line_to(cr, x + 7, 100);
                cairo_close_path(cr);
            } else {
                Ellipse(cr, x, 100 - hgt * 0.7, 8, hgt * 0.45);
                cairo_rectangle(cr, x - 8, 100 - hgt * 0.7, 16, hgt * 0.7);
            }
            SetColour(cr, c);
            cairo_fill(cr);
        }
    }
    // The fade reaches 60% of the back row colour at the bottom. Above y 70 it takes the first
    // stop's colour, which is transparent, so the rectangle from y 60 adds nothing there.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 70, 0, 100);
    AddStop(p, 0, Hex(0x3f7250, 0));
    AddStop(p, 1, Hex(0x3f7250, 0.6));
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 60, 200, 40);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void Trampoline(cairo_t* cr) {
    // Wooden base box.
    RoundRect(cr, 8, 62, 84, 37, 4);
    Toon(cr, Hex(0xc08a52), kLine);
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, 10, 74 + i * 12);
        cairo_line_to(cr, 90, 74 + i * 12);
    }
    SetColour(cr, Ink().alpha(0.5));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    Nail(cr, 14, 68);
    Nail(cr, 86, 68);
    // Coil spring.
    for (int i = 0; i < 6; ++i) {
        // Six rings stacked from y 60 up to 30. Each later ring is drawn over the one below and
        // under the red pad drawn afterwards.
        const double y = 60 - i * 6;
        Ellipse(cr, 50, y, 18, 3.4);
        SetColour(cr, Ink());
        cairo_set_line_width(cr, 3.4);
        cairo_stroke_preserve(cr);
        SetColour(cr, Hex(0xc8ccd6));
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
    }
    // Red pad on top.
    RoundRect(cr, 18, 16, 64, 14, 7);
    Toon(cr, Hex(0xe2333a), kLine);
    Gloss(cr, 34, 20, 10, 2.5, 0.7, 0);
}

void Lift(cairo_t* cr, double h) {
    // Metal frame with rivets under a plank top.
    cairo_rectangle(cr, 3, h * 0.45, 94, h * 0.5);
    Toon(cr, Hex(0x6f7682), kLine);
    for (int i = 0; i < 4; ++i) {
        const double x = 6 + i * 22;
        cairo_move_to(cr, x, h * 0.48);
        cairo_line_to(cr, x + 20, h * 0.92);
        cairo_move_to(cr, x + 20, h * 0.48);
        cairo_line_to(cr, x, h * 0.92);
    }
    SetColour(cr, Hex(0x3e434c));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    for (int i = 0; i < 6; ++i) Nail(cr, 6 + i * 17.6, h * 0.86);
    Plank(cr, 0, 1, 100, h * 0.45, Hex(0xd09a5a), 41);
    // Yellow/black hazard stripe at the edge.
    for (int i = 0; i < 10; ++i) {
        cairo_move_to(cr, 4 + i * 9.5, h * 0.47);
        cairo_line_to(cr, 8 + i * 9.5, h * 0.47);
        cairo_line_to(cr, 5 + i * 9.5, h * 0.6);
        cairo_line_to(cr, 1 + i * 9.5, h * 0.6);
        cairo_close_path(cr);
        SetColour(cr, Hex(0xffc928, 0.9));
        cairo_fill(cr);
    }
}

void StoneLedge(cairo_t* cr, double h) {
    // An irregular slab across the strip, its top between 0.05h and 0.2h. A green cap follows the
    // upper edge with a dipping lower boundary, and two short strokes mark cracks.
    cairo_move_to(cr, 1, h * 0.2);
    cairo_curve_to(cr, 20, h * 0.05, 80, h * 0.05, 99, h * 0.2);
    cairo_curve_to(cr, 100, h * 0.6, 90, h * 0.95, 70, h * 0.97);
    cairo_curve_to(cr, 50, h * 0.9, 30, h, 12, h * 0.9);
    cairo_curve_to(cr, 2, h * 0.7, 0, h * 0.4, 1, h * 0.2);
    cairo_close_path(cr);
    Toon(cr, Hex(0x9aa0a8), kLine);
    cairo_move_to(cr, 2, h * 0.22);
    cairo_curve_to(cr, 20, h * 0.07, 80, h * 0.07, 98, h * 0.22);
    cairo_curve_to(cr, 80, h * 0.4, 60, h * 0.3, 50, h * 0.42);
    cairo_curve_to(cr, 40, h * 0.3, 20, h * 0.42, 2, h * 0.22);
    cairo_close_path(cr);
    Toon(cr, Hex(0x6aae3e), 1.2);
    for (double x : {30.0, 64.0}) {
        cairo_move_to(cr, x, h * 0.55);
        cairo_line_to(cr, x + 4, h * 0.75);
        SetColour(cr, Ink().alpha(0.4));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
}

void IceBlock(cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 100, 100);
    // Fills the whole square with a gradient at 0.92 alpha, so the block stays slightly
    // see-through.
    ToonV(cr, Hex(0xc8ecff, 0.92), Hex(0x7fb8e0, 0.92), 0);
    Rng rng(5);
    // Cracks and facets.
    for (int i = 0; i < 5; ++i) {
        // Each crack is a three-step random walk of up to 12 units per axis, starting inside 10 to
        // 90. It can wander up to 36 units past that, beyond the picture edge.
        double x = rng.range(10, 90), y = rng.range(10, 90);
        cairo_move_to(cr, x, y);
        for (int k = 0; k < 3; ++k) {
            x += rng.range(-12, 12);
            y += rng.range(-12, 12);
            cairo_line_to(cr, x, y);
        }
        SetColour(cr, Hex(0xffffff, 0.7));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    // Three pale bands at x 15, 45 and 75 run from y 8 down to y 60, leaning left as they descend.
    for (int i = 0; i < 3; ++i) {
        const double x = 15 + i * 30;
        cairo_move_to(cr, x, 8);
        cairo_line_to(cr, x + 12, 8);
        cairo_line_to(cr, x - 8, 60);
        cairo_line_to(cr, x - 14, 60);
        cairo_close_path(cr);
        SetColour(cr, Hex(0xffffff, 0.22));
        cairo_fill(cr);
    }
    // The edge frame is drawn last so it lies over the cracks and facets.
    BlockEdge(cr);
}

// Grass tuft standing on the bottom edge, 100 x 100 units.
void GrassTuft(cairo_t* cr, int variant, bool snowy) {
    // The seed depends on variant. Variant 2 is the tall, dense tuft (14 blades up to 80 units
    // high); the others have 11 blades up to 50. snowy dulls the green and adds a mound.
    Rng rng(100 + variant);
    const int n = variant == 2 ? 14 : 11;
    const double maxH = variant == 2 ? 80 : 50;
    const Rgb green = snowy ? Hex(0x7f9a5a) : Hex(0x4faa36);
    for (int i = 0; i < n; ++i) {
        // Blades spread evenly over 60 units centred on x 50, jittered by up to 2. Example for n =
        // 11: i = 0 gives 50 - 5.5 * 5.45 = 20, and i = 10 gives about 74.5.
        const double x = 50 + (i - n / 2.0) * (60.0 / n) + rng.range(-2, 2);
        const double hgt = rng.range(maxH * 0.55, maxH);
        const double bend = rng.range(-14, 14);
        cairo_move_to(cr, x - 3, 100);
        cairo_curve_to(cr, x - 2, 100 - hgt * 0.5, x + bend * 0.5, 100 - hgt * 0.8, x + bend, 100 - hgt);
        cairo_curve_to(cr, x + bend * 0.3, 100 - hgt * 0.7, x + 3, 100 - hgt * 0.4, x + 3, 100);
        cairo_close_path(cr);
        // Alternate blades are drawn darker.
        Toon(cr, i % 2 ? green : green.darker(0.15), 1.2);
    }
    // Only the summer form of variant 1 gets flowers: three at x 32, 50 and 68. Each has five
    // petals at 72-degree steps, 3 units from the centre, and the middle flower is yellow.
    if (variant == 1 && !snowy) {
        for (int i = 0; i < 3; ++i) {
            const double x = 32 + i * 18, y = 100 - rng.range(36, 48);
            for (int k = 0; k < 5; ++k) {
                const double a = k * 2 * kPi / 5;
                Ellipse(cr, x + std::cos(a) * 3, y + std::sin(a) * 3, 2.6, 2.6);
                Toon(cr, i == 1 ? Hex(0xffd23f) : Hex(0xffffff), 0.7);
            }
            Ellipse(cr, x, y, 2, 2);
            SetColour(cr, Hex(0xf0a020));
            cairo_fill(cr);
        }
    }
    if (snowy) {
        cairo_move_to(cr, 10, 100);
        cairo_curve_to(cr, 16, 82, 36, 78, 50, 80);
        cairo_curve_to(cr, 66, 78, 86, 84, 92, 100);
        cairo_close_path(cr);
        ToonV(cr, Hex(0xffffff), Hex(0xcfdff0), kLine);
    }
}

void Stone(cairo_t* cr, bool snowy) {
    // The stone stands on the bottom edge, with a darker small stone at its left. A snow cap is
    // added in winter; in summer, grass blades with seed 3 grow on the ground line.
    cairo_move_to(cr, 16, 100);
    cairo_curve_to(cr, 12, 76, 30, 56, 52, 58);
    cairo_curve_to(cr, 74, 58, 90, 76, 86, 100);
    cairo_close_path(cr);
    Toon(cr, Hex(0x9aa0a8), kLine * 1.2);
    Ellipse(cr, 30, 94, 10, 7);
    Toon(cr, Hex(0x848a94), kLine);
    if (snowy) {
        cairo_move_to(cr, 22, 72);
        cairo_curve_to(cr, 30, 56, 72, 54, 82, 74);
        cairo_curve_to(cr, 70, 70, 60, 74, 50, 70);
        cairo_curve_to(cr, 40, 74, 30, 70, 22, 72);
        cairo_close_path(cr);
        ToonV(cr, Hex(0xffffff), Hex(0xd8e6f5), kLine);
    } else {
        GrassBlades(cr, 100, 3, Hex(0x4f9a32));
    }
    Gloss(cr, 40, 66, 8, 3, 0.4, -20);
}

void Stump(cairo_t* cr, bool snowy) {
    // The trunk is 44 wide at the cut (x 28 to 72) and flares to 20 to 80 at the ground. Three
    // bark lines are stroked together, then the cut top at y 56 gets two stroked rings.
    cairo_move_to(cr, 20, 100);
    cairo_curve_to(cr, 28, 90, 28, 70, 28, 56);
    cairo_line_to(cr, 72, 56);
    cairo_curve_to(cr, 72, 70, 72, 90, 80, 100);
    cairo_close_path(cr);
    Toon(cr, Hex(0x8a5a34), kLine * 1.2);
    for (double x : {38.0, 50.0, 62.0}) {
        cairo_move_to(cr, x, 60);
        cairo_line_to(cr, x + 1, 96);
    }
    SetColour(cr, Ink().alpha(0.4));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    Ellipse(cr, 50, 56, 22, 7);
    Toon(cr, Hex(0xe8c48a), kLine);
    Ellipse(cr, 50, 56, 14, 4.4);
    Ellipse(cr, 50, 56, 7, 2.2);
    SetColour(cr, Hex(0xa87a48));
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    if (snowy) {
        cairo_move_to(cr, 27, 56);
        cairo_curve_to(cr, 28, 42, 72, 42, 73, 56);
        cairo_curve_to(cr, 70, 62, 64, 58, 58, 62);
        cairo_curve_to(cr, 50, 58, 40, 64, 27, 56);
        cairo_close_path(cr);
        ToonV(cr, Hex(0xffffff), Hex(0xd8e6f5), kLine);
    } else {
        // A little mushroom at the foot.
        DrawMushroom(cr, 80, 100, 18);
    }
}

void WinterTwig(cairo_t* cr) {
    // Bare bush with red winter berries and snow at its foot.
    Rng rng(8);
    // Seven branches fan from (50, 96). The angles -pi/2 + (i - 3) * 0.28 span about 48 degrees on
    // either side of straight up. Each branch ends in two berries, and the snow mound drawn last
    // hides the base.
    for (int i = 0; i < 7; ++i) {
        const double a = -kPi / 2 + (i - 3) * 0.28;
        const double len = rng.range(45, 70);
        const double ex = 50 + std::cos(a) * len, ey = 96 + std::sin(a) * len;
        cairo_move_to(cr, 50, 96);
        cairo_curve_to(cr, 50 + std::cos(a) * len * 0.3, 96 + std::sin(a) * len * 0.5, ex - 3, ey + 8, ex, ey);
        SetColour(cr, Ink());
        cairo_set_line_width(cr, 4);
        cairo_stroke_preserve(cr);
        SetColour(cr, Hex(0x7a4a2a));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        Ellipse(cr, ex, ey, 3.4, 3.4);
        Toon(cr, Hex(0xe0283c), 1);
        Ellipse(cr, ex + 3, ey + 5, 3, 3);
        Toon(cr, Hex(0xe0283c), 1);
    }
    cairo_move_to(cr, 14, 100);
    cairo_curve_to(cr, 20, 84, 80, 84, 86, 100);
    cairo_close_path(cr);
    ToonV(cr, Hex(0xffffff), Hex(0xcfdff0), kLine);
}

void FlowerClump(cairo_t* cr, double groundY, double scale, uint32_t seed) {
    // Six flowers near x 14 to 84, each sized 0.6 to 1.0 times scale. (i + seed) % 5 rotates the
    // five colours, so different seeds start on different colours. Grass blades reuse the seed on
    // the same ground line and are drawn over the stems.
    Rng rng(seed);
    const Rgb colours[] = {Hex(0xff6a8a), Hex(0xffd23f), Hex(0xffffff), Hex(0xa070e0), Hex(0xff8a3a)};
    for (int i = 0; i < 6; ++i) {
        const double x = 14 + i * 14 + rng.range(-3, 3);
        DrawFlower(cr, x, groundY, scale * rng.range(0.6, 1.0), colours[(i + seed) % 5]);
    }
    GrassBlades(cr, groundY, seed, Hex(0x4f9a32));
}

void BareTree(cairo_t* cr) {
    // Winter tree without leaves, snow on the branches.
    auto branch = [&](auto&& self, double x, double y, double angle, double len, double width, int depth) -> void {
        const double ex = x + std::cos(angle) * len, ey = y + std::sin(angle) * len;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, ex, ey);
        SetColour(cr, Ink());
        cairo_set_line_width(cr, width + 2.4);
        cairo_stroke(cr);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, ex, ey);
        SetColour(cr, Hex(0x7a5a44));
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
        if (depth > 0) {
            self(self, ex, ey, angle - 0.45, len * 0.72, width * 0.65, depth - 1);
            self(self, ex, ey, angle + 0.4, len * 0.7, width * 0.65, depth - 1);
        } else {
            Ellipse(cr, ex, ey - 1, 3.5, 1.8, angle * 180 / kPi);
            SetColour(cr, Hex(0xffffff));
            cairo_fill(cr);
        }
    };
    // The trunk rises 34 units from (50, 100) with width 9. Depth 4 gives 31 segments and 16 tips,
    // each capped with a snow ellipse turned to its branch angle.
    branch(branch, 50, 100, -kPi / 2, 34, 9, 4);
    cairo_move_to(cr, 24, 100);
    cairo_curve_to(cr, 30, 92, 70, 92, 76, 100);
    cairo_close_path(cr);
    ToonV(cr, Hex(0xffffff), Hex(0xcfdff0), kLine);
}

// One picture in the main list: its file under gfx/, its size in multiples of 256 pixels (rx
// across, ry down) and its drawing call.
struct Object {
    const char* file;
    // The same rx and ry are written to ratio.rdi as x and y.
    double rx, ry;
    std::function<void(cairo_t*, double h)> draw;  // h: height in units (width is 100)
};

void SaveObject(Context& ctx, const std::string& file, double rx, double ry,
                const std::function<void(cairo_t*, double)>& draw) {
    // The pixel size is 256 times each ratio, rounded. For example, rx 0.6 gives 153.6, rounded to
    // 154, and ry 0.25 gives 64.
    const int w = static_cast<int>(std::lround(256 * rx));
    const int h = static_cast<int>(std::lround(256 * ry));
    Canvas c(w, h);
    // draw receives unitsH, which the draw field comment calls the height for a 100-unit width.
    // Every object in the list draws in that frame.
    draw(c.cr(), c.unitsH());
    ctx.out.dds("gfx/" + file, c);
}

}  // namespace

// Far scenery strips are placed side by side with gaps: their sides fade out
// so that no straight edge shows where one picture ends.
void FadeSideEdges(cairo_t* cr) {
    // Works on what is already drawn, so it must be called after the picture is complete. The
    // width comes in pixels from the image surface, and the identity matrix makes the ramp span
    // device pixels whatever scale the caller set.
    cairo_surface_t* target = cairo_get_target(cr);
    const double w = cairo_image_surface_get_width(target);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(ramp, 0.0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(ramp, 0.15, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(ramp, 0.85, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(ramp, 1.0, 0, 0, 0, 0);
    // DEST_IN keeps the existing pixels scaled by the source alpha, which ramps from 0 at the
    // sides to 1 at 15%. On a 512-pixel strip the outer 77 or so pixels on each side fade out; the
    // source colour does not matter.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_set_source(cr, ramp);
    cairo_paint(cr);
    cairo_pattern_destroy(ramp);
    // restore also brings back the operator and the caller's matrix.
    cairo_restore(cr);
}

void BuildScenery(Context& ctx) {
    // Entries are saved in list order, and each adds one block to ratio.rdi under its file name.
    const Object objects[] = {
        {"blok1.dds", 1, 1,
         [](cairo_t* cr, double) {
             Earth(cr, 0, 100, 11);
             // A 16-unit grass band with blades standing just below it at y 18.
             TopBand(cr, 16, Hex(0x8fe05a), Hex(0x4e9a32), 12, false);
             GrassBlades(cr, 18, 13, Hex(0x4e9a32));
             BlockEdge(cr);
         }},
        {"blok2.dds", 1, 1,
         [](cairo_t* cr, double) {
             StoneBricks(cr, 100, 21, Hex(0xa8adb6), false);
             BlockEdge(cr);
         }},
        {"blok3.dds", 1, 1,
         [](cairo_t* cr, double) {
             const Rgb wood = Hex(0xd09a5a);
             cairo_rectangle(cr, 0, 0, 100, 100);
             SetColour(cr, wood.darker(0.5));
             cairo_fill(cr);
             // Four 20-unit planks at y 8, 29, 50 and 71 sit over the dark fill, which shows in
             // the 1-unit gaps between them. The brace polygon is drawn over them next.
             for (int i = 0; i < 4; ++i) Plank(cr, 8, 8 + i * 21, 84, 20, wood, 30 + i);
             // Diagonal brace and frame.
             cairo_move_to(cr, 12, 86);
             cairo_line_to(cr, 22, 92);
             cairo_line_to(cr, 88, 16);
             cairo_line_to(cr, 78, 9);
             cairo_close_path(cr);
             Toon(cr, wood.darker(0.12), kLine);
             // Four 9-unit bars along the edges cover the plank ends. The nails at 4.5 sit at the
             // centre of each corner where two bars overlap.
             for (auto r : {std::array<double, 4>{0, 0, 100, 9}, {0, 91, 100, 9}, {0, 0, 9, 100}, {91, 0, 9, 100}}) {
                 cairo_rectangle(cr, r[0], r[1], r[2], r[3]);
                 Toon(cr, wood.darker(0.2), kLine);
             }
             for (double x : {4.5, 95.5})
                 for (double y : {4.5, 95.5}) Nail(cr, x, y);
         }},
        {"blok_dol.dds", 1, 1,
         [](cairo_t* cr, double) {
             Earth(cr, 0, 100, 14);
             BlockEdge(cr);
         }},
        {"blok_sciana_dol.dds", 1, 1,
         [](cairo_t* cr, double) {
             StoneBricks(cr, 100, 22, Hex(0x8e939c), true);
             BlockEdge(cr);
         }},
        {"blok_snieg.dds", 1, 1,
         [](cairo_t* cr, double) {
             Earth(cr, 0, 100, 15, Hex(0x8a6a54));
             TopBand(cr, 18, Hex(0xffffff), Hex(0xcfe0f2), 16, true);
             BlockEdge(cr);
         }},
        {"blok_lod_dolbok.dds", 1, 1, [](cairo_t* cr, double) { IceBlock(cr); }},
        {"platforma1.dds", 1, 0.25,
         [](cairo_t* cr, double h) {
             // The plank fills the strip with a 1-unit margin. Nails sit at 30% and 70% of the
             // height at both ends and the middle.
             Plank(cr, 1, 1, 98, h - 2, Hex(0xd09a5a), 51);
             for (double x : {6.0, 50.0, 94.0}) {
                 Nail(cr, x, h * 0.3);
                 Nail(cr, x, h * 0.7);
             }
         }},
        {"platforma_kamien.dds", 1, 0.3, [](cairo_t* cr, double h) { StoneLedge(cr, h); }},
        {"winda.dds", 1, 0.3, [](cairo_t* cr, double h) { Lift(cr, h); }},
        {"trampolina.dds", 1, 1, [](cairo_t* cr, double) { Trampoline(cr); }},
        {"drzwi_czerwone.dds", 0.6, 1,
         [](cairo_t* cr, double) {
             // With a scale of 100/60 the door's 60-unit width fills the 100-unit width, and its
             // 100-unit height becomes about 167 units.
             cairo_scale(cr, 100.0 / 60, 100.0 / 60);
             Door(cr, Hex(0xd8343c), false);
         }},
        {"drzwi_zielone.dds", 0.6, 1,
         [](cairo_t* cr, double) {
             cairo_scale(cr, 100.0 / 60, 100.0 / 60);
             Door(cr, Hex(0x37b449), false);
         }},
        {"drzwi_zolte.dds", 0.6, 1,
         [](cairo_t* cr, double) {
             cairo_scale(cr, 100.0 / 60, 100.0 / 60);
             Door(cr, Hex(0xf5c518), false);
         }},
        {"kolce.dds", 1, 0.5, [](cairo_t* cr, double h) { Spikes(cr, h, Hex(0xc8ccd6), false); }},
        {"osty.dds", 1, 0.7, [](cairo_t* cr, double h) { Thistles(cr, h); }},
        {"liscie_przez.dds", 1, 1, [](cairo_t* cr, double) { Foliage(cr, 61); }},
        {"krzak1.dds", 1, 0.7,
         [](cairo_t* cr, double h) {
             // Translating then scaling keeps the anchor in place: (50, h) maps to 10 + 0.8 * 50 =
             // 50 and 0.2h + 0.8h = h. The bush comes out at 80% size standing on the same spot.
             cairo_translate(cr, 50 * 0.2, h * 0.2);
             cairo_scale(cr, 0.8, 0.8);
             DrawBush(cr, 50, h, 100, Hex(0x4faa3a), false, 71);
         }},
        {"krzak2.dds", 1, 0.7,
         [](cairo_t* cr, double h) {
             cairo_translate(cr, 50 * 0.2, h * 0.2);
             cairo_scale(cr, 0.8, 0.8);
             DrawBush(cr, 50, h, 100, Hex(0x3f9a3a), true, 72);
         }},
        {"kwiaty_1.dds", 1, 0.6, [](cairo_t* cr, double h) { FlowerClump(cr, h, 40, 1); }},
        {"kwiaty_2.dds", 1, 0.6, [](cairo_t* cr, double h) { FlowerClump(cr, h, 58, 3); }},
        {"psz_1.dds", 0.5, 1,
         [](cairo_t* cr, double) {
             // Scale 2 maps the reeds' 50 x 100 space onto the full 100-unit width.
             cairo_scale(cr, 2, 2);
             Reeds(cr);
         }},
        {"drzewo_sosna.dds", 0.6, 1,
         [](cairo_t* cr, double h) { DrawPine(cr, 50, h, h * 0.99, false); }},
        {"skala1.dds", 1, 0.7, [](cairo_t* cr, double h) { MossyRock(cr, h, false); }},
        {"plot.dds", 1, 0.5, [](cairo_t* cr, double h) { Fence(cr, h); }},
        {"grzyb.dds", 1, 1, [](cairo_t* cr, double) { DrawMushroom(cr, 50, 100, 104); }},
        {"tablica.dds", 1, 1, [](cairo_t* cr, double) { Signpost(cr); }},
        {"gory_dal.dds", 2, 1,
         [](cairo_t* cr, double) {
             // Scale 0.5 fits the 200 x 100 mountain space into the 100-unit width. FadeSideEdges
             // works in pixels and ignores this scale.
             cairo_scale(cr, 0.5, 0.5);
             FarMountains(cr);
             FadeSideEdges(cr);
         }},
        {"las_dal.dds", 2, 1,
         [](cairo_t* cr, double) {
             cairo_scale(cr, 0.5, 0.5);
             FarForest(cr);
             FadeSideEdges(cr);
         }},
        {"balwan.dds", 0.7, 1,
         [](cairo_t* cr, double h) { DrawSnowman(cr, 50, h, h * 0.96); }},
        {"choinka_sniezna.dds", 0.6, 1,
         [](cairo_t* cr, double h) { DrawPine(cr, 50, h, h * 0.99, true); }},
        {"sopel.dds", 1, 0.5, [](cairo_t* cr, double h) { Spikes(cr, h, Hex(0xc8ecff), true); }},
    };

    // Built in the same order as the files: a [name] line, x= and y= lines, then a blank line. %g
    // prints 0.25 as 0.25 and 1 as 1.
    std::string ratio;
    for (const Object& o : objects) {
        SaveObject(ctx, o.file, o.rx, o.ry, o.draw);
        // snprintf truncates any entry longer than the 160-character buffer.
        char line[160];
        std::snprintf(line, sizeof line, "[%s]\nx=%g\ny=%g\n\n", o.file, o.rx, o.ry);
        ratio += line;
    }
    // Written once, after every object in the list has been saved.
    ctx.out.text("gfx/ratio.rdi", ratio);

    // Fixed sets: 1..3 summer, 4..6 winter. Square pictures standing on the bottom edge.
    const std::function<void(cairo_t*, double)> trees[6] = {
        [](cairo_t* cr, double) { DrawLeafyTree(cr, 50, 100, 98, Hex(0x4faa3a), 201); },
        [](cairo_t* cr, double) { DrawLeafyTree(cr, 50, 100, 98, Hex(0x7cc442), 202); },
        [](cairo_t* cr, double) {
            // Nine apples are scattered around (50, 42), within 24 units across and 15 up or 14
            // down, from a fixed seed.
            DrawLeafyTree(cr, 50, 100, 98, Hex(0x3f9a3a), 203);
            Rng rng(5);
            for (int i = 0; i < 9; ++i) {  // apples
                const double x = 50 + rng.range(-24, 24), y = 42 + rng.range(-15, 14);
                Ellipse(cr, x, y, 3.6, 3.4);
                Toon(cr, Hex(0xe2333a), 1);
            }
        },
        [](cairo_t* cr, double) { DrawPine(cr, 50, 100, 99, true); },
        [](cairo_t* cr, double) { BareTree(cr); },
        [](cairo_t* cr, double) {
            DrawLeafyTree(cr, 50, 100, 98, Hex(0x5f8f72), 206);
            // Snow rests on the top of each leaf cluster of the crown.
            const double sc = 98.0 / 115, cy = 100 - 66 * sc;
            const double clusters[][3] = {{-22, 4, 20}, {22, 4, 20}, {-12, -16, 22}, {14, -18, 21}, {0, -28, 18}};
            for (const auto& c : clusters) {
                const double cx = 50 + c[0] * sc, top = cy + (c[1] - c[2] * 0.78) * sc;
                Ellipse(cr, cx, top, c[2] * 0.72 * sc, c[2] * 0.26 * sc);
                ToonV(cr, Hex(0xffffff), Hex(0xdbe8f5), 1.2);
            }
        },
    };
    // Trees are square 256-pixel pictures and get a height of 100 directly instead of unitsH.
    // Files drzewo_1 to drzewo_6 follow the array order.
    for (int i = 0; i < 6; ++i) {
        Canvas c(256, 256);
        trees[i](c.cr(), 100);
        ctx.out.dds("gfx/drzewo_" + std::to_string(i + 1) + ".dds", c);
    }
    // The game draws grass slots twice as wide as high: a 2:1 picture with the
    // tuft standing on its bottom edge, a little lower than drawn.
    for (int i = 0; i < 6; ++i) {
        Canvas c(256, 128);
        // y 100 in the tuft's space maps to 100 * 0.6 + (50 - 60) = 50. i % 3 picks variant 0, 1
        // or 2, and i >= 3 picks snow, so trawa_1 to 3 are summer and 4 to 6 winter.
        cairo_translate(c.cr(), 0, 50 - 100 * 0.6);
        cairo_scale(c.cr(), 1, 0.6);
        GrassTuft(c.cr(), i % 3, i >= 3);
        ctx.out.dds("gfx/trawa_" + std::to_string(i + 1) + ".dds", c);
    }
    const std::function<void(cairo_t*)> others[6] = {
        [](cairo_t* cr) { Stone(cr, false); },
        [](cairo_t* cr) { Stump(cr, false); },
        [](cairo_t* cr) { FlowerClump(cr, 100, 52, 4); },
        [](cairo_t* cr) { Stone(cr, true); },
        [](cairo_t* cr) { Stump(cr, true); },
        [](cairo_t* cr) { WinterTwig(cr); },
    };
    // Square 256-pixel pictures named other_1 to other_6 in array order: stone, stump and flowers
    // for summer, then stone, stump and twig for winter.
    for (int i = 0; i < 6; ++i) {
        Canvas c(256, 256);
        others[i](c.cr());
        ctx.out.dds("gfx/other_" + std::to_string(i + 1) + ".dds", c);
    }
    {
        // The open-door slot is drawn square: the door keeps its closed size
        // (0.6 x 1) in the middle of the picture.
        Canvas c(256, 256);
        // Translating by 20 centres the 60-unit door in the 100-unit width (x 20 to 80). Without a
        // scale it keeps its 60 x 100 size.
        cairo_translate(c.cr(), 20, 0);
        Door(c.cr(), Hex(0x9a8a7a), true);
        ctx.out.dds("gfx/drzwi_o.dds", c);
    }
}

}  // namespace gfx
