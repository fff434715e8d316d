// Logos, menu backgrounds and buttons, world map, credits, mission-end and game-over
// pictures, map marks, sun, clouds and the pointer.
#include "builders.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace gfx {

namespace {

// Half-turn in radians, used below for angle conversion and full circles.
constexpr double kPi = 3.14159265358979323846;

// Decodes one UTF-8 character starting at s[i]; returns its byte length.
size_t Utf8Len(unsigned char c) { return c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4; }

// Chunky title lettering: each letter tilted a little, white rim, ink outline, warm gradient, gloss.
void Lettering(cairo_t* cr, const Fonts& f, cairo_font_face_t* face, const std::string& text, double cx,
               double cy, double size, const Rgb& top, const Rgb& bottom, double bounce) {
    // The face and size are set before measuring, so the extents match the font that
    // cairo_text_path uses later.
    f.use(cr, face, size);
    std::vector<std::string> letters;
    // The text is split into whole UTF-8 characters, so multibyte letters such as Polish ones stay
    // in one piece; the length comes from the leading byte.
    for (size_t i = 0; i < text.size();) {
        const size_t n = Utf8Len(static_cast<unsigned char>(text[i]));
        letters.push_back(text.substr(i, n));
        i += n;
    }
    std::vector<double> adv;
    double total = 0;
    for (const auto& l : letters) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, l.c_str(), &e);
        // Each advance is cut to 97%, so the letters crowd slightly and their rims overlap.
        adv.push_back(e.x_advance * 0.97);
        total += adv.back();
    }
    // The same 0.36-of-size offset used in the Text calls puts the middle of the capitals near cy.
    const double baseline = cy + size * 0.36;
    // Stroke and fill use up the path, so the letters are rebuilt from scratch before each of the
    // three passes.
    auto path = [&]() {
        double x = cx - total / 2;
        cairo_new_path(cr);
        for (size_t i = 0; i < letters.size(); ++i) {
            // bounce scales both the vertical sine shift (up to 5% of size) and the alternating
            // ±4° tilt, and 0 gives a straight row; with bounce 1 and size 15, letter 1 drops
            // about 0.72 units and tilts +4°.
            const double dy = bounce * std::sin(i * 1.3) * size * 0.05;
            const double rot = bounce * ((i % 2) ? 4.0 : -4.0) * kPi / 180;
            cairo_save(cr);
            // Each letter turns about its own centre on the baseline; the move back by half its
            // advance starts the glyph at the left of its slot.
            cairo_translate(cr, x + adv[i] / 2, baseline + dy);
            cairo_rotate(cr, rot);
            cairo_move_to(cr, -adv[i] / 2, 0);
            cairo_text_path(cr, letters[i].c_str());
            cairo_restore(cr);
            x += adv[i];
        }
    };
    // The order matters: a 0.2-size white stroke, then a 0.11-size ink stroke, then the fill over
    // the inner half of both, which leaves white showing as the outer rim.
    path();
    SetColour(cr, {1, 1, 1, 1});
    cairo_set_line_width(cr, size * 0.2);
    cairo_stroke(cr);
    path();
    SetColour(cr, Ink());
    cairo_set_line_width(cr, size * 0.11);
    cairo_stroke(cr);
    path();
    // The gradient runs from 0.75 size above the baseline down to the baseline, top colour to
    // bottom colour.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, baseline - size * 0.75, 0, baseline);
    AddStop(p, 0, top);
    AddStop(p, 1, bottom);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    // Gloss on the upper half of the letters.
    cairo_save(cr);
    // Clipping to the preserved letter path limits the band from 0.8 to 0.44 size above the
    // baseline to the letters alone.
    cairo_clip(cr);
    cairo_rectangle(cr, cx - total, baseline - size * 0.8, total * 2, size * 0.36);
    SetColour(cr, {1, 1, 1, 0.3});
    cairo_fill(cr);
    cairo_restore(cr);
}

// The two folded ends are drawn first so the band drawn over them hides their inner edges; side
// mirrors each end's points.
void Ribbon(cairo_t* cr, double cx, double cy, double w, double h, const Rgb& c) {
    // Folded ends first.
    for (int side : {-1, 1}) {
        const double x = cx + side * w / 2;
        cairo_move_to(cr, x - side * h * 0.6, cy - h * 0.2);
        cairo_line_to(cr, x + side * h * 0.9, cy - h * 0.2);
        cairo_line_to(cr, x + side * h * 0.5, cy + h * 0.4);
        cairo_line_to(cr, x + side * h * 0.9, cy + h);
        cairo_line_to(cr, x - side * h * 0.6, cy + h);
        cairo_close_path(cr);
        Toon(cr, c.darker(0.25), h * 0.08);
    }
    cairo_move_to(cr, cx - w / 2, cy - h / 2);
    // Both edges bow upward: the top edge's controls lie 0.7 h above the centre and the bottom
    // edge's only 0.3 h below.
    cairo_curve_to(cr, cx - w / 4, cy - h * 0.7, cx + w / 4, cy - h * 0.7, cx + w / 2, cy - h / 2);
    cairo_line_to(cr, cx + w / 2, cy + h / 2);
    cairo_curve_to(cr, cx + w / 4, cy + h * 0.3, cx - w / 4, cy + h * 0.3, cx - w / 2, cy + h / 2);
    cairo_close_path(cr);
    ToonV(cr, c.lighter(0.15), c.darker(0.1), h * 0.08);
}

// Each wedge spans half of its 2π / rays step, so rays and gaps are equal (11.25° each for 16
// rays). All wedges share one path and one fill that fades to transparent at radius r.
void Sunburst(cairo_t* cr, double cx, double cy, double r, const Rgb& c, int rays) {
    for (int i = 0; i < rays; ++i) {
        const double a0 = 2 * kPi * i / rays, a1 = a0 + kPi / rays;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * std::cos(a0), cy + r * std::sin(a0));
        cairo_line_to(cr, cx + r * std::cos(a1), cy + r * std::sin(a1));
        cairo_close_path(cr);
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    AddStop(p, 0, c);
    AddStop(p, 1, c.alpha(0));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A disc with a white rim, then two leaves turned by ±0.45 rad about a point 0.5 r below the
// centre, which together form a V.
void VelmoraEmblem(cairo_t* cr, double cx, double cy, double r) {
    Ellipse(cr, cx, cy, r, r);
    cairo_pattern_t* p = cairo_pattern_create_linear(cx, cy - r, cx, cy + r);
    AddStop(p, 0, Hex(0x5ee0c8));
    AddStop(p, 1, Hex(0x1a7a8a));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColour(cr, {1, 1, 1, 1});
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
    // A "V" made of two leaves.
    for (int side : {-1, 1}) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy + r * 0.5);
        cairo_rotate(cr, side * 0.45);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, -r * 0.35, -r * 0.4, -r * 0.25, -r * 0.95, 0, -r * 1.1);
        cairo_curve_to(cr, r * 0.25, -r * 0.95, r * 0.35, -r * 0.4, 0, 0);
        cairo_close_path(cr);
        SetColour(cr, {1, 1, 1, 1});
        cairo_fill(cr);
        cairo_move_to(cr, 0, -r * 0.1);
        cairo_line_to(cr, 0, -r * 0.9);
        SetColour(cr, Hex(0x1a7a8a));
        cairo_set_line_width(cr, r * 0.05);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void QuorvoEmblem(cairo_t* cr, double cx, double cy, double r) {
    Ellipse(cr, cx, cy, r, r);
    Ellipse(cr, cx, cy, r * 0.55, r * 0.55);
    // Even-odd turns the two circles into a ring; the same gradient p is used again for the tail
    // before it is destroyed.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    AddStop(p, 0, Hex(0xffb347));
    AddStop(p, 1, Hex(0xe8452c));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // Back to the winding rule so the tail and later fills are not holed.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The tail of the Q.
    cairo_move_to(cr, cx + r * 0.3, cy + r * 0.35);
    cairo_curve_to(cr, cx + r * 0.7, cy + r * 0.7, cx + r * 1.1, cy + r * 0.9, cx + r * 1.35, cy + r * 0.75);
    cairo_curve_to(cr, cx + r * 1.1, cy + r * 1.15, cx + r * 0.6, cy + r * 1.1, cx + r * 0.15, cy + r * 0.65);
    cairo_close_path(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Gloss(cr, cx - r * 0.45, cy - r * 0.5, r * 0.3, r * 0.15, 0.6, -40);
}

// Covers the whole clip area with one colour, here used for the opaque backgrounds.
void Paint(cairo_t* cr, const Rgb& c) {
    SetColour(cr, c);
    cairo_paint(cr);
}

void BuildLogos(Context& ctx) {
    const Fonts& f = ctx.fonts;
    {  // Studio logo on black.
        Canvas c(512, 512);
        cairo_t* cr = c.cr();
        Paint(cr, {0, 0, 0, 1});
        // Clear of the bottom eighth, where the credits lay the web address
        // over it.
        VelmoraEmblem(cr, 50, 34, 20);
        Text(cr, f, f.bold(), 15, "Velmora", 50, 70, Align::Centre, {1, 1, 1, 1}, Hex(0xcfeff0), Ink(), 0);
        Text(cr, f, f.regular(), 8, "G A M E S", 50, 81, Align::Centre, Hex(0x5ee0c8), Hex(0x5ee0c8), Ink(), 0);
        ctx.out.dds("gfx/velmora_onblack.dds", c);
    }
    {
        // 512 × 64 pixels is 100 × 12.5 units; a baseline at 6.25 + 0.36 size centres the text,
        // which is checked against a width of 92.
        Canvas c(512, 64);
        cairo_t* cr = c.cr();
        Paint(cr, {0, 0, 0, 1});
        const std::string s = "www.velmora-games.example";
        const double size = FitSize(cr, f, f.bold(), 7, s, 92);
        Text(cr, f, f.bold(), size, s, 50, 6.25 + size * 0.36, Align::Centre, {1, 1, 1, 1}, Hex(0xbfe8ea), Ink(), 0);
        ctx.out.dds("gfx/www.dds", c);
    }
    {  // Publisher logo on black.
        Canvas c(512, 512);
        cairo_t* cr = c.cr();
        Paint(cr, {0, 0, 0, 1});
        QuorvoEmblem(cr, 47, 40, 20);
        Text(cr, f, f.bold(), 16, "Quorvo", 50, 84, Align::Centre, Hex(0xffd27a), Hex(0xff7a3a), Ink(), 0);
        ctx.out.dds("gfx/quorvologo.dds", c);
    }
    for (const char* lang : {"pl", "en"}) {  // Game logo.
        // Lettering and ribbon only, in the middle band of the picture: the
        // menu and the credits draw the logo so large and so high that the
        // top quarter of the picture lies above the screen.
        Canvas c(512, 512);
        cairo_t* cr = c.cr();
        DrawGameTitle(cr, f, 50, 44, 19);
        Ribbon(cr, 50, 61, 62, 9, Hex(0x3a9ad9));
        // Any language other than "pl" gets the English subtitle.
        const std::string sub = std::string(lang) == "pl" ? "Przygoda Grumleta" : "Grumlet's Adventure";
        // Checked against 56 units, less than the 62-unit ribbon, so the text stays on the band.
        const double size = FitSize(cr, f, f.bold(), 5.5, sub, 56);
        Text(cr, f, f.bold(), size, sub, 50, 61 + size * 0.36, Align::Centre, {1, 1, 1, 1}, Hex(0xe6f4ff), Ink(),
             0.5);
        ctx.out.dds(std::string("gfx/logo_") + lang + ".dds", c);
    }
    {  // Both company logos on one badge for the menu corner.
        // The menu centres it so near the left edge that up to an eighth of
        // the picture lies off screen: everything sits right of that.
        Canvas c(256, 256);
        cairo_t* cr = c.cr();
        // A translucent dark backing behind both emblems.
        RoundRect(cr, 16, 24, 80, 52, 10);
        SetColour(cr, {0, 0, 0, 0.45});
        cairo_fill(cr);
        VelmoraEmblem(cr, 36, 44, 11);
        QuorvoEmblem(cr, 74, 44, 10);
        Text(cr, f, f.bold(), 6.5, "Velmora", 36, 68, Align::Centre, {1, 1, 1, 1}, Hex(0xcfeff0), Ink(), 0.6);
        Text(cr, f, f.bold(), 6.5, "Quorvo", 77, 68, Align::Centre, Hex(0xffd27a), Hex(0xff7a3a), Ink(), 0.6);
        ctx.out.dds("gfx/loga.dds", c);
    }
    {  // Small "Full HD" badge.
        Canvas c(128, 64);
        cairo_t* cr = c.cr();
        Paint(cr, Hex(0x101820));
        RoundRect(cr, 3, 3, 94, 44, 8);
        ToonV(cr, Hex(0x2a4a6a), Hex(0x142434), 0);
        // The same rounded rectangle is built again because ToonV used up the path; it gets a gold
        // 2-unit border.
        RoundRect(cr, 3, 3, 94, 44, 8);
        SetColour(cr, Hex(0xffd23f));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        Text(cr, f, f.bold(), 13, "FULL", 50, 21, Align::Centre, {1, 1, 1, 1}, Hex(0xcfe6ff), Ink(), 0);
        Text(cr, f, f.bold(), 20, "HD", 50, 42, Align::Centre, Hex(0xffe45a), Hex(0xff8a1f), Ink(), 0);
        ctx.out.dds("gfx/fullhd.dds", c);
    }
}

void BuildButtons(Context& ctx) {
    // The hover state adds a pale halo, a light gradient, a brighter top strip and orange end
    // studs; the idle state is a translucent green.
    for (int hover = 0; hover < 2; ++hover) {
        Canvas c(512, 64);
        cairo_t* cr = c.cr();
        // 100 x 12.5 units.
        if (hover) {
            // The halo is 1 unit larger all round than the body drawn next.
            RoundRect(cr, 0.5, 0.5, 99, 11.5, 5.75);
            SetColour(cr, Hex(0xfff3a0, 0.45));
            cairo_fill(cr);
        }
        RoundRect(cr, 1.5, 1.5, 97, 9.5, 4.75);
        if (hover)
            ToonV(cr, Hex(0xfff6d8), Hex(0xffc95a), 0.7);
        else
            ToonV(cr, Hex(0x3a6a48, 0.88), Hex(0x1e3a28, 0.88), 0.7);
        // A highlight strip across the top third of the button.
        RoundRect(cr, 3, 2.4, 94, 3.6, 1.8);
        SetColour(cr, {1, 1, 1, hover ? 0.55 : 0.18});
        cairo_fill(cr);
        // Small leaf studs at the ends.
        for (double x : {6.0, 94.0}) {
            Ellipse(cr, x, 6.25, 1.6, 1.6);
            Toon(cr, hover ? Hex(0xff8a1f) : Hex(0x8fd45a), 0.4);
        }
        ctx.out.dds(std::string("gfx/menu/menubutton") + (hover ? "1" : "0") + ".dds", c);
    }
    // kind 0 is the green tick (btn_ok) and 1 the red cross (btn_del), each idle and hovered, for
    // four files.
    for (int kind = 0; kind < 2; ++kind) {
        for (int hover = 0; hover < 2; ++hover) {
            Canvas c(128, 128);
            cairo_t* cr = c.cr();
            const Rgb base = kind == 0 ? Hex(0x3cbf4a) : Hex(0xe0363a);
            if (hover) Glow(cr, 50, 50, 50, Hex(0xfff3a0, 0.9));
            // A translucent shadow disc 3 units lower, drawn before the button.
            Ellipse(cr, 50, 52, 38, 38);
            SetColour(cr, {0, 0, 0, 0.3});
            cairo_fill(cr);
            Ellipse(cr, 50, 49, 38, 38);
            Toon(cr, hover ? base.lighter(0.2) : base, 4);
            Ellipse(cr, 50, 49, 31, 31);
            SetColour(cr, {1, 1, 1, 0.25});
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            if (kind == 0) {
                cairo_move_to(cr, 32, 50);
                cairo_line_to(cr, 45, 63);
                cairo_line_to(cr, 69, 36);
            } else {
                cairo_move_to(cr, 35, 34);
                cairo_line_to(cr, 65, 64);
                cairo_move_to(cr, 65, 34);
                cairo_line_to(cr, 35, 64);
            }
            SetColour(cr, Ink());
            // A 15-wide ink stroke under a 9-wide white one leaves a 3-unit ink border around the
            // tick or cross.
            cairo_set_line_width(cr, 15);
            cairo_stroke_preserve(cr);
            SetColour(cr, {1, 1, 1, 1});
            cairo_set_line_width(cr, 9);
            cairo_stroke(cr);
            Gloss(cr, 36, 28, 14, 6, 0.55, -25);
            ctx.out.dds(std::string("gfx/menu/") + (kind == 0 ? "btn_ok" : "btn_del") + (hover ? "1" : "0") +
                            ".dds",
                        c);
        }
    }
}

void BuildBackgrounds(Context& ctx) {
    {  // Menu, pause and loading background: a soft, dimmed meadow.
        Canvas c(1024, 768);
        cairo_t* cr = c.cr();
        DrawMeadowScene(cr, 100, 75, 42, 900);
        // The canvas is 100 × 75 units. This vignette is painted over everything from radius 20 to
        // 70 around the centre, lightening the middle and darkening the edges.
        cairo_pattern_t* v = cairo_pattern_create_radial(50, 37.5, 20, 50, 37.5, 70);
        AddStop(v, 0, {1, 1, 1, 0.25});
        AddStop(v, 1, Hex(0x1a2a18, 0.6));
        cairo_set_source(cr, v);
        cairo_paint(cr);
        cairo_pattern_destroy(v);
        ctx.out.jpg("gfx/menu/test.jpg", c, 88);
    }
    {  // Title picture: the meadow with the hero on a little hill.
        Canvas c(1024, 768);
        cairo_t* cr = c.cr();
        DrawMeadowScene(cr, 100, 75, 40, 901);
        DrawLeafyTree(cr, 9, 66, 34, Hex(0x4faa3a), 31);
        DrawBush(cr, 44, 69, 16, Hex(0x3f9a3a), true, 32);
        // Hill under the hero.
        cairo_move_to(cr, 0, 75);
        // A hill from x 0 to 56 rising to about y 60, closed along the bottom edge.
        cairo_curve_to(cr, 8, 60, 40, 58, 56, 75);
        cairo_close_path(cr);
        ToonV(cr, Hex(0x9be060), Hex(0x5aa83a), 0.3);
        DrawFlower(cr, 40, 68, 7, Hex(0xff6a8a));
        DrawFlower(cr, 12, 70, 6, Hex(0xffffff));
        GroundShadow(cr, 27, 61.5, 9, 1.6, 0.35);
        // The hero's 100-unit box is scaled to 0.32 and its point (50, 50) placed at (27, 46), so
        // he stands on the hill over the shadow at y 61.5.
        cairo_save(cr);
        cairo_translate(cr, 27, 46);
        cairo_scale(cr, 0.32, 0.32);
        cairo_translate(cr, -50, -50);
        HeroPose p;
        p.mouth = Mouth::Grin;
        p.frontArm = 120;
        p.scarfStream = 0.7;
        DrawHero(cr, p);
        cairo_restore(cr);
        DrawGift(cr, 17, 63, 6, Hex(0xe23b3b), Hex(0xffd23f));
        ctx.out.jpg("gfx/menu/mainmenu.jpg", c, 90);
    }
}

void BuildDiscs(Context& ctx) {
    for (int phase = 0; phase < 2; ++phase) {
        Canvas c(128, 128);
        cairo_t* cr = c.cr();
        // A ring of eight balls, the bright one moving on by one between the two pictures.
        for (int i = 0; i < 8; ++i) {
            // phase adds half a step, 22.5°, to every ball's angle; the -π/2 puts ball 0 at the
            // top.
            const double a = 2 * kPi * (i + phase * 0.5) / 8 - kPi / 2;
            const double k = std::fmod(i + 8 - 0.0, 8) / 7.0;
            // k runs 0, 1/7, … 1 over the eight balls, so radius grows from 6 to 11 and the colour
            // moves from yellow to orange.
            const double r = 6 + 5 * k;
            // The ring radius is 34 units around the picture centre.
            const double x = 50 + 34 * std::cos(a), y = 50 + 34 * std::sin(a);
            Ellipse(cr, x, y, r, r);
            Toon(cr, Hex(0xffd23f).mix(Hex(0xff7a1f), k), 2);
            Gloss(cr, x - r * 0.3, y - r * 0.35, r * 0.35, r * 0.2, 0.8);
        }
        ctx.out.dds(std::string("gfx/menu/cd") + (phase ? "2" : "1") + ".dds", c);
    }
}

void BuildEndScreens(Context& ctx) {
    const Fonts& f = ctx.fonts;
    {  // Mission complete: a cheering hero with the gift under a sunburst; no words.
        Canvas c(512, 512);
        cairo_t* cr = c.cr();
        // Sixteen rays of radius 50 reach the picture edges from the centre.
        Sunburst(cr, 50, 50, 50, Hex(0xffe680, 0.85), 16);
        Glow(cr, 50, 50, 36, Hex(0xfff6c0, 0.9));
        // A golden star medal behind.
        Star(cr, 50, 40, 30, 14, 5);
        Toon(cr, Hex(0xffc928), 1.6);
        // A smaller star inside the medal, stroked faint white as an inner bevel.
        Star(cr, 50, 40, 22, 10, 5);
        SetColour(cr, {1, 1, 1, 0.3});
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, 50, 62);
        cairo_scale(cr, 0.45, 0.45);
        cairo_translate(cr, -50, -50);
        HeroPose p;
        p.eyes = EyeLook::Happy;
        p.mouth = Mouth::Open;
        p.frontArm = 95;
        p.backArm = 200;
        p.bodyDy = -4;
        p.frontFootLift = 3;
        p.scarfStream = 0.9;
        DrawHero(cr, p);
        cairo_restore(cr);
        DrawGift(cr, 26, 80, 16, Hex(0xe23b3b), Hex(0xffd23f));
        DrawGift(cr, 76, 82, 13, Hex(0x7d4bd6), Hex(0xffc93a));
        Confetti(cr, 100, 100, 70, 5);
        ctx.out.dds("gfx/menu/end_mission.dds", c);
    }
    for (const char* lang : {"pl", "en"}) {
        Canvas c(512, 512);
        cairo_t* cr = c.cr();
        Glow(cr, 50, 45, 46, Hex(0x6a5acd, 0.55));
        cairo_save(cr);
        cairo_translate(cr, 50, 38);
        cairo_scale(cr, 0.5, 0.5);
        cairo_translate(cr, -50, -50);
        HeroPose p;
        p.eyes = EyeLook::Dizzy;
        p.mouth = Mouth::Wobbly;
        p.starsPhase = 0.1;
        p.wobble = -8;
        p.frontArm = 40;
        p.backArm = -40;
        DrawHero(cr, p);
        cairo_restore(cr);
        const std::string s = std::string(lang) == "pl" ? "Koniec gry" : "Game over";
        // bounce 0.6 gives a gentler tilt of 2.4° and a smaller vertical wave than the title.
        Lettering(cr, f, f.bold(), s, 50, 76, 15, Hex(0xffe0e0), Hex(0xe0363a), 0.6);
        ctx.out.dds(std::string("gfx/menu/game_over_") + lang + ".dds", c);
    }
}

void BuildWorldMap(Context& ctx) {
    Canvas c(1024, 512);
    cairo_t* cr = c.cr();
    // Sea.
    cairo_rectangle(cr, 0, 0, 100, 50);
    ToonV(cr, Hex(0x5ab6e0), Hex(0x2f7fb8), 0);
    // One generator, seeded 404, serves the waves, trees, specks and pines in turn, so changing
    // one loop's count moves everything drawn after it.
    Rng rng(404);
    for (int i = 0; i < 40; ++i) {  // little waves
        const double x = rng.range(0, 100), y = rng.range(0, 50);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 0.6, y - 0.5, x + 1.2, y - 0.5, x + 1.8, y);
        SetColour(cr, {1, 1, 1, 0.45});
        cairo_set_line_width(cr, 0.25);
        cairo_stroke(cr);
    }
    // The island.
    auto island = [&](double grow) {
        // Wavy coastline: an ellipse with a few harmonics of wobble.
        cairo_new_path(cr);
        // 181 points, the last repeating the first, around centre (50, 25.5). Radii 43 and 19 are
        // scaled by k, which stays within 0.87 to 1.13, and grow adds the same amount to both.
        const int n = 180;
        for (int i = 0; i <= n; ++i) {
            const double t = 2 * kPi * i / n;
            const double k = 1 + 0.07 * std::sin(3 * t + 0.4) + 0.04 * std::sin(7 * t + 1.3) + 0.02 * std::sin(13 * t);
            const double x = 50 + (43 * k + grow) * std::cos(t), y = 25.5 + (19 * k + grow) * std::sin(t);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
    };
    // Drawn 1.2 units larger first, this becomes the sandy shore around the land.
    island(1.2);
    SetColour(cr, Hex(0xf3e2a8));
    cairo_fill(cr);
    island(0);
    cairo_save(cr);
    // The clip holds the land fill and every inland detail to the coastline until the restore
    // below.
    cairo_clip_preserve(cr);
    // Green on the left fades to white on the right between 0.5 and 0.62 of the width, putting
    // meadow west and snow east.
    cairo_pattern_t* land = cairo_pattern_create_linear(0, 0, 100, 0);
    AddStop(land, 0, Hex(0x8fd45a));
    AddStop(land, 0.5, Hex(0x9fcf6a));
    AddStop(land, 0.62, Hex(0xe8f0f8));
    AddStop(land, 1, Hex(0xffffff));
    cairo_set_source(cr, land);
    cairo_fill(cr);
    cairo_pattern_destroy(land);
    // Meadow with a lake (level 0 area).
    Ellipse(cr, 22, 31, 9, 5);
    ToonV(cr, Hex(0x7fd0f5), Hex(0x3a9ad9), 0.35);
    Gloss(cr, 19, 29.5, 3, 1, 0.5, 0);
    for (int i = 0; i < 9; ++i) DrawLeafyTree(cr, 12 + i * 4.2 + rng.range(-1, 1), 20 + rng.range(-4, 3), 6, Hex(0x4faa3a), 500 + i);
    for (int i = 0; i < 14; ++i) {
        const double x = rng.range(12, 45), y = rng.range(36, 42);
        Ellipse(cr, x, y, 0.35, 0.3);
        SetColour(cr, i % 2 ? Hex(0xffd23f) : Hex(0xffffff));
        cairo_fill(cr);
    }
    // Snowy hills (level 1 area).
    for (int i = 0; i < 4; ++i) {
        const double x = 62 + i * 8, y = 24 - (i % 2) * 4;
        cairo_move_to(cr, x - 9, y + 6);
        cairo_curve_to(cr, x - 5, y - 6, x + 5, y - 6, x + 9, y + 6);
        cairo_close_path(cr);
        // The hills fade to transparent at the base; the ink stroke after it traces only the arch,
        // not the base.
        ToonV(cr, Hex(0xffffff), Hex(0xe4ecf6, 0.0), 0);
        cairo_move_to(cr, x - 9, y + 6);
        cairo_curve_to(cr, x - 5, y - 6, x + 5, y - 6, x + 9, y + 6);
        SetColour(cr, Ink());
        cairo_set_line_width(cr, 0.3);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 6; ++i) DrawPine(cr, 60 + i * 5 + rng.range(-1, 1), 36 + rng.range(-2, 2), 6, true);
    cairo_restore(cr);
    // The coastline is stroked after the clip is lifted, so its outer half is not cut away.
    island(0);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, 0.45);
    cairo_stroke(cr);
    // Dotted path from level 0 to level 1.
    cairo_move_to(cr, 32.2, 29.3);
    cairo_curve_to(cr, 42, 36, 55, 34, 71.3, 20.5);
    // Dashes of 0.8 units on and 0.9 off.
    const double dash[] = {0.8, 0.9};
    cairo_set_dash(cr, dash, 2, 0);
    SetColour(cr, Hex(0x7a4a26));
    cairo_set_line_width(cr, 0.55);
    cairo_stroke(cr);
    // Clear the dashes so every later stroke is solid.
    cairo_set_dash(cr, nullptr, 0, 0);
    // Compass rose.
    Star(cr, 90, 42, 4, 1.2, 4);
    Toon(cr, Hex(0xfff2cc), 0.3);
    Text(cr, ctx.fonts, ctx.fonts.bold(), 2.2, "N", 90, 37.2, Align::Centre, Hex(0x7a4a26), Hex(0x7a4a26), Ink(), 0);
    // Parchment frame.
    cairo_rectangle(cr, 0.6, 0.6, 98.8, 48.8);
    SetColour(cr, Hex(0x7a4a26));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_rectangle(cr, 1.6, 1.6, 96.8, 46.8);
    SetColour(cr, Hex(0xf3e2a8));
    cairo_set_line_width(cr, 0.35);
    cairo_stroke(cr);
    ctx.out.dds("gfx/menu/world.dds", c);
}

void BuildCredits(Context& ctx) {
    const Fonts& f = ctx.fonts;
    struct Line {
        const char* pl;
        const char* en;
        bool heading;
    };
    // Each line has Polish and English text; headings get the yellow style and a larger starting
    // size.
    const Line lines[] = {
        {"Projekt i programowanie", "Design and programming", true},
        {"Zespół Velmora Games", "The Velmora Games team", false},
        {"Grafika", "Pictures", true},
        {"Rysowana w kodzie (cairo, czcionki DejaVu)", "Drawn in code (cairo, DejaVu fonts)", false},
        {"Muzyka i dźwięki", "Music and sounds", true},
        {"Syntezowane w kodzie", "Synthesised in code", false},
        {"Dziękujemy za grę!", "Thank you for playing!", true},
    };
    for (const char* lang : {"pl", "en"}) {
        Canvas c(1024, 512);
        cairo_t* cr = c.cr();
        const bool pl = std::string(lang) == "pl";
        // The text keeps to the band from a tenth to four fifths of the
        // height: above it the credits draw the game logo, below it the
        // studio logo on its black square.
        double y = 5;
        // y starts at 5 and advances 4.4 after a heading and 5.4 after other lines, with 1 more
        // before the last line: it reaches 35.4, so the last baseline is at most 39, within four
        // fifths of the 50-unit height.
        for (size_t i = 0; i < sizeof lines / sizeof lines[0]; ++i) {
            const Line& l = lines[i];
            const std::string s = pl ? l.pl : l.en;
            const bool last = i + 1 == sizeof lines / sizeof lines[0];
            if (last) y += 1;
            // Each line is checked against a width of 68 units.
            const double size = FitSize(cr, f, f.bold(), l.heading ? 3.6 : 3.0, s, 68);
            if (l.heading)
                Text(cr, f, f.bold(), size, s, 50, y + size, Align::Centre, Hex(0xffe45a), Hex(0xff9a1f), Ink(), 0.45);
            else
                Text(cr, f, f.bold(), size, s, 50, y + size, Align::Centre, {1, 1, 1, 1}, Hex(0xd6ecff), Ink(), 0.4);
            y += l.heading ? 4.4 : 5.4;
        }
        // The hero waving on the left, gifts and sparkles on the right.
        cairo_save(cr);
        // The hero is scaled to 0.17 and centred at (8.5, 30), at the left of the text band.
        cairo_translate(cr, 8.5, 30);
        cairo_scale(cr, 0.17, 0.17);
        cairo_translate(cr, -50, -50);
        HeroPose p;
        p.eyes = EyeLook::Happy;
        p.mouth = Mouth::Open;
        p.frontArm = 95;
        p.scarfStream = 0.8;
        DrawHero(cr, p);
        cairo_restore(cr);
        DrawGift(cr, 91, 36, 9, Hex(0xe23b3b), Hex(0xffd23f));
        DrawGift(cr, 86.5, 40, 6, Hex(0x7d4bd6), Hex(0xffc93a));
        // Three stars given as x, y and outer radius; the inner radius is 0.45 of it.
        for (auto [x, y, r] : {std::array<double, 3>{88, 24, 2.2}, {95, 28, 1.4}, {10, 14, 1.6}}) {
            Star(cr, x, y, r, r * 0.45, 5);
            FillStroke(cr, Hex(0xffe04a), Ink(), r * 0.2);
        }
        ctx.out.dds(std::string("gfx/menu/author_") + lang + ".dds", c);
    }
}

void BuildMarks(Context& ctx) {
    {  // Completed level: a green ring with a tick.
        Canvas c(128, 128);
        cairo_t* cr = c.cr();
        Ellipse(cr, 50, 50, 36, 36);
        Toon(cr, Hex(0x8fd45a), 4);
        Ellipse(cr, 50, 50, 26, 26);
        SetColour(cr, Hex(0xffffff, 0.5));
        cairo_fill(cr);
        cairo_move_to(cr, 36, 50);
        cairo_line_to(cr, 46, 60);
        cairo_line_to(cr, 65, 38);
        SetColour(cr, Ink());
        // The tick is drawn as a wide ink stroke under a narrower green one, leaving an ink border
        // 2.5 units wide on each side.
        cairo_set_line_width(cr, 11);
        cairo_stroke_preserve(cr);
        SetColour(cr, Hex(0x3cbf4a));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        ctx.out.dds("gfx/menu/level_mark_empty.dds", c);
    }
    {  // Current level: a red flag on a glowing golden spot.
        Canvas c(128, 128);
        cairo_t* cr = c.cr();
        Glow(cr, 50, 62, 44, Hex(0xfff3a0, 0.95));
        Ellipse(cr, 50, 80, 24, 9);
        Toon(cr, Hex(0xffc928), 3);
        // A pole from y 16 to 80; the flag, the gold knob and the spot on the ground are built
        // around it.
        cairo_rectangle(cr, 44, 16, 5, 64);
        Toon(cr, Hex(0x8a5a34), 2.5);
        cairo_move_to(cr, 49, 18);
        cairo_curve_to(cr, 62, 12, 70, 26, 84, 20);
        cairo_line_to(cr, 80, 44);
        cairo_curve_to(cr, 68, 50, 60, 36, 49, 44);
        cairo_close_path(cr);
        Toon(cr, Hex(0xe2333a), 3);
        Ellipse(cr, 46.5, 15, 5, 5);
        Toon(cr, Hex(0xffd23f), 2.5);
        ctx.out.dds("gfx/menu/level_mark_current.dds", c);
    }
    {  // Level still to come: a golden star in a ring.
        Canvas c(128, 128);
        cairo_t* cr = c.cr();
        Ellipse(cr, 50, 50, 36, 36);
        Toon(cr, Hex(0x3a9ad9), 4);
        Star(cr, 50, 52, 26, 11, 5);
        Toon(cr, Hex(0xffd23f), 3);
        Gloss(cr, 36, 32, 10, 5, 0.5, -30);
        ctx.out.dds("gfx/menu/level_mark_full.dds", c);
    }
}

void BuildSky(Context& ctx) {
    {
        Canvas c(256, 256);
        cairo_t* cr = c.cr();
        // A halo glow of radius 50 spans the whole picture behind the sun disc.
        Glow(cr, 50, 50, 50, Hex(0xfff2b0, 0.85));
        Ellipse(cr, 50, 50, 20, 20);
        // The gradient's bright point is offset to (45, 44), so the hot spot sits up and to the
        // left.
        cairo_pattern_t* p = cairo_pattern_create_radial(45, 44, 0, 50, 50, 21);
        AddStop(p, 0, Hex(0xffffff));
        AddStop(p, 0.5, Hex(0xfff6a0));
        AddStop(p, 1, Hex(0xffd23f));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        ctx.out.dds("gfx/sun.dds", c);
    }
    {  // A band of soft clouds, seamless left to right. The game stretches one
       // tile of this picture over a band about 33 units wide and 19 high, so
       // the clouds are drawn flattened to look round on screen, and they keep
       // to the upper part of the band: the sky and far hills show below them.
        Canvas c(1024, 256);
        cairo_t* cr = c.cr();
        Rng rng(77);
        // Three clouds about 33 units apart, each also drawn at ±100 units so the band wraps
        // seamlessly from left to right.
        for (int i = 0; i < 3; ++i) {
            const double x = 17 + i * 33 + rng.range(-4, 4), y = rng.range(25, 29);
            const double w = rng.range(15, 21), h = rng.range(8, 10);
            for (double shift : {-100.0, 0.0, 100.0}) {
                cairo_save(cr);
                // Inside save/restore, the y scale of 0.5 halves each cloud's height and maps y 25
                // to 29 onto 12.5 to 14.5 of this 25-unit-high canvas.
                cairo_scale(cr, 1, 0.5);
                DrawCloud(cr, x + shift, y, w, h, 0.85, 700 + i);
                cairo_restore(cr);
            }
        }
        ctx.out.dds("gfx/clouds.dds", c);
    }
    {  // Pointer: the tip sits on the centre of the picture (it is drawn centred on the mouse).
        Canvas c(64, 64);
        cairo_t* cr = c.cr();
        // The tip starts exactly at (50, 50), the picture centre.
        cairo_move_to(cr, 50, 50);
        cairo_line_to(cr, 50, 92);
        cairo_line_to(cr, 60, 82);
        cairo_line_to(cr, 68, 97);
        cairo_line_to(cr, 76, 93);
        cairo_line_to(cr, 68, 78);
        cairo_line_to(cr, 82, 78);
        cairo_close_path(cr);
        ToonV(cr, Hex(0xfff6c8), Hex(0xffb03a), 4);
        ctx.out.dds("gfx/cursor_arrow.dds", c);
    }
}

}  // namespace

void DrawGameTitle(cairo_t* cr, const Fonts& f, double cx, double cy, double size) {
    // Keep the whole word (with its rim) inside 90% of the unit width around cx.
    size = std::min(size, FitSize(cr, f, f.bold(), size, "Tamblewick", 84));
    Lettering(cr, f, f.bold(), "Tamblewick", cx, cy, size, Hex(0xffe45a), Hex(0xff8a1f), 1.0);
}

void BuildMenus(Context& ctx) {
    // Each part writes its own files on its own canvases, so this order only decides which file is
    // written when.
    BuildLogos(ctx);
    BuildButtons(ctx);
    BuildBackgrounds(ctx);
    BuildDiscs(ctx);
    BuildEndScreens(ctx);
    BuildWorldMap(ctx);
    BuildCredits(ctx);
    BuildMarks(ctx);
    BuildSky(ctx);
}

}  // namespace gfx
