// The five enemy animals: walk frames and dizzy (stunned) frames.
#include "builders.h"

#include <cmath>
#include <string>

namespace gfx {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Outline width in units, shared by the enemy limbs and paws.
constexpr double kLine = 1.8;

// Per-frame state that DrawEnemy derives from the frame number. Fields it leaves unset keep these
// defaults.
struct Look {
    double t = 0;              // walk phase 0..1
    bool dizzy = false;
    double starsPhase = 0;     // 0..1 when dizzy
};

// Dizzy frames replace the eye with a spiral sized by the larger radius and turned by starsPhase.
// Normal frames draw an eye looking forward.
void EnemyEye(cairo_t* cr, double x, double y, double rx, double ry, const Look& l, double lookX = 0.6) {
    if (l.dizzy)
        SpiralEye(cr, x, y, std::max(rx, ry) * 0.95, l.starsPhase);
    else
        Eye(cr, x, y, rx, ry, lookX, 0.1, 1.0, Hex(0x2a2018));
}

// Angry little brow over an eye, so the enemies read as enemies.
void Brow(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
}

// A thick limb with an outline, from a to b.
void Stub(cairo_t* cr, double ax, double ay, double bx, double by, double thick, const Rgb& c) {
    // Draws an outlined line by stroking a wide ink line first and then the colour on top. With
    // thick = 10, the ink is 13.6 wide, leaving a 1.8-unit rim on each side. Round ends come from
    // the caps set on the canvas context.
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, bx, by);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, thick + kLine * 2);
    cairo_stroke(cr);
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, bx, by);
    SetColour(cr, c);
    cairo_set_line_width(cr, thick);
    cairo_stroke(cr);
}

void Paw(cairo_t* cr, double x, double y, double rx, double ry, const Rgb& c) {
    Ellipse(cr, x, y, rx, ry);
    Toon(cr, c, kLine);
}

// Insect leg with a knee: thin ink line.
void BugLeg(cairo_t* cr, double ax, double ay, double kx, double ky, double fx, double fy, const Rgb& c) {
    // Uses the same two-pass outline as Stub, but at fixed widths: a 5.2 ink stroke under a 2.4
    // colour stroke leaves a 1.4 rim.
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, kx, ky);
    cairo_line_to(cr, fx, fy);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, 5.2);
    cairo_stroke(cr);
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, kx, ky);
    cairo_line_to(cr, fx, fy);
    SetColour(cr, c);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
}

// Rotates everything drawn afterwards about (cx, cy) by up to ±7 degrees. At starsPhase 0.25 the
// angle is sin(π/2) * 7 = 7 degrees. It does nothing on walk frames. Callers wrap it in
// cairo_save/restore so the turn ends with the figure.
void Wobble(cairo_t* cr, const Look& l, double cx, double cy) {
    if (!l.dizzy) return;
    const double a = std::sin(2 * kPi * l.starsPhase) * 7;
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, a * kPi / 180);
    cairo_translate(cr, -cx, -cy);
}

// Drawn back to front: far legs, shell, head, then near legs, so the body covers the far legs and
// the near legs cover the body.
void Greenbug(cairo_t* cr, const Look& l) {
    const Rgb shell = Hex(0x4cbf3a), legC = Hex(0x2d5a24), head = Hex(0x2f7a2a);
    cairo_save(cr);
    Wobble(cr, l, 50, 90);
    const double bob = l.dizzy ? 0 : -1.5 * std::abs(std::sin(2 * kPi * l.t * 2));
    // Far legs.
    for (int i = 0; i < 3; ++i) {
        const double x = 30 + i * 18;
        // The i / 3 offset spreads the three legs a third of a cycle apart, and the far legs run
        // half a cycle behind the near ones. At t = 0, far leg 0 has lift max(0, cos π) * 4 = 0,
        // while near leg 0 has cos 0 * 4 = 4. The two sides therefore alternate.
        const double sw = l.dizzy ? 3 * std::sin(2 * kPi * (l.starsPhase + i * 0.3)) : 7 * std::sin(2 * kPi * (l.t + i / 3.0 + 0.5));
        // Only the positive half of the cosine raises a foot, so each foot rests on the ground for
        // half its cycle.
        const double lift = std::max(0.0, std::cos(2 * kPi * (l.t + i / 3.0 + 0.5))) * 4;
        BugLeg(cr, x + 2, 76 + bob, x + 8 + sw * 0.5, 84 - lift, x + 6 + sw, 97 - lift, legC.darker(0.3));
    }
    // Shell.
    const double cy = 68 + bob;
    cairo_move_to(cr, 10, cy + 10);
    cairo_curve_to(cr, 8, cy - 26, 74, cy - 34, 80, cy + 4);
    cairo_curve_to(cr, 80, cy + 14, 60, cy + 16, 44, cy + 16);
    cairo_curve_to(cr, 26, cy + 16, 10, cy + 16, 10, cy + 10);
    cairo_close_path(cr);
    Toon(cr, shell, kLine * 1.2);
    // Shell split and spots.
    cairo_move_to(cr, 46, cy - 20);
    cairo_curve_to(cr, 40, cy - 6, 38, cy + 6, 40, cy + 15);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Each row is {x, y, radius}. Spots are drawn 0.85 times as tall as they are wide in a
    // translucent darker green.
    const double spots[][3] = {{26, cy - 6, 5}, {58, cy - 8, 5.5}, {32, cy + 6, 3.5}, {64, cy + 5, 3.8}, {48, cy - 14, 3}};
    for (const auto& s : spots) {
        Ellipse(cr, s[0], s[1], s[2], s[2] * 0.85);
        SetColour(cr, Hex(0x1f6a1a, 0.85));
        cairo_fill(cr);
    }
    Gloss(cr, 32, cy - 14, 12, 5, 0.65, -18);
    // Head.
    const double hx = 82, hy = cy + 2;
    // Antennae.
    for (int k = 0; k < 2; ++k) {
        // Dizzy antennae sway with starsPhase at amplitude 4, walking ones with the walk phase at
        // amplitude 2. Adding k puts the second antenna one radian out of step.
        const double sway = l.dizzy ? 4 * std::sin(2 * kPi * l.starsPhase + k) : 2 * std::sin(2 * kPi * l.t + k);
        cairo_move_to(cr, hx - 4 + k * 5, hy - 10);
        cairo_curve_to(cr, hx - 6 + k * 6, hy - 22, hx + k * 8 + sway, hy - 26, hx + 4 + k * 9 + sway, hy - 30);
        SetColour(cr, Ink());
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
        Ellipse(cr, hx + 4 + k * 9 + sway, hy - 30, 3, 3);
        Toon(cr, Hex(0xffd23f), 1.2);
    }
    Ellipse(cr, hx, hy, 14, 13);
    Toon(cr, head, kLine * 1.2);
    EnemyEye(cr, hx + 1, hy - 3, 5.5, 6.5, l);
    EnemyEye(cr, hx + 9, hy - 2, 4.5, 6, l);
    // Brows appear only on walk frames, where the eyes are not spirals.
    if (!l.dizzy) {
        Brow(cr, hx - 4, hy - 11, hx + 5, hy - 8);
        Brow(cr, hx + 7, hy - 8, hx + 13, hy - 10);
    }
    // Mandibles.
    cairo_move_to(cr, hx + 8, hy + 8);
    cairo_curve_to(cr, hx + 14, hy + 9, hx + 15, hy + 12, hx + 11, hy + 13);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    // Near legs.
    for (int i = 0; i < 3; ++i) {
        const double x = 26 + i * 18;
        const double sw = l.dizzy ? 3 * std::sin(2 * kPi * (l.starsPhase + i * 0.3 + 0.5)) : 7 * std::sin(2 * kPi * (l.t + i / 3.0));
        const double lift = std::max(0.0, std::cos(2 * kPi * (l.t + i / 3.0))) * 4;
        BugLeg(cr, x, 80 + bob, x + 7 + sw * 0.5, 86 - lift, x + 4 + sw, 98 - lift, legC);
    }
    // Restoring first takes the Wobble rotation away, so the stars are drawn level above the
    // tilting body.
    cairo_restore(cr);
    if (l.dizzy) DizzyStars(cr, 80, 46, 16, 5, l.starsPhase, 5);
}

// hop is the pose: 0 crouch, 1 in the air, 2 landing. Walk frames 0..2 map straight onto it, and
// dizzy frames use 0. In the air, up lifts the body by 7 units and stretch scales the haunch and
// body heights by 1.06. On landing they are squashed to 0.95.
void Squirrel(cairo_t* cr, const Look& l, int hop) {
    const Rgb fur = Hex(0xd2692a), light = Hex(0xffd9a8);
    // hop: 0 crouch (contact), 1 in the air, 2 landing
    const double up = hop == 1 ? 7 : 0;
    const double stretch = hop == 1 ? 1.06 : (hop == 2 ? 0.95 : 1.0);
    cairo_save(cr);
    Wobble(cr, l, 50, 90);
    // Bushy tail behind, curled up.
    const double tailUp = hop == 2 ? -5 : (hop == 1 ? 3 : 0);
    cairo_move_to(cr, 42, 86 - up);
    cairo_curve_to(cr, 8, 92, 2, 60, 10, 40 + tailUp);
    cairo_curve_to(cr, 14, 22 + tailUp, 36, 14 + tailUp, 42, 28 + tailUp);
    cairo_curve_to(cr, 46, 38 + tailUp, 34, 38 + tailUp, 30, 34 + tailUp);
    cairo_curve_to(cr, 24, 44, 26, 64, 46, 72 - up);
    cairo_close_path(cr);
    Toon(cr, fur.lighter(0.08), kLine);
    cairo_move_to(cr, 18, 68);
    cairo_curve_to(cr, 14, 56, 16, 42, 24, 32 + tailUp);
    SetColour(cr, light.alpha(0.5));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Back leg (big haunch and foot).
    const double footLift = hop == 1 ? 6 : 0;
    Ellipse(cr, 50, 82 - up, 13, 11 * stretch);
    Toon(cr, fur.darker(0.1), kLine);
    Paw(cr, 56, 95 - footLift, 10, 4, fur.darker(0.15));
    // Body.
    const double by = 66 - up;
    Ellipse(cr, 58, by, 15, 20 * stretch, 18);
    Toon(cr, fur, kLine);
    Ellipse(cr, 63, by + 4, 8, 13 * stretch, 18);
    SetColour(cr, light);
    cairo_fill(cr);
    // Head.
    const double hx = 70, hy = 42 - up * 1.1;
    // Ears with tufts.
    for (int k = 0; k < 2; ++k) {
        // The far ear (k = 0) is darker and drawn first so the near ear overlaps it.
        const double ex = hx - 8 + k * 9, ey = hy - 11;
        cairo_move_to(cr, ex - 4, ey + 4);
        cairo_line_to(cr, ex + 1 + k, ey - 12);
        cairo_line_to(cr, ex + 5, ey + 3);
        cairo_close_path(cr);
        Toon(cr, k ? fur : fur.darker(0.15), kLine);
    }
    Ellipse(cr, hx, hy, 14, 12.5);
    Toon(cr, fur, kLine);
    Ellipse(cr, hx + 8, hy + 5, 8, 6);
    SetColour(cr, light);
    cairo_fill(cr);
    EnemyEye(cr, hx + 2, hy - 3, 5, 6.2, l);
    EnemyEye(cr, hx + 10, hy - 2, 4, 5.6, l);
    if (!l.dizzy) Brow(cr, hx - 3, hy - 10, hx + 6, hy - 8);
    Ellipse(cr, hx + 14.5, hy + 3, 2.6, 2.2);
    Toon(cr, Hex(0x3a2018), 1);
    // Buck teeth.
    cairo_rectangle(cr, hx + 10, hy + 8, 3.2, 3.6);
    FillStroke(cr, Hex(0xffffff), Ink(), 1);
    // Front paws holding an acorn.
    Paw(cr, 71, by + 2, 4, 3.5, fur.darker(0.05));
    Ellipse(cr, 76, by + 4, 4, 4.6);
    Toon(cr, Hex(0xb07a3a), 1.2);
    Ellipse(cr, 76, by + 0.5, 4.6, 2.2);
    Toon(cr, Hex(0x6b4424), 1.2);
    Paw(cr, 78, by + 4, 3.6, 3.2, fur);
    cairo_restore(cr);
    if (l.dizzy) DizzyStars(cr, 68, 22, 15, 4.5, l.starsPhase, 5);
}

// flap 1 lifts the body 2 units and raises the wings to -25 degrees. flap 0 drops it 2 units with
// wings at -70. A dizzy wasp sinks 6 units with its wings at the resting angle.
void Wasp(cairo_t* cr, const Look& l, int flap) {
    const Rgb yellow = Hex(0xffc928), black = Hex(0x2b2320);
    cairo_save(cr);
    Wobble(cr, l, 50, 60);
    const double hover = l.dizzy ? 6 : (flap ? -2 : 2);
    const double cy = 56 + hover;
    // Back wing.
    auto wing = [&](double ax, double ay, double angle, double alpha) {
        cairo_save(cr);
        cairo_translate(cr, ax, ay);
        cairo_rotate(cr, angle * kPi / 180);
        Ellipse(cr, 0, -14, 8, 16);
        SetColour(cr, Hex(0xdff3ff, alpha));
        cairo_fill_preserve(cr);
        SetColour(cr, Ink().alpha(0.8));
        cairo_set_line_width(cr, 1.3);
        cairo_stroke(cr);
        cairo_move_to(cr, 0, -2);
        cairo_line_to(cr, 1, -24);
        SetColour(cr, Hex(0x9ab8cc, 0.8));
        cairo_stroke(cr);
        cairo_restore(cr);
    };
    const double wa = l.dizzy ? -70 : (flap ? -25 : -70);
    // The back wing is drawn before the body and the front wing after the head, so the body sits
    // between them.
    wing(50, cy - 6, wa - 15, 0.6);
    // Legs dangling.
    for (int i = 0; i < 3; ++i) {
        BugLeg(cr, 46 + i * 6, cy + 8, 44 + i * 6, cy + 16, 47 + i * 6, cy + 22, black.lighter(0.1));
    }
    // Abdomen with stripes and stinger.
    cairo_save(cr);
    cairo_translate(cr, 34, cy + 6);
    cairo_rotate(cr, 28 * kPi / 180);
    cairo_move_to(cr, -19, 0);
    cairo_line_to(cr, -27, 2);
    cairo_line_to(cr, -18, 4);
    cairo_close_path(cr);
    Toon(cr, black, 1.2);
    Ellipse(cr, 0, 0, 19, 12.5);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    Toon(cr, yellow, 0);
    for (int s = 0; s < 3; ++s) {
        cairo_rectangle(cr, -14 + s * 10, -14, 5, 28);
        SetColour(cr, black);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    Ellipse(cr, 0, 0, 19, 12.5);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
    Gloss(cr, -2, -6, 9, 3, 0.5, 0);
    cairo_restore(cr);
    // Thorax.
    Ellipse(cr, 54, cy, 11, 10);
    Toon(cr, yellow.darker(0.15), kLine);
    // Head.
    const double hx = 70, hy = cy - 6;
    for (int k = 0; k < 2; ++k) {
        cairo_move_to(cr, hx - 2 + k * 4, hy - 8);
        cairo_curve_to(cr, hx + k * 4, hy - 18, hx + 6 + k * 5, hy - 20, hx + 9 + k * 5, hy - 17);
        SetColour(cr, Ink());
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
    Ellipse(cr, hx, hy, 11.5, 10.5);
    Toon(cr, yellow, kLine);
    EnemyEye(cr, hx + 2, hy - 2, 5, 6, l);
    EnemyEye(cr, hx + 9, hy - 1, 3.8, 5.4, l);
    if (!l.dizzy) {
        Brow(cr, hx - 3, hy - 9, hx + 6, hy - 6);
        cairo_move_to(cr, hx + 4, hy + 6);
        cairo_line_to(cr, hx + 10, hy + 5);
        SetColour(cr, Ink());
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
    // Front wing.
    wing(55, cy - 7, wa + 10, 0.7);
    cairo_restore(cr);
    if (l.dizzy) DizzyStars(cr, 66, cy - 26, 15, 4.5, l.starsPhase, 5);
}

// With t = frame / 6, the six walk frames step through one full cycle. Dizzy frames freeze the
// legs with no swing or lift.
void Bear(cairo_t* cr, const Look& l) {
    const Rgb fur = Hex(0x8a5530), light = Hex(0xd9a66c);
    cairo_save(cr);
    Wobble(cr, l, 50, 90);
    const double bob = l.dizzy ? 0 : -1.8 * std::abs(std::sin(2 * kPi * l.t));
    const double cy = 62 + bob;
    // Leg pairs run half a cycle apart. The far legs are darker and drawn before the body, the
    // near legs after it. The far front leg and the near back leg share phase 0, giving a diagonal
    // gait.
    auto leg = [&](double x, double phase, const Rgb& c) {
        const double sw = l.dizzy ? 0 : 7 * std::sin(2 * kPi * (l.t + phase));
        const double lift = l.dizzy ? 0 : std::max(0.0, std::cos(2 * kPi * (l.t + phase))) * 4;
        Stub(cr, x, cy + 10, x + sw, 93 - lift, 10, c);
        Paw(cr, x + sw + 2, 95 - lift, 7, 4, c.darker(0.1));
    };
    leg(26, 0.5, fur.darker(0.25));
    leg(64, 0.0, fur.darker(0.25));
    // Tail.
    Ellipse(cr, 16, cy - 4, 5, 5);
    Toon(cr, fur, kLine);
    // Body.
    Blob(cr, 44, cy, 29, 20, 18, 0.02, 0.2);
    Toon(cr, fur, kLine * 1.2);
    Ellipse(cr, 50, cy + 10, 18, 7);
    SetColour(cr, light.alpha(0.45));
    cairo_fill(cr);
    leg(20, 0.0, fur);
    leg(58, 0.5, fur);
    // Head.
    const double hx = 76, hy = cy - 14;
    // The ears are drawn before the head so the head covers their lower halves.
    Ellipse(cr, hx - 9, hy - 13, 6, 6);
    Toon(cr, fur, kLine);
    Ellipse(cr, hx - 9, hy - 13, 3, 3);
    SetColour(cr, light);
    cairo_fill(cr);
    Ellipse(cr, hx + 5, hy - 14, 6, 6);
    Toon(cr, fur, kLine);
    Ellipse(cr, hx + 5, hy - 14, 3, 3);
    SetColour(cr, light);
    cairo_fill(cr);
    Blob(cr, hx, hy, 16, 15, 14, 0.015);
    Toon(cr, fur, kLine * 1.2);
    // Muzzle.
    Ellipse(cr, hx + 11, hy + 5, 9, 7);
    Toon(cr, light, kLine);
    Ellipse(cr, hx + 17, hy + 2, 3.5, 2.6);
    Toon(cr, Hex(0x2a1a14), 1);
    cairo_move_to(cr, hx + 9, hy + 8);
    cairo_curve_to(cr, hx + 12, hy + 11, hx + 15, hy + 10, hx + 17, hy + 7);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    EnemyEye(cr, hx + 1, hy - 4, 4.6, 5.6, l);
    EnemyEye(cr, hx + 10, hy - 4, 3.8, 5.2, l);
    if (!l.dizzy) {
        Brow(cr, hx - 4, hy - 11, hx + 5, hy - 8);
        Brow(cr, hx + 8, hy - 8, hx + 14, hy - 10);
    }
    cairo_restore(cr);
    if (l.dizzy) DizzyStars(cr, 74, cy - 38, 16, 4.5, l.starsPhase, 5);
}

// step 0..3 picks entries from small tables of bob, tail tilt and paw swing. At step 1 the body
// rises 2 units, the tail tilts -4 degrees and swing is 6. The far paws then stand at 32 (lifted
// 3) and 70, and the near paws at 50 and 64 (lifted 3).
void Beaver(cairo_t* cr, const Look& l, int step) {
    const Rgb fur = Hex(0x9a6232), light = Hex(0xc99a66);
    cairo_save(cr);
    Wobble(cr, l, 50, 90);
    const double bob = (step == 1 || step == 2) ? -2 : (step == 3 ? -1 : 0);
    const double cy = 66 + bob;
    // Flat scaly tail.
    const double tailTilt = step == 1 ? -4 : (step == 2 ? 4 : 0);
    cairo_save(cr);
    cairo_translate(cr, 26, 86);
    cairo_rotate(cr, tailTilt * kPi / 180);
    cairo_move_to(cr, 4, -6);
    cairo_curve_to(cr, -8, -10, -24, -8, -24, -1);
    cairo_curve_to(cr, -24, 6, -8, 8, 4, 4);
    cairo_close_path(cr);
    Toon(cr, Hex(0x5b4a44), kLine);
    SetColour(cr, Hex(0x3a2e2a, 0.7));
    cairo_set_line_width(cr, 0.9);
    // Four crossing pairs draw the tail's scales, all stroked at once after the loop.
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, -4 - i * 5, -7);
        cairo_line_to(cr, -8 - i * 5, 5);
        cairo_move_to(cr, -4 - i * 5, 5);
        cairo_line_to(cr, -8 - i * 5, -6);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // Legs.
    const double swing = step == 1 ? 6 : (step == 2 ? -6 : (step == 3 ? 3 : 0));
    Paw(cr, 38 - swing, 95 - (step == 1 ? 3 : 0), 8, 4, fur.darker(0.3));
    Paw(cr, 64 + swing, 95 - (step == 2 ? 3 : 0), 8, 4, fur.darker(0.3));
    // Body.
    Blob(cr, 48, cy, 26, 24, 18, 0.015, 0.2);
    Toon(cr, fur, kLine * 1.2);
    Ellipse(cr, 60, cy + 8, 13, 14);
    SetColour(cr, light);
    cairo_fill(cr);
    Paw(cr, 44 + swing, 95 - (step == 2 ? 3 : 0), 8, 4, fur.darker(0.1));
    Paw(cr, 70 - swing, 95 - (step == 1 ? 3 : 0), 8, 4, fur.darker(0.1));
    // Head.
    const double hx = 74, hy = cy - 22;
    Ellipse(cr, hx - 8, hy - 11, 4.5, 4.5);
    Toon(cr, fur.darker(0.1), kLine);
    Blob(cr, hx, hy, 15, 14, 14, 0.015);
    Toon(cr, fur, kLine * 1.2);
    Ellipse(cr, hx + 9, hy + 5, 9, 6.5);
    Toon(cr, light, kLine);
    Ellipse(cr, hx + 16, hy + 1.5, 3.4, 2.6);
    Toon(cr, Hex(0x2a1a14), 1);
    // Big front teeth.
    RoundRect(cr, hx + 8, hy + 9, 6, 7, 1.5);
    Toon(cr, Hex(0xfff6d0), 1.2);
    cairo_move_to(cr, hx + 11, hy + 9.5);
    cairo_line_to(cr, hx + 11, hy + 15.5);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // Whiskers.
    cairo_set_line_width(cr, 0.8);
    cairo_move_to(cr, hx + 12, hy + 5);
    cairo_line_to(cr, hx + 22, hy + 3);
    cairo_move_to(cr, hx + 12, hy + 6.5);
    cairo_line_to(cr, hx + 22, hy + 7.5);
    cairo_stroke(cr);
    EnemyEye(cr, hx + 1, hy - 4, 4.4, 5.4, l);
    EnemyEye(cr, hx + 9, hy - 4, 3.6, 5, l);
    if (!l.dizzy) Brow(cr, hx - 4, hy - 11, hx + 5, hy - 8);
    // Front paw.
    Paw(cr, 70, cy + 2, 5, 4, fur.darker(0.05));
    cairo_restore(cr);
    if (l.dizzy) DizzyStars(cr, 72, cy - 44, 16, 4.5, l.starsPhase, 5);
}

}  // namespace

// Frames 10..13 are dizzy, with starsPhase 0, 0.25, 0.5 and 0.75. Greenbug and Bear turn the frame
// into a continuous phase: frame / 4 covers four frames and frame / 6 covers six. Squirrel, Wasp
// and Beaver use the frame directly as a pose index, replaced by 0 on dizzy frames.
void DrawEnemy(cairo_t* cr, Species s, int frame) {
    Look l;
    l.dizzy = frame >= 10;
    l.starsPhase = l.dizzy ? (frame - 10) / 4.0 : 0;
    switch (s) {
    case Species::Greenbug:
        l.t = frame / 4.0;
        Greenbug(cr, l);
        break;
    case Species::Squirrel:
        Squirrel(cr, l, l.dizzy ? 0 : frame);
        break;
    case Species::Wasp:
        Wasp(cr, l, l.dizzy ? 0 : frame);
        break;
    case Species::Bear:
        l.t = frame / 6.0;
        Bear(cr, l);
        break;
    case Species::Beaver:
        Beaver(cr, l, l.dizzy ? 0 : frame);
        break;
    }
}

void BuildEnemies(Context& ctx) {
    struct Kind {
        const char* name;
        Species species;
        int walkFrames;
    };
    // The walk frame counts match the poses the drawers expect: 4 Greenbug phases, 3 squirrel
    // hops, 2 wasp flaps, 6 bear phases and 4 beaver steps.
    const Kind kinds[] = {{"greenbug", Species::Greenbug, 4},
                          {"wiewiora", Species::Squirrel, 3},
                          {"osa", Species::Wasp, 2},
                          {"mis", Species::Bear, 6},
                          {"bobr", Species::Beaver, 4}};
    for (const Kind& k : kinds) {
        // Each frame gets a new 128 x 128 pixel canvas, so it starts transparent and draws 1.28
        // pixels per unit.
        auto save = [&](int n) {
            Canvas c(128, 128);
            DrawEnemy(c.cr(), k.species, n);
            // The file name joins the name and the frame number. The wasp gives osa0.dds and
            // osa1.dds, then osa10.dds through osa13.dds for the dizzy frames.
            ctx.out.dds(std::string("gfx/enemy/") + k.name + std::to_string(n) + ".dds", c);
        };
        for (int n = 0; n < k.walkFrames; ++n) save(n);
        for (int n = 10; n <= 13; ++n) save(n);
    }
}

}  // namespace gfx
