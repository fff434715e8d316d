// Grumlet, the hero: a small round furry creature with big eyes and a red scarf.
#include "builders.h"

#include <cmath>
#include <string>

namespace gfx {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadius = 31;
constexpr double kLine = 1.6;

const Rgb kFur = Hex(0xf0a23a);
const Rgb kFurDark = Hex(0xc9731f);
const Rgb kBelly = Hex(0xffe2ae);
const Rgb kScarf = Hex(0xd8343c);
const Rgb kScarfStripe = Hex(0xffd23f);
const Rgb kNose = Hex(0x8a3a3a);

struct Point {
    double x, y;
};

Point Dir(double angleDeg) { return {std::sin(angleDeg * kPi / 180), std::cos(angleDeg * kPi / 180)}; }

// A stubby furry limb from `a` to `b` ending in a round paw.
void Limb(cairo_t* cr, Point a, Point b, double thick, const Rgb& fur, double pawR) {
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, thick + kLine * 2);
    cairo_stroke(cr);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    SetColour(cr, fur);
    cairo_set_line_width(cr, thick);
    cairo_stroke(cr);
    Ellipse(cr, b.x, b.y, pawR, pawR * 0.92);
    Toon(cr, fur, kLine);
}

void Foot(cairo_t* cr, double x, double lift, const Rgb& colour, double bodyBottomY) {
    // fy is the foot's centre height. With lift 0 it is 94, and the sole at fy + 4.6 sits at 98.6,
    // just above the ground line at 99 that DrawHero leans around. Positive lift raises the foot.
    const double fy = 99 - 5 - lift;
    // Short leg from the body to the foot.
    const Point top{x - 1, std::min(bodyBottomY - 4, fy - 2)};
    // The min keeps the leg's top at least 2 above the foot even when the body sits low. For
    // example, bodyBottom 89 and lift 0 give top.y = min(85, 92) = 85.
    cairo_move_to(cr, top.x, top.y);
    cairo_line_to(cr, x, fy);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, 9 + kLine * 2);
    cairo_stroke(cr);
    cairo_move_to(cr, top.x, top.y);
    cairo_line_to(cr, x, fy);
    SetColour(cr, colour.darker(0.08));
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
    // The stroke has already cleared the path, so new_path only ensures the sole outline starts
    // from a fresh path.
    cairo_new_path(cr);
    cairo_move_to(cr, x - 7, fy + 4.6);
    cairo_curve_to(cr, x - 10, fy + 4.6, x - 9.5, fy - 4.5, x - 2, fy - 4.5);
    cairo_curve_to(cr, x + 6, fy - 4.5, x + 11, fy - 1, x + 10.5, fy + 2.5);
    cairo_curve_to(cr, x + 10.5, fy + 4.8, x + 8, fy + 4.6, x + 6, fy + 4.6);
    cairo_close_path(cr);
    Toon(cr, colour, kLine);
    // Toe lines.
    cairo_move_to(cr, x + 4.5, fy + 4.4);
    cairo_line_to(cr, x + 4.5, fy + 1.8);
    cairo_move_to(cr, x + 7.5, fy + 4.4);
    cairo_line_to(cr, x + 7.6, fy + 2.2);
    SetColour(cr, Ink().alpha(0.7));
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
}

void Ear(cairo_t* cr, double x, double y, double tilt, const Rgb& fur) {
    // Saving and restoring keeps the translate and rotate local, so each ear's coordinates stay
    // relative to its own base point and tilt in degrees.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, tilt * kPi / 180);
    cairo_move_to(cr, -7, 4);
    cairo_curve_to(cr, -7, -6, -3, -14, 1, -17);
    cairo_curve_to(cr, 4, -12, 8, -5, 7, 4);
    cairo_close_path(cr);
    Toon(cr, fur, kLine);
    // The inner ear uses a smaller copy of the outer curve and is filled with no outline.
    cairo_move_to(cr, -3.5, 3);
    cairo_curve_to(cr, -3.5, -4, -1, -9, 1, -11);
    cairo_curve_to(cr, 3, -7, 4.5, -2, 3.5, 3);
    cairo_close_path(cr);
    SetColour(cr, Hex(0xf4a0a0));
    cairo_fill(cr);
    cairo_restore(cr);
}

// The scarf's loose end, from the knot at the back of the neck.
void ScarfTail(cairo_t* cr, Point knot, double phase, double stream) {
    // The tail is sampled at n + 1 points along a centre line from the knot. Each sample is
    // widened into a top and a bottom edge point, and together these build one closed ribbon
    // outline.
    const double len = 26;
    const int n = 12;
    Point top[n + 1], bottom[n + 1];
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        // stream blends between hanging and streaming. At stream 0 the tail drops mostly downward
        // (dx = −0.35·len·t, dy = 0.9·len·t + 3t). At stream 1 hang is 0, so it points straight
        // back (dx = −len·t, dy = 3t).
        const double hang = (1 - stream);
        const double dx = -len * t * (0.35 + 0.65 * stream);
        const double dy = len * t * hang * 0.9 + 3 * t;
        // Multiplying by t makes the wave zero at the knot, so the ribbon stays attached while its
        // free end swings. phase shifts the wave along the tail between frames.
        const double wave = std::sin(2 * kPi * (t * 1.2 - phase)) * 3.2 * t;
        // The width tapers from 9 at the knot to 7.5 at the end.
        const double width = 9.0 - 1.5 * t;
        // Normal of the centre line (approximate: perpendicular to the main direction).
        const double mx = knot.x + dx + wave * hang * 0.6, my = knot.y + dy + wave * (0.4 + stream);
        // (nx, ny) is perpendicular to the centre line's overall direction
        // (−len·(0.35+0.65·stream), len·hang·0.9 + 3); their dot product is zero. The same normal
        // is reused for every sample, so the edges do not follow the local wave bends.
        const double nx = -(len * hang * 0.9 + 3), ny = -(len * (0.35 + 0.65 * stream));
        const double nl = std::sqrt(nx * nx + ny * ny);
        top[i] = {mx + nx / nl * width / 2, my + ny / nl * width / 2};
        bottom[i] = {mx - nx / nl * width / 2, my - ny / nl * width / 2};
    }
    cairo_move_to(cr, top[0].x, top[0].y);
    for (int i = 1; i <= n; ++i) cairo_line_to(cr, top[i].x, top[i].y);
    // Fringe at the end.
    const Point e0 = top[n], e1 = bottom[n];
    // The fringe zigzags across the end edge in four notches. Each notch steps out to a point 3.2
    // to the left of the edge position at t − 0.125, then returns to the edge at t.
    for (int k = 1; k <= 4; ++k) {
        const double t = k / 4.0;
        const double fx = e0.x + (e1.x - e0.x) * (t - 0.125), fy = e0.y + (e1.y - e0.y) * (t - 0.125);
        cairo_line_to(cr, fx - 3.2, fy + 0.6);
        cairo_line_to(cr, e0.x + (e1.x - e0.x) * t, e0.y + (e1.y - e0.y) * t);
    }
    for (int i = n; i >= 0; --i) cairo_line_to(cr, bottom[i].x, bottom[i].y);
    cairo_close_path(cr);
    // The preserved path becomes a clip, so the stripe quads are cut to the ribbon's shape. Toon
    // is called with 0 as its last argument here, unlike the kLine the outlined parts pass.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    Toon(cr, kScarf, 0);
    // Stripes across the tail.
    for (int s : {3, 7}) {
        // Each stripe is the quad between samples s and s + 1, so it follows the ribbon's bend.
        cairo_move_to(cr, top[s].x, top[s].y);
        cairo_line_to(cr, top[s + 1].x, top[s + 1].y);
        cairo_line_to(cr, bottom[s + 1].x, bottom[s + 1].y);
        cairo_line_to(cr, bottom[s].x, bottom[s].y);
        cairo_close_path(cr);
        SetColour(cr, kScarfStripe);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // The stripe fills have consumed the path, so the outline is traced again after the clip is
    // removed. Stroking it unclipped keeps the ink line at its full width.
    cairo_move_to(cr, top[0].x, top[0].y);
    for (int i = 1; i <= n; ++i) cairo_line_to(cr, top[i].x, top[i].y);
    for (int k = 1; k <= 4; ++k) {
        const double t = k / 4.0;
        const double fx = e0.x + (e1.x - e0.x) * (t - 0.125), fy = e0.y + (e1.y - e0.y) * (t - 0.125);
        cairo_line_to(cr, fx - 3.2, fy + 0.6);
        cairo_line_to(cr, e0.x + (e1.x - e0.x) * t, e0.y + (e1.y - e0.y) * t);
    }
    for (int i = n; i >= 0; --i) cairo_line_to(cr, bottom[i].x, bottom[i].y);
    cairo_close_path(cr);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
}

// The Open and Shout cases share one shape. Shout scales every size and offset by 1.3.
void Mouth_(cairo_t* cr, Mouth m, double x, double y) {
    SetColour(cr, Ink());
    cairo_set_line_width(cr, 1.5);
    switch (m) {
    case Mouth::Smile:
        cairo_move_to(cr, x - 7, y - 1.5);
        cairo_curve_to(cr, x - 4, y + 3.5, x + 2, y + 3.5, x + 5, y - 0.5);
        cairo_stroke(cr);
        break;
    case Mouth::Grin:
        cairo_move_to(cr, x - 7, y - 2);
        cairo_curve_to(cr, x - 4, y + 4.5, x + 2, y + 4.5, x + 5, y - 1);
        cairo_close_path(cr);
        FillStroke(cr, Hex(0x7a2030), Ink(), 1.4);
        cairo_move_to(cr, x - 6, y - 1.2);
        cairo_line_to(cr, x + 4, y - 0.6);
        cairo_line_to(cr, x + 2.5, y + 1);
        cairo_line_to(cr, x - 5, y + 0.6);
        cairo_close_path(cr);
        SetColour(cr, {1, 1, 1, 1});
        cairo_fill(cr);
        break;
    case Mouth::Open:
    case Mouth::Shout: {
        const double s = m == Mouth::Shout ? 1.3 : 1.0;
        Ellipse(cr, x - 1, y + 1.5 * s, 4.2 * s, 3.6 * s);
        FillStroke(cr, Hex(0x7a2030), Ink(), 1.4);
        Ellipse(cr, x - 1, y + 3.2 * s, 2.6 * s, 1.4 * s);
        SetColour(cr, Hex(0xe8707a));
        cairo_fill(cr);
        break;
    }
    case Mouth::Wobbly:
        cairo_move_to(cr, x - 7, y + 1);
        // The zigzag steps 2 units right each time from x − 7 to x + 5. Odd steps sit at y − 0.6
        // and even steps at y + 2.
        for (int i = 1; i <= 6; ++i) cairo_line_to(cr, x - 7 + i * 2, y + 1 + ((i % 2) ? -1.6 : 1.0));
        cairo_stroke(cr);
        break;
    }
}

}  // namespace

// Parts are painted back to front: scarf tail, back arm and foot, then the body group, then front
// foot and arm, then stars. Reordering these calls changes which parts overlap.
void DrawHero(cairo_t* cr, const HeroPose& p) {
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Lean around the feet.
    cairo_translate(cr, 50, 99);
    // Rotating about (50, 99) tilts the figure around the point between its feet, so a lean does
    // not lift the feet off the ground.
    cairo_rotate(cr, p.lean * kPi / 180);
    cairo_translate(cr, -50, -99);

    const double rx = kRadius * p.squashX, ry = kRadius * p.squashY;
    // Choosing cy = 89 − ry puts the body's bottom at 89 + bodyDy whatever the squash. For
    // example, squashY 1.04 gives ry 32.24 and cy 56.76. With bodyDy −3, bodyBottom is 86.
    const double cx = 50, cy = 89 - ry + p.bodyDy + (kRadius - ry) * 0.0;
    const double bodyBottom = cy + ry;

    // Head tilt (stunned wobble) turns the whole body around its centre.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, p.wobble * kPi / 180);
    cairo_translate(cr, -cx, -cy);
    // The knot is computed in unrotated coordinates and used under the same wobble rotation twice,
    // for the tail here and for the knot ellipse later. This keeps the two aligned.
    const Point knot{cx - rx * 0.78, cy + ry * 0.36};
    ScarfTail(cr, knot, p.scarfPhase, p.scarfStream);
    cairo_restore(cr);

    // Back arm, behind the body.
    {
        // The back arm and back foot are drawn outside the wobble rotation, so they stay in place
        // while the body sways.
        const Point root{cx - 4, cy + ry * 0.35};
        const Point d = Dir(p.backArm);
        Limb(cr, root, {root.x + d.x * 15, root.y + d.y * 15}, 7, kFurDark, 4.6);
    }
    Foot(cr, p.backFootX, p.backFootLift, kFurDark, bodyBottom);

    // This wobble transform encloses the tail, ears, body, face and scarf band. It is undone at
    // the restore marked "wobble".
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, p.wobble * kPi / 180);
    cairo_translate(cr, -cx, -cy);

    // Fluffy tail at the back.
    Blob(cr, cx - rx * 0.95, cy + ry * 0.45, 6.5, 6, 7, 0.05, 0.3);
    Toon(cr, kFur, kLine);

    // Ears behind the head.
    Ear(cr, cx - 9, cy - ry * 0.82, -22, kFurDark);
    Ear(cr, cx + 8, cy - ry * 0.9, 12, kFur);

    // The round furry body.
    Blob(cr, cx, cy, rx, ry, 26, 0.012, 0.1);
    // Clipping to the body blob keeps the belly, shading and fur marks inside it. The outline is
    // stroked again after the restore so the clip does not cut it.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    Toon(cr, kFur, 0);
    // Cream belly and muzzle patch toward the front.
    Ellipse(cr, cx + rx * 0.42, cy + ry * 0.32, rx * 0.55, ry * 0.55, -15);
    SetColour(cr, kBelly);
    cairo_fill(cr);
    // Soft shading at the bottom and the back.
    cairo_pattern_t* shade = cairo_pattern_create_radial(cx + rx * 0.3, cy - ry * 0.35, ry * 0.6, cx, cy, ry * 1.15);
    // The gradient runs from clear near an upper-front point to 35% dark brown at the outer
    // circle, which darkens the bottom and back.
    AddStop(shade, 0, {0, 0, 0, 0});
    AddStop(shade, 1, Hex(0x7a3a10, 0.35));
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    // Fur strokes.
    SetColour(cr, kFurDark.alpha(0.55));
    cairo_set_line_width(cr, 1.0);
    const double furMarks[][2] = {{-0.55, -0.2}, {-0.7, 0.15}, {-0.45, 0.5}, {-0.2, -0.55}, {-0.75, -0.45}};
    for (const auto& m : furMarks) {
        const double x = cx + m[0] * rx, y = cy + m[1] * ry;
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 1.5, y + 1.5, x + 1.5, y + 3, x + 0.5, y + 4.5);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // The blob is rebuilt with the same arguments as the fill, so the thicker outline lines up
    // with the filled shape.
    Blob(cr, cx, cy, rx, ry, 26, 0.012, 0.1);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, kLine * 1.2);
    cairo_stroke(cr);
    // Tuft of hair on top.
    cairo_move_to(cr, cx - 6, cy - ry + 3);
    cairo_curve_to(cr, cx - 6, cy - ry - 4, cx - 3, cy - ry - 8, cx + 1, cy - ry - 9);
    cairo_curve_to(cr, cx - 1, cy - ry - 5, cx + 1, cy - ry - 3, cx + 3, cy - ry - 6);
    cairo_curve_to(cr, cx + 4, cy - ry - 2, cx + 7, cy - ry - 1, cx + 9, cy - ry - 3);
    cairo_curve_to(cr, cx + 8, cy - ry + 2, cx + 6, cy - ry + 3, cx + 4, cy - ry + 3.5);
    cairo_close_path(cr);
    Toon(cr, kFur, kLine);

    // Face.
    const double ex = cx + rx * 0.28, ey = cy - ry * 0.3;
    // ex and ey anchor the whole face. The second eye sits 13 to the right, and the blush sits
    // below and in front of it.
    Ellipse(cr, ex + 14, ey + 12, 4.5, 2.6);  // blush
    SetColour(cr, Hex(0xff7a7a, 0.45));
    cairo_fill(cr);
    // Only the Determined look adds brows, and only Dizzy uses SpiralEye, offsetting the second
    // spiral by 0.3 in phase.
    switch (p.eyes) {
    case EyeLook::Open:
        Eye(cr, ex - 2, ey, 7.2, 9.5, 0.55, 0.1);
        Eye(cr, ex + 11, ey + 1, 6.2, 9.0, 0.6, 0.1);
        break;
    case EyeLook::Wide:
        Eye(cr, ex - 2, ey - 1, 7.8, 10.2, 0.4, -0.3);
        Eye(cr, ex + 11, ey, 6.8, 9.8, 0.45, -0.3);
        break;
    case EyeLook::Happy:
        Eye(cr, ex - 2, ey, 6.5, 8, 0, 0, 0);
        Eye(cr, ex + 11, ey + 1, 5.5, 7.5, 0, 0, 0);
        break;
    case EyeLook::Determined:
        Eye(cr, ex - 2, ey + 1, 7.2, 9.0, 0.7, 0.0, 0.75);
        Eye(cr, ex + 11, ey + 2, 6.2, 8.6, 0.75, 0.0, 0.75);
        // Brows.
        cairo_move_to(cr, ex - 8, ey - 9);
        cairo_line_to(cr, ex + 3, ey - 6);
        cairo_move_to(cr, ex + 7, ey - 6);
        cairo_line_to(cr, ex + 16, ey - 8);
        SetColour(cr, Ink());
        cairo_set_line_width(cr, 2.0);
        cairo_stroke(cr);
        break;
    case EyeLook::Dizzy:
        SpiralEye(cr, ex - 2, ey, 7.5, p.starsPhase);
        SpiralEye(cr, ex + 11, ey + 1, 6.5, p.starsPhase + 0.3);
        break;
    }
    // Nose: a little round snout tip at the front.
    const double nx = cx + rx * 0.93, ny = cy + ry * 0.02;
    // The nose sits at 0.93·rx, almost at the body's front edge, and the mouth is placed from the
    // nose.
    Ellipse(cr, nx, ny, 4.6, 3.8);
    Toon(cr, kNose, kLine);
    Gloss(cr, nx - 1.2, ny - 1.4, 1.6, 1.0, 0.8);
    Mouth_(cr, p.mouth, nx - 7, ny + 8);

    // Scarf band around the neck.
    const double sy = cy + ry * 0.42;
    cairo_save(cr);
    // The clip is the body blob grown by 2.5, so the band can reach slightly past the body outline
    // without spilling further.
    Blob(cr, cx, cy, rx + 2.5, ry + 2.5, 26, 0.012, 0.1);
    cairo_clip(cr);
    cairo_move_to(cr, cx - rx - 3, sy - 4);
    cairo_curve_to(cr, cx - rx * 0.3, sy + 2, cx + rx * 0.4, sy + 2, cx + rx + 3, sy - 5);
    cairo_line_to(cr, cx + rx + 3, sy + 4.5);
    cairo_curve_to(cr, cx + rx * 0.4, sy + 11, cx - rx * 0.3, sy + 11, cx - rx - 3, sy + 5);
    cairo_close_path(cr);
    Toon(cr, kScarf, kLine);
    // Stripes on the band.
    for (double t : {-0.55, -0.1, 0.35, 0.75}) {
        const double x = cx + rx * t;
        // The 1 − t² term raises stripes near the centre and lowers those near the sides,
        // following the band's curve. At t = 0.75 the raise is 2.5·0.4375 ≈ 1.09.
        cairo_move_to(cr, x - 1.5, sy - 1 + std::abs(t) * 0 - 2.5 * (1 - t * t));
        cairo_line_to(cr, x + 1.5, sy - 1 - 2.5 * (1 - t * t));
        cairo_line_to(cr, x + 3, sy + 7.5 - 2 * (1 - t * t) + 2);
        cairo_line_to(cr, x, sy + 7.5 - 2 * (1 - t * t) + 2);
        cairo_close_path(cr);
        SetColour(cr, kScarfStripe);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // Knot.
    Ellipse(cr, knot.x + 2, knot.y + 1, 5, 4.4, 20);
    Toon(cr, kScarf.darker(0.05), kLine);
    // This restore undoes the wobble. The front foot and arm that follow are drawn unrotated.
    cairo_restore(cr);  // wobble

    // Front foot and arm.
    Foot(cr, p.frontFootX, p.frontFootLift, kFur, bodyBottom);
    const Point root{cx + 8, cy + ry * 0.4};
    const Point d = Dir(p.frontArm);
    const Point paw{root.x + d.x * 16, root.y + d.y * 16};
    // A held ball is drawn before the arm, so the paw overlaps it.
    if (p.holdsBall) DrawBall(cr, paw.x + d.x * 4.5, paw.y + d.y * 4.5, 6.2);
    Limb(cr, root, paw, 7.5, kFur, 5.0);
    // A thrown ball is placed 16 to the right of the paw, with three speed lines trailing to its
    // left. The middle line is longest, running from b.x − 8 back to b.x − 16.
    if (p.thrownBall) {
        const Point b{paw.x + 16, paw.y - 2};
        // Speed lines behind the ball.
        SetColour(cr, {1, 1, 1, 0.85});
        cairo_set_line_width(cr, 1.6);
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, b.x - 8, b.y + i * 3.5);
            cairo_line_to(cr, b.x - 16 + std::abs(i) * 3, b.y + i * 4.2);
        }
        cairo_stroke(cr);
        DrawBall(cr, b.x, b.y, 6.2);
    }

    // The stars are drawn only when starsPhase is non-negative, and they go last so they sit above
    // everything else.
    if (p.starsPhase >= 0) DizzyStars(cr, cx + 4, cy - ry - 4, 22, 6, p.starsPhase, 6.0);
    cairo_restore(cr);
}

HeroPose HeroWalkPose(int frame) {
    HeroPose p;
    // One walk cycle spans 9 frames, t = frame/9. Frame 0 gives c = 1 and s = 0: the front foot at
    // 61, the back foot at 38, neither lifted.
    const double t = frame / 9.0;
    const double c = std::cos(2 * kPi * t), s = std::sin(2 * kPi * t);
    p.frontFootX = 50 + 11 * c;
    // Each foot lifts only during its half of the cycle, so at most one foot is off the ground at
    // a time.
    p.frontFootLift = std::max(0.0, s) * 7;
    p.backFootX = 49 - 11 * c;
    p.backFootLift = std::max(0.0, -s) * 7;
    // The body bounce and squash run at twice the step rate, once per footfall.
    p.bodyDy = -2.6 * std::abs(s);
    p.squashY = 1 - 0.025 * std::cos(4 * kPi * t);
    p.squashX = 1 + 0.02 * std::cos(4 * kPi * t);
    p.frontArm = -28 * c + 8;
    p.backArm = 28 * c + 8;
    p.lean = 3 + 1.5 * std::abs(s);
    p.scarfPhase = t;
    p.scarfStream = 0.45;
    return p;
}

void BuildHero(Context& ctx) {
    const int size = 256;
    // Each pose becomes a 256-square canvas written to a numbered file. The sets use separate
    // number ranges: walk 0–8, jump 20–22, throw 30–36 and stunned 40–43.
    auto save = [&](int n, const HeroPose& p) {
        Canvas c(size, size);
        DrawHero(c.cr(), p);
        ctx.out.dds("gfx/player/grumlet" + std::to_string(n) + ".dds", c);
    };
    for (int k = 0; k <= 8; ++k) save(k, HeroWalkPose(k));

    // Jump and fall: feet tucked, arms flapping, scarf streaming.
    for (int k = 0; k < 3; ++k) {
        HeroPose p;
        p.frontFootX = 58;
        p.frontFootLift = 7 + k;
        p.backFootX = 43;
        p.backFootLift = 9 - k;
        p.bodyDy = -3;
        p.squashX = 0.96;
        p.squashY = 1.04;
        p.frontArm = 62 + 12 * (k % 2) + 4 * k;
        p.backArm = 165 - 14 * k;
        p.scarfPhase = k / 3.0;
        p.scarfStream = 0.9;
        p.eyes = EyeLook::Wide;
        p.mouth = Mouth::Open;
        p.lean = 4;
        save(20 + k, p);
    }

    // Throw: wind up, release at 34, follow through.
    const double arms[7] = {-30, -60, -90, -115, 85, 55, 25};
    // Frames 0–3 wind the arm back while holding the ball. Frame 4 swings forward to 85 and
    // releases with a shout, and frames 5–6 follow through.
    const double leans[7] = {-3, -7, -10, -6, 10, 7, 3};
    for (int k = 0; k < 7; ++k) {
        HeroPose p;
        p.frontArm = arms[k];
        // The back arm sweeps from 40 to 70 during the wind-up and then holds at −30.
        p.backArm = k < 4 ? 40 + k * 10 : -30;
        p.lean = leans[k];
        p.holdsBall = k < 4;
        p.thrownBall = k == 4;
        p.eyes = k < 4 ? EyeLook::Determined : EyeLook::Open;
        p.mouth = k == 4 ? Mouth::Shout : (k < 4 ? Mouth::Grin : Mouth::Smile);
        p.frontFootX = k < 4 ? 60 : 63;
        p.backFootX = k < 4 ? 38 : 40;
        p.backFootLift = k == 5 ? 2 : 0;
        p.scarfPhase = k / 7.0;
        p.scarfStream = k >= 4 ? 0.7 : 0.35;
        p.bodyDy = k == 3 ? -1.5 : 0;
        save(30 + k, p);
    }

    // Stunned and dying: spiral eyes, stars circling, swaying.
    for (int k = 0; k < 4; ++k) {
        HeroPose p;
        // Over k = 0..3, a takes the values 0, 1, 0, −1. The wobble goes 0, 8, 0, −8 degrees, and
        // the lean moves the opposite way at a quarter of the size.
        const double a = std::sin(2 * kPi * k / 4);
        p.wobble = 8 * a;
        p.lean = -2 * a;
        p.eyes = EyeLook::Dizzy;
        p.mouth = Mouth::Wobbly;
        p.starsPhase = k / 4.0;
        p.frontArm = 35 + 10 * a;
        p.backArm = -30 - 10 * a;
        p.frontFootX = 57;
        p.backFootX = 42;
        p.scarfPhase = k / 4.0;
        p.scarfStream = 0.15;
        p.squashY = 0.97;
        p.squashX = 1.03;
        save(40 + k, p);
    }
}

}  // namespace gfx
