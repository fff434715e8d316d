// The thrown ball, the goodies, the particle pictures and the HUD symbols.
#include "builders.h"

#include <cmath>
#include <string>

namespace gfx {

namespace {
// Half-turn in radians, used below for degree-to-radian conversion in DrawKey, full-circle arcs
// and the quarter-turn spacing of sparkle rays.
constexpr double kPi = 3.14159265358979323846;
// Default outline width in the 100-unit picture space; the ammo sack uses it as is and the health
// shield uses 1.2 times it.
constexpr double kLine = 2.0;
}  // namespace

// Every measure of the ball is a fraction of r, so one shape serves any scale: with r 44, as in
// BuildItems, the ink outline is 5.72 units wide, the swirl arc has radius 24.2 and the gloss sits
// 15.4 left and 18.5 up from the centre.
void DrawBall(cairo_t* cr, double cx, double cy, double r) {
    // A light, fluffy puffball: near-white so that a tint colours it.
    Ellipse(cr, cx, cy, r, r);
    // The gradient's bright centre sits up and to the left (0.35 r and 0.4 r off the middle), and
    // its outer circle reaches 1.05 r, so the darkest stop falls just outside the rim and the edge
    // stays slightly lighter than the final stop.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, 0, cx, cy, r * 1.05);
    AddStop(p, 0, {1, 1, 1, 1});
    AddStop(p, 0.55, Hex(0xeef3fb));
    AddStop(p, 1, Hex(0xa9b8d0));
    cairo_set_source(cr, p);
    // fill_preserve keeps the circle path, so the ink stroke that follows outlines exactly the
    // shape just filled.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, r * 0.13);
    cairo_stroke(cr);
    // A swirl line that shows the spin.
    cairo_arc(cr, cx + r * 0.1, cy + r * 0.1, r * 0.55, 0.2, 2.0);
    SetColour(cr, Hex(0x8fa3c4, 0.8));
    cairo_set_line_width(cr, r * 0.1);
    cairo_stroke(cr);
    // The gloss comes last so the highlight lies over both the outline and the swirl.
    Gloss(cr, cx - r * 0.35, cy - r * 0.42, r * 0.32, r * 0.2, 0.95);
}

// s is half of size, and the four curves mirror each other about x = cx, from the bottom tip at cy
// + 0.9 s round to the dip at cy - 0.45 s; for size 40 at (50, 49) the tip is at y 67, the dip at
// y 40 and the sides at x 30 and 70.
void DrawHeart(cairo_t* cr, double cx, double cy, double size, const Rgb& colour) {
    const double s = size / 2;
    cairo_move_to(cr, cx, cy + s * 0.9);
    cairo_curve_to(cr, cx - s * 0.2, cy + s * 0.6, cx - s, cy + s * 0.15, cx - s, cy - s * 0.3);
    cairo_curve_to(cr, cx - s, cy - s * 0.85, cx - s * 0.2, cy - s * 1.0, cx, cy - s * 0.45);
    cairo_curve_to(cr, cx + s * 0.2, cy - s * 1.0, cx + s, cy - s * 0.85, cx + s, cy - s * 0.3);
    cairo_curve_to(cr, cx + s, cy + s * 0.15, cx + s * 0.2, cy + s * 0.6, cx, cy + s * 0.9);
    cairo_close_path(cr);
    // The outline grows with the heart: 6% of size, so 2.4 units on the 40-unit heart of the
    // health shield and 0.66 on the 11-unit one in the HUD.
    Toon(cr, colour, size * 0.06);
    Gloss(cr, cx - s * 0.5, cy - s * 0.45, s * 0.25, s * 0.16, 0.85, -40);
}

// The key is modelled in its own 100-unit frame around the origin; the transforms move it to (cx,
// cy), turn it by angleDeg and scale by size / 100, so lw 4 becomes 3.44 on the canvas for size
// 86, and save/restore hands the caller's transform back unchanged.
void DrawKey(cairo_t* cr, const Rgb& colour, double cx, double cy, double size, double angleDeg) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Degrees to radians: the -35 used for all three goodie keys is about -0.61 rad.
    cairo_rotate(cr, angleDeg * kPi / 180);
    cairo_scale(cr, size / 100, size / 100);
    const double lw = 4;
    // Shaft and teeth as one outline.
    cairo_move_to(cr, -12, -6);
    cairo_line_to(cr, 44, -6);
    // The shaft runs from x -12 to 44 and is 12 units thick; positive y points down, so the teeth
    // below hang to y 20 and y 16, with a gap between x 30 and 36.
    cairo_line_to(cr, 44, 20);
    cairo_line_to(cr, 36, 20);
    cairo_line_to(cr, 36, 8);
    cairo_line_to(cr, 30, 8);
    cairo_line_to(cr, 30, 16);
    cairo_line_to(cr, 22, 16);
    cairo_line_to(cr, 22, 6);
    cairo_line_to(cr, -12, 6);
    cairo_close_path(cr);
    Toon(cr, colour, lw);
    // Bow: a ring.
    Ellipse(cr, -26, 0, 20, 20);
    // The inner circle joins the outer one in a single path; with the even-odd rule set next, the
    // area covered twice is left unfilled, which turns the bow into a ring.
    Ellipse(cr, -26, 0, 9, 9);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Toon(cr, colour, lw);
    // Back to the default winding rule, so that later fills on this context do not leave holes
    // where subpaths overlap.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // A thinner, lighter circle midway between the bow's outer and inner edges gives the ring a
    // bevel highlight.
    Ellipse(cr, -26, 0, 15, 15);
    SetColour(cr, colour.lighter(0.4).alpha(0.5));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    Gloss(cr, -34, -9, 6, 3.5, 0.9, -40);
    Gloss(cr, 14, -2.5, 14, 1.8, 0.7, 0);
    cairo_restore(cr);
}

// All measures scale with s = size / 100: a size-84 gift has a box about 63.8 units wide. The box
// top is at cy - 12 s with the lid above it, so cy lies above the middle of the box.
void DrawGift(cairo_t* cr, double cx, double cy, double size, const Rgb& box, const Rgb& ribbon) {
    const double s = size / 100;
    const double lw = 3 * s;
    // Box body.
    const double bx = cx - 38 * s, by = cy - 12 * s, bw = 76 * s, bh = 50 * s;
    RoundRect(cr, bx, by, bw, bh, 4 * s);
    Toon(cr, box, lw);
    // Lid.
    RoundRect(cr, bx - 5 * s, by - 14 * s, bw + 10 * s, 16 * s, 4 * s);
    // The lid overhangs the box by 5 s on each side and is tinted slightly lighter so it reads as
    // a separate piece.
    Toon(cr, box.lighter(0.1), lw);
    // Ribbon.
    cairo_rectangle(cr, cx - 7 * s, by, 14 * s, bh);
    // The ribbon is drawn after the box and lid so it lies over them, with one band over the body
    // and a separate band over the lid.
    Toon(cr, ribbon, lw * 0.8);
    cairo_rectangle(cr, cx - 7 * s, by - 14 * s, 14 * s, 16 * s);
    Toon(cr, ribbon, lw * 0.8);
    // Bow loops.
    for (int side : {-1, 1}) {
        // Each loop starts and ends at the top centre of the lid; side mirrors the control points,
        // so -1 draws the left loop and 1 the right.
        cairo_move_to(cr, cx, by - 14 * s);
        cairo_curve_to(cr, cx + side * 10 * s, by - 38 * s, cx + side * 34 * s, by - 34 * s, cx + side * 26 * s,
                       by - 20 * s);
        cairo_curve_to(cr, cx + side * 20 * s, by - 12 * s, cx + side * 8 * s, by - 14 * s, cx, by - 14 * s);
        cairo_close_path(cr);
        Toon(cr, ribbon, lw);
    }
    // The knot is drawn last, over the point where the two loops meet.
    Ellipse(cr, cx, by - 15 * s, 6 * s, 5 * s);
    Toon(cr, ribbon.darker(0.1), lw);
    // Shine.
    Gloss(cr, bx + 12 * s, by + 10 * s, 7 * s, 4 * s, 0.55, -30);
}

namespace {

// The gem is r wide on each side of cx. The table is at 0.62 r above cy, the girdle at 0.2 r above
// and the point at r below; for r 42 at cy 52 these fall at y 25.96, 43.6 and 94.
void DrawGem(cairo_t* cr, double cx, double cy, double r) {
    // A cut gem in greys so that the game's tint colours it.
    const double top = cy - r * 0.62, girdle = cy - r * 0.2, bottom = cy + r;
    // w is the half-width at the girdle and wt the half-width of the flat top, so the crown
    // narrows from the girdle up to the table.
    const double w = r, wt = r * 0.55;
    // Six facet greys, picked by index in the calls below; index 0, the brightest, is the front
    // table facet.
    const Rgb f[] = {Hex(0xffffff), Hex(0xdfe3ea), Hex(0xb9bfca), Hex(0x9aa1ae), Hex(0xeff1f5), Hex(0xc6ccd6)};
    // poly reads pts as consecutive x, y pairs, closes the polygon, fills it with c and strokes a
    // faint edge 2.5% of r wide, so neighbouring facets keep a thin seam.
    auto poly = [&](std::initializer_list<double> pts, const Rgb& c) {
        const double* p = pts.begin();
        cairo_move_to(cr, p[0], p[1]);
        for (size_t i = 2; i < pts.size(); i += 2) cairo_line_to(cr, p[i], p[i + 1]);
        cairo_close_path(cr);
        SetColour(cr, c);
        cairo_fill_preserve(cr);
        SetColour(cr, Hex(0x6f7888, 0.7));
        cairo_set_line_width(cr, r * 0.025);
        cairo_stroke(cr);
    };
    // Crown.
    poly({cx - wt, top, cx + wt, top, cx + w, girdle, cx - w, girdle}, f[1]);
    // The front table facet spans 35% of each width and is drawn over the full crown piece, which
    // stays visible only at the sides.
    poly({cx - wt * 0.35, top, cx + wt * 0.35, top, cx + w * 0.35, girdle, cx - w * 0.35, girdle}, f[0]);
    poly({cx - wt, top, cx - wt * 0.35, top, cx - w * 0.35, girdle, cx - w, girdle}, f[4]);
    poly({cx + wt * 0.35, top, cx + wt, top, cx + w, girdle, cx + w * 0.35, girdle}, f[2]);
    // Pavilion.
    poly({cx - w, girdle, cx - w * 0.35, girdle, cx, bottom}, f[5]);
    // The middle lower facet narrows to the bottom point, as both side pieces do, so the three
    // together cover the lower part of the stone.
    poly({cx - w * 0.35, girdle, cx + w * 0.35, girdle, cx, bottom}, f[1]);
    poly({cx + w * 0.35, girdle, cx + w, girdle, cx, bottom}, f[3]);
    // Outline.
    cairo_move_to(cr, cx - wt, top);
    cairo_line_to(cr, cx + wt, top);
    cairo_line_to(cr, cx + w, girdle);
    cairo_line_to(cr, cx, bottom);
    cairo_line_to(cr, cx - w, girdle);
    cairo_close_path(cr);
    // A dark outline around the whole silhouette, drawn after the facets at 6% of r so it covers
    // their outer seams.
    SetColour(cr, Hex(0x3a4050));
    cairo_set_line_width(cr, r * 0.06);
    cairo_stroke(cr);
    Gloss(cr, cx - w * 0.45, top + r * 0.18, r * 0.18, r * 0.08, 0.95, -20);
}

// A soft glow plus four tapered rays at quarter turns; rays 0 and 2 are r long and rays 1 and 3
// are 0.75 r, which gives an uneven cross. Each ray is built along +x in a rotated frame, and the
// per-ray save/restore stops the rotations from adding up.
void Sparkle(cairo_t* cr, double cx, double cy, double r, double alpha) {
    Glow(cr, cx, cy, r * 0.6, {1, 1, 1, alpha * 0.7});
    for (int i = 0; i < 4; ++i) {
        const double a = i * kPi / 2;
        const double len = (i % 2 == 0) ? r : r * 0.75;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, a);
        cairo_move_to(cr, 0, -r * 0.08);
        // The ray is 0.08 r wide at the centre each side and narrows through the curves to a point
        // at len.
        cairo_curve_to(cr, len * 0.3, -r * 0.02, len * 0.7, -r * 0.01, len, 0);
        cairo_curve_to(cr, len * 0.7, r * 0.01, len * 0.3, r * 0.02, 0, r * 0.08);
        cairo_close_path(cr);
        SetColour(cr, {1, 1, 1, alpha});
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// Fixed coordinates in the 100-unit picture; the three balls come first so the sack's top edge,
// drawn next, covers their lower halves.
void DrawAmmoBag(cairo_t* cr) {
    // Balls peeking out of a tied sack.
    DrawBall(cr, 38, 30, 12);
    DrawBall(cr, 60, 28, 12);
    DrawBall(cr, 50, 20, 11);
    cairo_move_to(cr, 30, 40);
    cairo_curve_to(cr, 10, 55, 12, 92, 50, 92);
    cairo_curve_to(cr, 88, 92, 90, 55, 70, 40);
    cairo_curve_to(cr, 60, 44, 40, 44, 30, 40);
    cairo_close_path(cr);
    Toon(cr, Hex(0xb98a52), kLine);
    // Rope.
    cairo_move_to(cr, 28, 44);
    cairo_curve_to(cr, 40, 50, 60, 50, 72, 44);
    SetColour(cr, Ink());
    // The same rope curve is stroked twice: first this 6.5-wide ink line, then a 3.5-wide light
    // line over it, which leaves a 1.5-unit ink border on each side.
    cairo_set_line_width(cr, 6.5);
    cairo_stroke(cr);
    cairo_move_to(cr, 28, 44);
    cairo_curve_to(cr, 40, 50, 60, 50, 72, 44);
    SetColour(cr, Hex(0xe0c07a));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    // Patch and stitches.
    RoundRect(cr, 55, 60, 18, 16, 3);
    Toon(cr, Hex(0x8fae5a), 1.5);
    SetColour(cr, Ink().alpha(0.6));
    cairo_set_line_width(cr, 1);
    // Four stitch ticks, 4.5 units apart from x 57 to 70.5, all go into one path and are stroked
    // once after the loop.
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, 57 + i * 4.5, 58.5);
        cairo_line_to(cr, 57 + i * 4.5, 61.5);
    }
    cairo_stroke(cr);
    Gloss(cr, 28, 62, 5, 9, 0.3, 10);
}

// The outer shield is filled and outlined first; the second path repeats the shape set inward and
// is only stroked, faint white, as an inner rim.
void DrawHealth(cairo_t* cr) {
    // A round shield with a heart on it.
    cairo_move_to(cr, 50, 8);
    cairo_curve_to(cr, 64, 16, 78, 16, 88, 14);
    cairo_curve_to(cr, 90, 54, 78, 80, 50, 94);
    cairo_curve_to(cr, 22, 80, 10, 54, 12, 14);
    cairo_curve_to(cr, 22, 16, 36, 16, 50, 8);
    cairo_close_path(cr);
    Toon(cr, Hex(0x3b8fe0), kLine * 1.2);
    cairo_move_to(cr, 50, 16);
    cairo_curve_to(cr, 62, 22, 72, 22, 81, 21);
    cairo_curve_to(cr, 82, 52, 72, 72, 50, 85);
    cairo_curve_to(cr, 28, 72, 18, 52, 19, 21);
    cairo_curve_to(cr, 28, 22, 38, 22, 50, 16);
    cairo_close_path(cr);
    SetColour(cr, Hex(0xffffff, 0.35));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    DrawHeart(cr, 50, 49, 40, Hex(0xe8323c));
    Gloss(cr, 28, 28, 7, 4, 0.7, -40);
}

// A larger purple gift with star-shaped dots on the box and two sparkles in the air, for the
// eighth goodie.
void DrawBigGift(cairo_t* cr) {
    DrawGift(cr, 50, 57, 82, Hex(0x7d4bd6), Hex(0xffc93a));
    // Dots on the box.
    for (auto [x, y] : {std::pair{27.0, 60.0}, {33.0, 78.0}, {67.0, 62.0}, {72.0, 80.0}}) {
        Star(cr, x, y, 3.5, 1.6, 5);
        SetColour(cr, Hex(0xffe680));
        cairo_fill(cr);
    }
    Sparkle(cr, 83, 22, 10, 0.95);
    Sparkle(cr, 16, 36, 7, 0.9);
}

}  // namespace

// Kinds 1 to 8 each pick one picture, and kinds 5 to 7 are the same key in three colours; any
// other kind draws nothing, so the canvas stays as it was.
void DrawGoodie(cairo_t* cr, int kind) {
    switch (kind) {
    case 1:
        DrawGem(cr, 50, 52, 42);
        break;
    case 2:
        DrawGift(cr, 50, 57, 84, Hex(0xe23b3b), Hex(0xffd23f));
        break;
    case 3:
        DrawAmmoBag(cr);
        break;
    case 4:
        DrawHealth(cr);
        break;
    case 5:
        DrawKey(cr, Hex(0xe0363a), 54, 52, 86, -35);
        break;
    case 6:
        DrawKey(cr, Hex(0x37b449), 54, 52, 86, -35);
        break;
    case 7:
        DrawKey(cr, Hex(0xf5c518), 54, 52, 86, -35);
        break;
    case 8:
        DrawBigGift(cr);
        break;
    default:
        break;
    }
}

namespace {

// Each picture gets its own canvas. The bubble, flare, smoke and number pictures go out as DDS on
// a transparent background; the two snow pictures are painted on opaque black and written as BMP.
void BuildParticles(Context& ctx) {
    {  // A soap-bubble ring, white so the tint colours it.
        Canvas c(64, 64);
        cairo_t* cr = c.cr();
        // The alpha climbs from nearly clear inside to 0.9 at 92% of the radius and falls back to
        // 0 at the rim, so the bubble reads as a thin bright ring.
        cairo_pattern_t* p = cairo_pattern_create_radial(50, 50, 0, 50, 50, 46);
        AddStop(p, 0, {1, 1, 1, 0.08});
        AddStop(p, 0.7, {1, 1, 1, 0.25});
        AddStop(p, 0.92, {1, 1, 1, 0.9});
        AddStop(p, 1, {1, 1, 1, 0});
        cairo_set_source(cr, p);
        cairo_arc(cr, 50, 50, 46, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        Gloss(cr, 36, 34, 10, 6, 0.9, -40);
        ctx.out.dds("gfx/particles/pBubble.dds", c);
    }
    {  // Snowflake, white on black.
        Canvas c(64, 64);
        cairo_t* cr = c.cr();
        // Black first: the snow pictures are white on opaque black rather than on transparency.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        Glow(cr, 50, 50, 30, {0.7, 0.8, 1, 0.35});
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 5);
        // Six arms at 60° steps, each with two side branches leaving the arm 20 units out from the
        // centre.
        for (int i = 0; i < 6; ++i) {
            cairo_save(cr);
            cairo_translate(cr, 50, 50);
            cairo_rotate(cr, i * kPi / 3);
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, 0, -38);
            cairo_move_to(cr, 0, -20);
            cairo_line_to(cr, -10, -30);
            cairo_move_to(cr, 0, -20);
            cairo_line_to(cr, 10, -30);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        cairo_arc(cr, 50, 50, 7, 0, 2 * kPi);
        cairo_fill(cr);
        ctx.out.bmp("gfx/particles/snowpar.bmp", c);
    }
    {  // A round soft snow crumb, white on black.
        Canvas c(64, 64);
        cairo_t* cr = c.cr();
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        // Two glows stacked at the same centre make the middle brighter than one glow alone, with
        // a soft edge out to radius 44.
        Glow(cr, 50, 50, 44, {1, 1, 1, 1});
        Glow(cr, 50, 50, 24, {1, 1, 1, 1});
        ctx.out.bmp("gfx/particles/snowpar2.bmp", c);
    }
    {  // Star flare.
        Canvas c(128, 128);
        cairo_t* cr = c.cr();
        Glow(cr, 50, 50, 40, {1, 1, 1, 0.75});
        Sparkle(cr, 50, 50, 48, 1.0);
        cairo_save(cr);
        cairo_translate(cr, 50, 50);
        // A second, smaller sparkle turned 45° about the centre fills the gaps between the first
        // one's rays, giving an eight-pointed flare.
        cairo_rotate(cr, kPi / 4);
        cairo_translate(cr, -50, -50);
        Sparkle(cr, 50, 50, 24, 0.8);
        cairo_restore(cr);
        Glow(cr, 50, 50, 12, {1, 1, 1, 1});
        ctx.out.dds("gfx/particles/pFlare.dds", c);
    }
    {  // Smoke puff: a few overlapping soft blobs.
        Canvas c(128, 128);
        cairo_t* cr = c.cr();
        // Each row holds x, y and a radius; the glows are drawn at 1.5 times that radius so the
        // overlapping blobs merge.
        const double puffs[][3] = {{50, 52, 30}, {36, 56, 20}, {64, 56, 21}, {46, 38, 20}, {60, 42, 18}};
        for (const auto& pf : puffs) Glow(cr, pf[0], pf[1], pf[2] * 1.5, {1, 1, 1, 0.55});
        ctx.out.dds("gfx/particles/pSmoke.dds", c);
    }
    // t is both the text shown after the plus sign and part of the file name, giving p10.dds and
    // p100.dds.
    for (const char* t : {"10", "100"}) {
        Canvas c(128, 64);
        cairo_t* cr = c.cr();
        const std::string s = std::string("+") + t;
        // The size starts at 36 and is checked against a width of 88. The result also places the
        // baseline at 25 + 0.36 size, which centres the text near the middle of the 50-unit-high
        // picture.
        const double size = FitSize(cr, ctx.fonts, ctx.fonts.bold(), 36, s, 88);
        Text(cr, ctx.fonts, ctx.fonts.bold(), size, s, 50, 25 + size * 0.36, Align::Centre, Hex(0xfff27a),
             Hex(0xff9a1f), Ink(), size * 0.09);
        ctx.out.dds(std::string("gfx/particles/p") + t + ".dds", c);
    }
}

void BuildHud(Context& ctx) {
    {  // Shield banner: a shield on the left and a wooden trough for the five health cubes.
        Canvas c(512, 128);
        cairo_t* cr = c.cr();
        // Trough behind the cubes (the cubes sit at x 28..73, y 1.5..12 of this picture).
        cairo_move_to(cr, 20, 13);
        // A red strip behind the trough, notched at its right end between x 81 and 86.
        cairo_line_to(cr, 86, 13);
        cairo_line_to(cr, 81, 17);
        cairo_line_to(cr, 86, 21);
        cairo_line_to(cr, 20, 21);
        cairo_close_path(cr);
        ToonV(cr, Hex(0xe24a4a), Hex(0xa82828), 0.9);
        // A brown rounded frame, then a darker inset at 430 that forms the recess where the cubes
        // sit.
        RoundRect(cr, 24.5, 0.6, 52.5, 12.6, 6);
        ToonV(cr, Hex(0x9a6a3a), Hex(0x5e3a1c), 1.0);
        RoundRect(cr, 26.3, 2.2, 48.9, 9.4, 4.5);
        SetColour(cr, Hex(0x2a1a10, 0.55));
        cairo_fill(cr);
        // The shield.
        cairo_move_to(cr, 13, 2);
        cairo_curve_to(cr, 17, 4, 21, 4.5, 24, 4);
        cairo_curve_to(cr, 25, 14, 21, 20.5, 13, 24);
        cairo_curve_to(cr, 5, 20.5, 1, 14, 2, 4);
        cairo_curve_to(cr, 5, 4.5, 9, 4, 13, 2);
        cairo_close_path(cr);
        // A line width of 1.0 suits this shield, which is only about 23 units wide.
        Toon(cr, Hex(0x3b8fe0), 1.0);
        DrawHeart(cr, 13, 12.5, 11, Hex(0xe8323c));
        Gloss(cr, 7.5, 7, 2.2, 1.2, 0.7, -40);
        ctx.out.dds("gfx/hud/shield.dds", c);
    }
    {  // Health cube: a rounded green jelly cube.
        Canvas c(64, 64);
        cairo_t* cr = c.cr();
        RoundRect(cr, 10, 10, 80, 80, 18);
        Toon(cr, Hex(0x3cc24a), 5);
        RoundRect(cr, 20, 18, 60, 30, 12);
        SetColour(cr, {1, 1, 1, 0.28});
        cairo_fill(cr);
        Gloss(cr, 30, 28, 10, 5, 0.9, -20);
        ctx.out.dds("gfx/hud/cubegreen.dds", c);
    }
    {
        Canvas c(64, 64);
        // One heart at size 84 fills most of the 64-pixel picture.
        DrawHeart(c.cr(), 50, 52, 84, Hex(0xe8323c));
        ctx.out.dds("gfx/hud/heart.dds", c);
    }
    {  // Progress marker: the hero's face in a little round badge.
        Canvas c(64, 64);
        cairo_t* cr = c.cr();
        Ellipse(cr, 50, 50, 44, 44);
        Toon(cr, Hex(0xfff3c4), 5);
        cairo_save(cr);
        Ellipse(cr, 50, 50, 40, 40);
        // The clip keeps the hero inside the inner circle; the transforms then move the hero's
        // point (66, 52) to the badge centre at 1.35 times the size, so only the face shows.
        cairo_clip(cr);
        cairo_translate(cr, 50, 50);
        cairo_scale(cr, 1.35, 1.35);
        cairo_translate(cr, -66, -52);
        HeroPose p;
        DrawHero(cr, p);
        cairo_restore(cr);
        // The ring is stroked again after the restore, so the 5-wide ink line covers the edge
        // where the hero was cut off.
        Ellipse(cr, 50, 50, 44, 44);
        SetColour(cr, Ink());
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        ctx.out.dds("gfx/hud/pos.dds", c);
    }
}

}  // namespace

// The ball goes first, then the eight goodies, the sparkle picture, the particles and the HUD,
// each on a fresh canvas.
void BuildItems(Context& ctx) {
    {
        Canvas c(128, 128);
        DrawBall(c.cr(), 50, 50, 44);
        ctx.out.dds("gfx/kula.dds", c);
    }
    // Writes goodie1 to goodie8, each drawn by DrawGoodie with the same number.
    for (int k = 1; k <= 8; ++k) {
        Canvas c(128, 128);
        DrawGoodie(c.cr(), k);
        ctx.out.dds("gfx/goodies/goodie" + std::to_string(k) + ".dds", c);
    }
    {
        // Sparkles alone on a transparent canvas; the file is named after goodie1, the gem.
        Canvas c(128, 128);
        cairo_t* cr = c.cr();
        Sparkle(cr, 36, 30, 20, 1.0);
        Sparkle(cr, 64, 64, 9, 0.85);
        ctx.out.dds("gfx/goodies/goodie1ref.dds", c);
    }
    BuildParticles(ctx);
    BuildHud(ctx);
}

}  // namespace gfx
