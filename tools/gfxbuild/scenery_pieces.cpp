// Reusable scenery figures: trees, bushes, flowers, clouds, and whole outdoor scenes
// (the menu and story pictures use them too).
#include "builders.h"

#include <cmath>
#include <vector>

namespace gfx {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// Scatters n small rotated rectangles at random positions across the w by h area. Colours cycle
// through the five entries by index, so piece 7 gets colours[2]. A rotation between 0 and pi is
// enough because a rectangle looks the same after a half turn. When n is zero or less, nothing is
// drawn.
void Confetti(cairo_t* cr, double w, double h, int n, uint32_t seed) {
    Rng rng(seed);
    const Rgb colours[] = {Hex(0xff5a5a), Hex(0xffd23f), Hex(0x4fc3f7), Hex(0x7ed957), Hex(0xc77dff)};
    for (int i = 0; i < n; ++i) {
        const double x = rng.range(0, w), y = rng.range(0, h);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // Save and restore wrap each piece so the translate and rotate affect only that piece. The
        // 2.8 by 1.4 rectangle is centred on the new origin.
        cairo_rotate(cr, rng.range(0, kPi));
        cairo_rectangle(cr, -1.4, -0.7, 2.8, 1.4);
        SetColour(cr, colours[i % 5]);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// Builds a cloud from seven overlapping circles spread evenly across width w, centred on (cx, cy).
// It paints a bluish underside for each circle first, then a radial-gradient circle over it.
// Everything is clipped so the cloud has a flat base at cy + 0.25h. alpha scales every colour,
// which lets scenes fade clouds.
void DrawCloud(cairo_t* cr, double cx, double cy, double w, double h, double alpha, uint32_t seed) {
    Rng rng(seed);
    const int n = 7;
    struct Puff {
        double x, y, r;
    };
    std::vector<Puff> puffs;
    for (int i = 0; i < n; ++i) {
        // t is the centre of slot i of n equal slots, so t runs 1/14, 3/14, … 13/14. It never
        // reaches 0 or 1, which keeps the arch above zero at the ends.
        const double t = (i + 0.5) / n;
        const double x = cx - w / 2 + w * t + rng.range(-w * 0.04, w * 0.04);
        // arch peaks at 1 in the middle slot (t = 0.5). It makes middle puffs larger and lifts
        // them higher, giving the domed outline. For example, with h = 40 the middle radius is
        // about 40 × 0.58 ≈ 23 before jitter, and the end ones are about 40 × 0.35 ≈ 14.
        const double arch = std::sin(kPi * t);
        const double r = h * (0.28 + 0.3 * arch) * rng.range(0.85, 1.15);
        puffs.push_back({x, cy + h * 0.25 - r * 0.7 * arch, r});
    }
    // Flat bottom: nothing below the base line.
    cairo_save(cr);
    // Clip spans x from cx − w to cx + w and y from cy − 3h down to cy + 0.25h. Puffs are placed
    // relative to that bottom edge, so their lower halves are cut to a straight line.
    cairo_rectangle(cr, cx - w, cy - h * 3, w * 2, h * 3.25);
    cairo_clip(cr);
    // Soft shadowed underside first, then the bright puffs.
    for (const Puff& p : puffs) {
        // Shadow circles sit 12% of a radius lower than the bright ones drawn next. A bluish rim
        // therefore shows only along each puff's bottom edge.
        Ellipse(cr, p.x, p.y + p.r * 0.12, p.r, p.r);
        SetColour(cr, Hex(0xb9cbe6, alpha));
        cairo_fill(cr);
    }
    for (const Puff& p : puffs) {
        // The gradient's focal point is up and to the left of the centre, so the brightest white
        // falls toward the upper left. The pattern is created per puff and destroyed after the
        // fill.
        cairo_pattern_t* g = cairo_pattern_create_radial(p.x - p.r * 0.3, p.y - p.r * 0.4, 0, p.x, p.y, p.r);
        AddStop(g, 0, Hex(0xffffff, alpha));
        AddStop(g, 0.75, Hex(0xf6f9ff, alpha));
        AddStop(g, 1, Hex(0xdfe8f6, alpha));
        cairo_set_source(cr, g);
        // The bright circle is 0.9 of the radius and raised slightly, so the shadow circle shows
        // beneath it.
        cairo_arc(cr, p.x, p.y - p.r * 0.05, p.r * 0.9, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // Restores the state saved before the clip, so later drawing is not cut off at the cloud's
    // base line.
    cairo_restore(cr);
}

// Draws a deciduous tree in a 100-unit figure scaled by height/100, standing on groundY. It draws
// the trunk, two short root strokes, six leaf clusters around a crown centre 66 units up, and six
// light arcs. The rng draws feed cluster radii, blob rotation and highlight placement.
void DrawLeafyTree(cairo_t* cr, double x, double groundY, double height, const Rgb& leaves, uint32_t seed) {
    Rng rng(seed);
    const double s = height / 100;
    const double lw = 1.8 * s;
    // Trunk with two branches.
    cairo_move_to(cr, x - 7 * s, groundY);
    // Trunk outline narrows from 15 units wide at the ground to 8 units at 55 units up, where the
    // crown covers it.
    cairo_curve_to(cr, x - 4 * s, groundY - 20 * s, x - 5 * s, groundY - 40 * s, x - 4 * s, groundY - 55 * s);
    cairo_line_to(cr, x + 4 * s, groundY - 55 * s);
    cairo_curve_to(cr, x + 5 * s, groundY - 40 * s, x + 4 * s, groundY - 20 * s, x + 8 * s, groundY);
    cairo_close_path(cr);
    Toon(cr, Hex(0x8a5a34), lw);
    // Two separate subpaths stroked together form the root flicks at each side of the trunk base.
    cairo_move_to(cr, x - 6 * s, groundY - 1 * s);
    cairo_line_to(cr, x - 10 * s, groundY);
    cairo_move_to(cr, x + 7 * s, groundY - 1 * s);
    cairo_line_to(cr, x + 11 * s, groundY);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // Crown of overlapping leaf clusters: back ones darker.
    const double cy = groundY - 66 * s;
    // Each row holds an x offset, a y offset from the crown centre, and a radius, all in figure
    // units. The first two rows are the back clusters.
    const double clusters[][3] = {{-22, 4, 20}, {22, 4, 20}, {-12, -16, 22}, {14, -18, 21}, {0, 2, 25}, {0, -28, 18}};
    // Two passes draw back clusters in layer 0 and the rest in layer 1, so front clusters overlap
    // the darker back ones. Random draws happen in drawing order: rows 0, 1, then 2 to 5.
    for (int layer = 0; layer < 2; ++layer) {
        for (size_t i = 0; i < 6; ++i) {
            const auto& c = clusters[i];
            const bool back = i < 2;
            if ((layer == 0) != back) continue;
            const double r = c[2] * s * rng.range(0.95, 1.05);
            Blob(cr, x + c[0] * s, cy + c[1] * s, r, r * 0.92, 9, 0.04, rng.range(0, 6.28));
            Toon(cr, back ? leaves.darker(0.18) : leaves, lw);
        }
    }
    // Leaf highlights.
    for (int i = 0; i < 6; ++i) {
        // Highlights land 5 to 24 units from a point 6 units above the crown centre. The vertical
        // spread is squashed to 0.8 to follow the wider-than-tall crown.
        const double a = rng.range(0, 2 * kPi), d = rng.range(5, 24) * s;
        const double hx = x + std::cos(a) * d, hy = cy - 6 * s + std::sin(a) * d * 0.8;
        cairo_move_to(cr, hx - 3 * s, hy);
        cairo_curve_to(cr, hx - 1 * s, hy - 2.5 * s, hx + 1 * s, hy - 2.5 * s, hx + 3 * s, hy);
        SetColour(cr, leaves.lighter(0.45).alpha(0.8));
        cairo_set_line_width(cr, 1.3 * s);
        cairo_stroke(cr);
    }
}

// Draws a conifer scaled by height/100. It has a 16-unit trunk and four stacked tiers drawn bottom
// first, so each higher, narrower tier overlaps the one below. snowy darkens the green and adds a
// snow cap to every tier, while the gloss mark appears only on plain trees.
void DrawPine(cairo_t* cr, double x, double groundY, double height, bool snowy) {
    const double s = height / 100;
    const double lw = 1.8 * s;
    cairo_rectangle(cr, x - 4.5 * s, groundY - 16 * s, 9 * s, 16 * s);
    Toon(cr, Hex(0x7a4a2a), lw);
    const Rgb green = snowy ? Hex(0x2f6e52) : Hex(0x2f8a3e);
    const int tiers = 4;
    for (int i = 0; i < tiers; ++i) {
        // Tier bases step up 20 units and half-widths shrink 6 units per tier. Tier 0 spans base
        // −12, top −46, half 30; tier 3 spans base −72, top −106, half 12. The tip therefore sits
        // about 106 units up, slightly above the nominal height.
        const double base = groundY - 12 * s - i * 20 * s;
        const double half = (30 - i * 6) * s;
        const double top = base - 34 * s;
        cairo_move_to(cr, x, top);
        cairo_curve_to(cr, x + half * 0.4, top + 12 * s, x + half * 0.8, base - 8 * s, x + half, base);
        cairo_curve_to(cr, x + half * 0.5, base - 3 * s, x - half * 0.5, base - 3 * s, x - half, base);
        cairo_curve_to(cr, x - half * 0.8, base - 8 * s, x - half * 0.4, top + 12 * s, x, top);
        cairo_close_path(cr);
        Toon(cr, green, lw);
        if (snowy) {
            // Snow cap follows the tier from 1 unit below its tip down to 85% of its half-width,
            // with a scalloped lower edge dipping to base − 7.
            cairo_move_to(cr, x, top + 1 * s);
            cairo_curve_to(cr, x + half * 0.3, top + 9 * s, x + half * 0.6, base - 12 * s, x + half * 0.85, base - 3 * s);
            cairo_curve_to(cr, x + half * 0.55, base - 7 * s, x + half * 0.3, base - 4 * s, x + half * 0.1, base - 7 * s);
            cairo_curve_to(cr, x - half * 0.2, base - 4 * s, x - half * 0.5, base - 8 * s, x - half * 0.85, base - 3 * s);
            cairo_curve_to(cr, x - half * 0.6, base - 12 * s, x - half * 0.3, top + 9 * s, x, top + 1 * s);
            cairo_close_path(cr);
            ToonV(cr, Hex(0xffffff), Hex(0xd6e6f5), lw * 0.7);
        }
    }
    if (!snowy) {
        Gloss(cr, x - 8 * s, groundY - 70 * s, 3 * s, 8 * s, 0.25, 20);
    }
}

// Draws a bush from five blobs whose size and placement scale with width/100. A clip hides the
// parts that would hang below groundY. It then adds a ground line, seven light arcs, and 11
// glossed red berries when berries is set.
void DrawBush(cairo_t* cr, double x, double groundY, double width, const Rgb& leaves, bool berries, uint32_t seed) {
    Rng rng(seed);
    const double s = width / 100;
    const double lw = 1.8 * s;
    cairo_save(cr);
    // Clip runs from groundY − 2·width down to groundY. The front blob reaches 10 units below
    // ground (−22 + 32), and this removes that part.
    cairo_rectangle(cr, x - width, groundY - width * 2, width * 2, width * 2);
    cairo_clip(cr);
    const double parts[][3] = {{-28, -22, 24}, {28, -22, 24}, {-10, -38, 28}, {14, -36, 27}, {0, -22, 32}};
    for (size_t i = 0; i < 5; ++i) {
        const auto& p = parts[i];
        Blob(cr, x + p[0] * s, groundY + p[1] * s, p[2] * s, p[2] * s * 0.9, 10, 0.035, rng.range(0, 6.28));
        // The first two parts are the side lobes, drawn darker and first so the later, centre
        // parts overlap them.
        Toon(cr, i < 2 ? leaves.darker(0.15) : leaves, lw);
    }
    // Restore ends the clip before the ground line, highlights and berries, so those may extend
    // past it.
    cairo_restore(cr);
    cairo_move_to(cr, x - 46 * s, groundY - 0.9 * s);
    cairo_line_to(cr, x + 46 * s, groundY - 0.9 * s);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    for (int i = 0; i < 7; ++i) {
        const double hx = x + rng.range(-35, 35) * s, hy = groundY + rng.range(-52, -12) * s;
        cairo_move_to(cr, hx - 3 * s, hy);
        cairo_curve_to(cr, hx - 1 * s, hy - 2.5 * s, hx + 1 * s, hy - 2.5 * s, hx + 3 * s, hy);
        SetColour(cr, leaves.lighter(0.45).alpha(0.8));
        cairo_set_line_width(cr, 1.4 * s);
        cairo_stroke(cr);
    }
    if (berries) {
        for (int i = 0; i < 11; ++i) {
            const double bx = x + rng.range(-36, 36) * s, by = groundY + rng.range(-55, -12) * s;
            Ellipse(cr, bx, by, 3.6 * s, 3.6 * s);
            Toon(cr, Hex(0xe0283c), 1.1 * s);
            Gloss(cr, bx - 1.1 * s, by - 1.2 * s, 1.2 * s, 0.8 * s, 0.9);
        }
    }
}

// Draws a flower whose head sits 88 units up on a curved stem. It adds one leaf on the right, six
// petals at 60° steps around the head, and a yellow centre drawn last so it covers the petal
// roots.
void DrawFlower(cairo_t* cr, double x, double groundY, double height, const Rgb& petals) {
    const double s = height / 100;
    const double hy = groundY - 88 * s;
    cairo_move_to(cr, x, groundY);
    // The stem path is stroked twice: first wide in ink, then at about half the width in green.
    // This leaves a dark outline on both sides.
    cairo_curve_to(cr, x - 4 * s, groundY - 30 * s, x + 4 * s, groundY - 60 * s, x, hy);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, 5.5 * s);
    cairo_stroke(cr);
    cairo_move_to(cr, x, groundY);
    cairo_curve_to(cr, x - 4 * s, groundY - 30 * s, x + 4 * s, groundY - 60 * s, x, hy);
    SetColour(cr, Hex(0x3f9a3a));
    cairo_set_line_width(cr, 2.8 * s);
    cairo_stroke(cr);
    // Leaf.
    cairo_move_to(cr, x - 1 * s, groundY - 30 * s);
    cairo_curve_to(cr, x + 8 * s, groundY - 42 * s, x + 18 * s, groundY - 40 * s, x + 20 * s, groundY - 44 * s);
    cairo_curve_to(cr, x + 14 * s, groundY - 30 * s, x + 6 * s, groundY - 28 * s, x - 1 * s, groundY - 30 * s);
    Toon(cr, Hex(0x4fb348), 1.4 * s);
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3;
        // Petal centres lie 8 units from the head centre along angle a. The angle is converted
        // from radians to degrees for Ellipse's last argument.
        Ellipse(cr, x + std::cos(a) * 8 * s, hy + std::sin(a) * 8 * s, 7 * s, 5 * s, a * 180 / kPi);
        Toon(cr, petals, 1.4 * s);
    }
    Ellipse(cr, x, hy, 6 * s, 6 * s);
    Toon(cr, Hex(0xffc928), 1.4 * s);
}

// Draws a snowman in a 100-unit figure. Arms come first so the three body balls cover their inner
// ends. Then come hat, eyes, carrot nose, a smile of five dots, a scarf with a hanging end, and
// three buttons. Later shapes overlap earlier ones, so this order sets what shows on top.
void DrawSnowman(cairo_t* cr, double x, double groundY, double height) {
    const double s = height / 100;
    const double lw = 2 * s;
    const Rgb snow = Hex(0xf4f8ff);
    // Stick arms.
    cairo_move_to(cr, x - 14 * s, groundY - 52 * s);
    cairo_line_to(cr, x - 34 * s, groundY - 66 * s);
    cairo_line_to(cr, x - 38 * s, groundY - 74 * s);
    cairo_move_to(cr, x - 30 * s, groundY - 63 * s);
    cairo_line_to(cr, x - 38 * s, groundY - 62 * s);
    cairo_move_to(cr, x + 14 * s, groundY - 52 * s);
    cairo_line_to(cr, x + 34 * s, groundY - 62 * s);
    cairo_line_to(cr, x + 40 * s, groundY - 58 * s);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, 5 * s);
    // stroke_preserve keeps the arm path so it can be stroked again, thinner and brown, over the
    // ink. The result is an outlined stick.
    cairo_stroke_preserve(cr);
    SetColour(cr, Hex(0x7a4a2a));
    cairo_set_line_width(cr, 2.6 * s);
    cairo_stroke(cr);
    Ellipse(cr, x, groundY - 20 * s, 25 * s, 20 * s);
    Toon(cr, snow, lw);
    Ellipse(cr, x, groundY - 52 * s, 18 * s, 16 * s);
    Toon(cr, snow, lw);
    Ellipse(cr, x, groundY - 77 * s, 13 * s, 12 * s);
    Toon(cr, snow, lw);
    // Hat.
    RoundRect(cr, x - 10 * s, groundY - 104 * s + 8 * s, 20 * s, 14 * s, 2 * s);
    Toon(cr, Hex(0x303040), lw);
    RoundRect(cr, x - 15 * s, groundY - 84 * s, 30 * s, 4 * s, 2 * s);
    Toon(cr, Hex(0x303040), lw);
    cairo_rectangle(cr, x - 10 * s, groundY - 88 * s, 20 * s, 3 * s);
    SetColour(cr, Hex(0xd8343c));
    cairo_fill(cr);
    // Face.
    for (int k : {-1, 1}) {
        Ellipse(cr, x + k * 4.5 * s, groundY - 79 * s, 1.8 * s, 2.2 * s);
        SetColour(cr, Ink());
        cairo_fill(cr);
    }
    cairo_move_to(cr, x, groundY - 76 * s);
    cairo_line_to(cr, x + 14 * s, groundY - 74 * s);
    cairo_line_to(cr, x, groundY - 72.5 * s);
    cairo_close_path(cr);
    Toon(cr, Hex(0xff8a1f), 1.2 * s);
    for (int i = 0; i < 5; ++i) {
        // Smile dots run from 0.2π to 0.8π radians below the nose point, on an ellipse 6 units
        // wide by 4 units tall.
        const double a = kPi * (0.2 + 0.15 * i);
        Ellipse(cr, x + std::cos(a) * 6 * s, groundY - 76 * s + std::sin(a) * 4 * s, 0.9 * s, 0.9 * s);
        SetColour(cr, Ink());
        cairo_fill(cr);
    }
    // Scarf.
    cairo_move_to(cr, x - 14 * s, groundY - 67 * s);
    cairo_curve_to(cr, x - 5 * s, groundY - 63 * s, x + 5 * s, groundY - 63 * s, x + 14 * s, groundY - 67 * s);
    cairo_line_to(cr, x + 14 * s, groundY - 61 * s);
    cairo_curve_to(cr, x + 5 * s, groundY - 57 * s, x - 5 * s, groundY - 57 * s, x - 14 * s, groundY - 61 * s);
    cairo_close_path(cr);
    Toon(cr, Hex(0x3a7be0), lw * 0.8);
    RoundRect(cr, x + 5 * s, groundY - 62 * s, 6 * s, 18 * s, 2 * s);
    Toon(cr, Hex(0x3a7be0), lw * 0.8);
    // Buttons.
    for (int i = 0; i < 3; ++i) {
        // Buttons land at 48, 41 and 34 units up, on the middle ball, whose centre is 52 units up
        // with a radius of 16.
        Ellipse(cr, x, groundY - (58 - i * 7) * s + 10 * s, 2 * s, 2 * s);
        SetColour(cr, Ink());
        cairo_fill(cr);
    }
}

// Draws a toadstool: a stem 55 units tall, then a domed red cap whose lower edge bows upward to 44
// units and covers the stem top. Six pale spots and a tilted gloss mark follow, all scaled by
// height/100.
void DrawMushroom(cairo_t* cr, double x, double groundY, double height) {
    const double s = height / 100;
    const double lw = 2 * s;
    cairo_move_to(cr, x - 12 * s, groundY);
    cairo_curve_to(cr, x - 10 * s, groundY - 25 * s, x - 12 * s, groundY - 40 * s, x - 9 * s, groundY - 55 * s);
    cairo_line_to(cr, x + 9 * s, groundY - 55 * s);
    cairo_curve_to(cr, x + 12 * s, groundY - 40 * s, x + 10 * s, groundY - 25 * s, x + 13 * s, groundY);
    cairo_close_path(cr);
    Toon(cr, Hex(0xfff1d8), lw);
    cairo_move_to(cr, x - 44 * s, groundY - 50 * s);
    cairo_curve_to(cr, x - 46 * s, groundY - 90 * s, x + 46 * s, groundY - 90 * s, x + 44 * s, groundY - 50 * s);
    cairo_curve_to(cr, x + 30 * s, groundY - 44 * s, x - 30 * s, groundY - 44 * s, x - 44 * s, groundY - 50 * s);
    cairo_close_path(cr);
    Toon(cr, Hex(0xe2333a), lw);
    // Each row holds an x offset, a y offset from groundY, and a radius. Spots are squashed to 0.8
    // in height.
    const double spots[][3] = {{-26, -60, 6}, {0, -74, 7}, {22, -62, 6}, {-10, -56, 4}, {34, -54, 3.5}, {-36, -52, 3.5}};
    for (const auto& p : spots) {
        Ellipse(cr, x + p[0] * s, groundY + p[1] * s, p[2] * s, p[2] * 0.8 * s);
        Toon(cr, Hex(0xfffaf0), 1.2 * s);
    }
    Gloss(cr, x - 20 * s, groundY - 72 * s, 8 * s, 4 * s, 0.5, -25);
}

namespace {

// Fills a wavy band from a 65-point curve down past the bottom of the w by h area. The curve sums
// two sine waves weighted 0.6 and 0.4, so y stays within baseY ± amp. For example, amp = 30 keeps
// the crest line between baseY − 30 and baseY + 30.
void Hill(cairo_t* cr, double w, double h, double baseY, double amp, double freq, double phase, const Rgb& top,
          const Rgb& bottom, double lw) {
    // Start and end points sit 2 units outside the left, right and bottom edges. The closing
    // segments of the shape therefore fall outside the 0..w by 0..h area.
    cairo_move_to(cr, -2, h + 2);
    const int n = 64;
    for (int i = 0; i <= n; ++i) {
        const double x = w * i / n;
        const double y = baseY - amp * (0.6 * std::sin(2 * kPi * freq * i / n + phase) +
                                        0.4 * std::sin(2 * kPi * freq * 2.3 * i / n + phase * 1.7));
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, w + 2, h + 2);
    cairo_close_path(cr);
    ToonV(cr, top, bottom, lw);
}

// Fills the rectangle from y = 0 to h with a vertical linear gradient from top to bottom colour.
// The pattern is freed after the fill.
void SkyGradient(cairo_t* cr, double w, double h, const Rgb& top, const Rgb& bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    AddStop(p, 0, top);
    AddStop(p, 1, bottom);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

}  // namespace

// Paints a full meadow picture back to front: sky, sun glow and disc, four clouds, two hazy far
// hills, nine trees on the far hill, the near meadow, then 60 flower dots. Each later layer covers
// the earlier ones, so the order of calls sets depth. rng is shared by all placement draws here,
// while clouds and trees receive their own seeds derived from seed.
void DrawMeadowScene(cairo_t* cr, double w, double h, double horizon, uint32_t seed) {
    Rng rng(seed);
    // Sky is painted down to horizon + 10, so it extends past the horizon line under the first
    // hill.
    SkyGradient(cr, w, horizon + 10, Hex(0x4fa3e8), Hex(0xc8ecff));
    Glow(cr, w * 0.82, horizon * 0.3, w * 0.18, Hex(0xfff6c0, 0.9));
    Ellipse(cr, w * 0.82, horizon * 0.3, w * 0.04, w * 0.04);
    SetColour(cr, Hex(0xfff3b0));
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i)
        DrawCloud(cr, rng.range(0.05, 0.95) * w, rng.range(0.12, 0.45) * horizon, w * rng.range(0.12, 0.2),
                  w * 0.05, 0.95, seed + i);
    // Far hills, hazy.
    Hill(cr, w, h, horizon, h * 0.05, 2, 0.5, Hex(0x9cc7b8), Hex(0xa9d3c0), 0);
    Hill(cr, w, h, horizon + h * 0.05, h * 0.04, 3, 2.0, Hex(0x7fbf6a), Hex(0x6aae55), 0.3);
    // A line of trees on the far hill.
    for (int i = 0; i < 9; ++i) {
        // Trees are spaced 0.11·w apart starting at 0.05·w, each jittered by up to ±0.02·w. The
        // ninth tree sits near 0.93·w.
        const double x = w * (0.05 + i * 0.11) + rng.range(-0.02, 0.02) * w;
        DrawLeafyTree(cr, x, horizon + h * 0.06, h * rng.range(0.1, 0.14), Hex(0x4f9a3e), seed * 7 + i);
    }
    // Near meadow.
    Hill(cr, w, h, horizon + h * 0.16, h * 0.03, 1.5, 1.0, Hex(0x8fd45a), Hex(0x4e9a32), 0.4);
    // Flowers dotting the meadow.
    for (int i = 0; i < 60; ++i) {
        const double x = rng.range(0, w), y = rng.range(horizon + h * 0.22, h);
        // Dot radius grows with distance below the horizon. With h = 400 and horizon = 200, a dot
        // at y = 400 gets r = 0.6, and one at y = 300 gets 0.3.
        const double r = (y - horizon) / h * 1.2;
        const Rgb c = (i % 3 == 0) ? Hex(0xffffff) : (i % 3 == 1 ? Hex(0xffd23f) : Hex(0xff7aa8));
        Ellipse(cr, x, y, r, r * 0.8);
        SetColour(cr, c);
        cairo_fill(cr);
    }
}

// Builds the winter counterpart of the meadow: pale sky, three clouds, two snowy hills, eight
// snow-covered pines on the far hill, a white near slope, then 120 snowflakes over the whole w by
// h area. Flakes are drawn last so they also fall in front of the trees and hills.
void DrawWinterScene(cairo_t* cr, double w, double h, double horizon, uint32_t seed) {
    Rng rng(seed);
    SkyGradient(cr, w, horizon + 10, Hex(0x8fb6dc), Hex(0xe6f0fa));
    for (int i = 0; i < 3; ++i)
        DrawCloud(cr, rng.range(0.05, 0.95) * w, rng.range(0.12, 0.45) * horizon, w * rng.range(0.12, 0.2),
                  w * 0.05, 0.9, seed + i);
    Hill(cr, w, h, horizon, h * 0.08, 2, 0.2, Hex(0xc9d9ee), Hex(0xd8e4f2), 0);
    Hill(cr, w, h, horizon + h * 0.06, h * 0.05, 3, 1.3, Hex(0xeef5ff), Hex(0xcfdff0), 0.3);
    for (int i = 0; i < 8; ++i) {
        const double x = w * (0.04 + i * 0.125) + rng.range(-0.02, 0.02) * w;
        DrawPine(cr, x, horizon + h * 0.08, h * rng.range(0.12, 0.16), true);
    }
    Hill(cr, w, h, horizon + h * 0.18, h * 0.03, 1.5, 2.2, Hex(0xffffff), Hex(0xd3e2f3), 0.4);
    // Falling snow.
    for (int i = 0; i < 120; ++i) {
        // Flake radius is 0.2% to 0.6% of w. For example, w = 800 gives flakes of radius 1.6 to
        // 4.8.
        const double x = rng.range(0, w), y = rng.range(0, h), r = rng.range(0.2, 0.6) * w / 100;
        Ellipse(cr, x, y, r, r);
        SetColour(cr, Hex(0xffffff, 0.85));
        cairo_fill(cr);
    }
}

}  // namespace gfx
