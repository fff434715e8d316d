// Tutorial banners, story pictures and the launcher artwork.
#include "builders.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace gfx {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Splits text into lines no wider than maxWidth at the given size.
std::vector<std::string> Wrap(cairo_t* cr, const Fonts& f, cairo_font_face_t* face, double size,
                              const std::string& text, double maxWidth) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    // Greedy wrap: each word joins the current line until the joined candidate is wider than
    // maxWidth, then the line is flushed and the word starts the next one. Empty or all-blank text
    // gives no lines.
    while (words >> word) {
        const std::string candidate = line.empty() ? word : line + " " + word;
        // The !line.empty() guard means the first word of a line is always accepted, so one word
        // wider than maxWidth still becomes a line of its own.
        if (!line.empty() && TextWidth(cr, f, face, size, candidate) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    // Flushes the last partial line; it is skipped for empty text, so no blank line is ever
    // returned.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Centred block of wrapped lines inside a box; shrinks the size until it fits.
void TextBlock(cairo_t* cr, const Fonts& f, const std::string& text, double cx, double cy, double maxW, double maxH,
               double size, const Rgb& top, const Rgb& bottom, const Rgb& line, double outline, Align align = Align::Centre,
               double leftX = 0) {
    std::vector<std::string> lines;
    // Text is re-wrapped at each size, because a smaller font fits more words per line. Each pass
    // multiplies size by 0.94 until the line count times 1.25 * size fits maxH and no line is
    // wider than maxW. The size < 1 test ends the loop for text that can never fit.
    for (;;) {
        lines = Wrap(cr, f, f.bold(), size, text, maxW);
        double widest = 0;
        for (const auto& l : lines) widest = std::max(widest, TextWidth(cr, f, f.bold(), size, l));
        // Example: three lines at size 5.2 need 3 * 6.5 = 19.5 > 18, so size becomes 4.888. If
        // that still wraps to three lines it needs 18.33, so size becomes 4.595, which needs 17.23
        // and fits.
        if ((lines.size() * size * 1.25 <= maxH && widest <= maxW) || size < 1) break;
        size *= 0.94;
    }
    const double lineH = size * 1.25;
    // Starts half the block height above cy, then adds 0.9 * size to reach the first baseline. Two
    // lines at size 4 give lineH 5 and y = cy - 5 + 3.6 = cy - 1.4.
    double y = cy - lineH * lines.size() / 2 + size * 0.9;
    for (const auto& l : lines) {
        // With Align::Left each line starts at leftX, and cx is ignored. The outline is multiplied
        // by size so it keeps its proportion when the size shrinks.
        Text(cr, f, f.bold(), size, l, align == Align::Left ? leftX : cx, y, align, top, bottom, line,
             outline * size);
        y += lineH;
    }
}

// Draws a key cap: a grey slab shifted down by a tenth of h, then the face on top at 92% of h, so
// a strip of the slab shows below it as the key's side.
void Key(cairo_t* cr, const Fonts& f, double x, double y, double w, double h, const std::string& label) {
    RoundRect(cr, x, y + h * 0.1, w, h, h * 0.2);
    SetColour(cr, Hex(0x8a8f9a));
    cairo_fill(cr);
    RoundRect(cr, x, y, w, h * 0.92, h * 0.2);
    ToonV(cr, Hex(0xffffff), Hex(0xd9dde4), h * 0.06);
    // Uses the smaller of half the key height and FitSize's result for 80% of the key width. The
    // tutorial icons pass empty labels for the arrow keys.
    const double size = std::min(h * 0.5, FitSize(cr, f, f.bold(), h * 0.5, label, w * 0.8));
    Text(cr, f, f.bold(), size, label, x + w / 2, y + h * 0.46 + size * 0.36, Align::Centre, Hex(0x3a3a48),
         Hex(0x3a3a48), Ink(), 0);
}

// The outline is defined pointing along +x, from x -5 to 6 and y -5 to 5. Scaling by size / 10
// makes size roughly its length. Because cairo's y axis points down, angle 0 points right, 90
// down, 180 left and -90 up.
void Arrow(cairo_t* cr, double cx, double cy, double size, double angleDeg, const Rgb& c) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angleDeg * kPi / 180);
    cairo_scale(cr, size / 10, size / 10);
    cairo_move_to(cr, -5, -2);
    cairo_line_to(cr, 1, -2);
    cairo_line_to(cr, 1, -5);
    cairo_line_to(cr, 6, 0);
    cairo_line_to(cr, 1, 5);
    cairo_line_to(cr, 1, 2);
    cairo_line_to(cr, -5, 2);
    cairo_close_path(cr);
    // Called inside the saved transform, so any stroke Toon draws uses the scaled arrow units.
    Toon(cr, c, 0.8);
    cairo_restore(cr);
}

// Puts the local point (50, 50) at (cx, cy) and scales around it, so DrawHero's figure is centred
// on the given point. EnemyAt below does the same for enemies.
void Hero(cairo_t* cr, double cx, double cy, double scale, const HeroPose& p) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -50, -50);
    DrawHero(cr, p);
    cairo_restore(cr);
}

void EnemyAt(cairo_t* cr, Species s, int frame, double cx, double cy, double scale) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -50, -50);
    DrawEnemy(cr, s, frame);
    cairo_restore(cr);
}

// The icon of each banner, drawn in the square (0, 0)-(24, 24) units.
void TutorialIcon(cairo_t* cr, const Fonts& f, const std::string& tex) {
    // Each branch matches one kTutorials name; any other name draws nothing, leaving the bubble
    // empty.
    if (tex == "tut_run") {
        Key(cr, f, 1, 11, 10.5, 10, "");
        Key(cr, f, 13, 11, 10.5, 10, "");
        Arrow(cr, 6.2, 15.6, 6, 180, Hex(0x3a9ad9));
        Arrow(cr, 18.2, 15.6, 6, 0, Hex(0x3a9ad9));
        Hero(cr, 12, 5.5, 0.1, HeroWalkPose(2));
    } else if (tex == "tut_jump") {
        Key(cr, f, 7, 13, 10.5, 10, "");
        Arrow(cr, 12.2, 17.6, 6, -90, Hex(0x3cbf4a));
        // Pose fields that are not set keep HeroPose's defaults.
        HeroPose p;
        p.frontFootLift = 7;
        p.backFootLift = 9;
        p.frontArm = 110;
        p.backArm = 160;
        p.eyes = EyeLook::Wide;
        p.mouth = Mouth::Open;
        p.scarfStream = 0.9;
        Hero(cr, 12, 5.5, 0.11, p);
    } else if (tex == "tut_shoot") {
        Key(cr, f, 0.5, 14, 15, 9, "Space");
        HeroPose p;
        p.frontArm = 85;
        p.thrownBall = true;
        p.mouth = Mouth::Shout;
        p.lean = 8;
        Hero(cr, 8, 6.5, 0.12, p);
        DrawBall(cr, 21, 9, 2);
    } else if (tex == "tut_stomp") {
        // The enemy sits low, the hero is placed above its head, and a red arrow at 90 degrees
        // points down to show the stomp.
        EnemyAt(cr, Species::Greenbug, 11, 12, 17, 0.14);
        HeroPose p;
        p.frontFootLift = 2;
        p.backFootLift = 4;
        p.frontArm = 120;
        p.backArm = 200;
        p.mouth = Mouth::Grin;
        p.eyes = EyeLook::Determined;
        Hero(cr, 12, 4.5, 0.1, p);
        Arrow(cr, 21.5, 6, 4, 90, Hex(0xe0363a));
    } else if (tex == "tut_keys") {
        DrawKey(cr, Hex(0xe0363a), 7, 12, 12, -35);
        Arrow(cr, 12.5, 12, 3.6, 0, Hex(0x3cbf4a));
        // The door is drawn at 0.1 scale from local x 2..78 and y -8..180, so it takes about 7.6
        // by 18.8 units right of the arrow.
        cairo_save(cr);
        cairo_translate(cr, 15, 3);
        cairo_scale(cr, 0.1, 0.1);
        // A small red door.
        cairo_move_to(cr, 2, 180);
        cairo_line_to(cr, 2, 30);
        // An arc from pi to 2 pi runs through the top point (40, -8), giving the door a round head
        // between x 2 and 78.
        cairo_arc(cr, 40, 30, 38, kPi, 2 * kPi);
        cairo_line_to(cr, 78, 180);
        cairo_close_path(cr);
        Toon(cr, Hex(0xd8343c), 4);
        // The inner panel is the same shape inset by 12 units at the sides; a rounded handle
        // follows.
        cairo_move_to(cr, 14, 180);
        cairo_line_to(cr, 14, 34);
        cairo_arc(cr, 40, 34, 26, kPi, 2 * kPi);
        cairo_line_to(cr, 66, 180);
        cairo_close_path(cr);
        Toon(cr, Hex(0xb27a44), 3);
        RoundRect(cr, 32, 90, 16, 22, 4);
        Toon(cr, Hex(0xe24a4a), 3);
        cairo_restore(cr);
    } else if (tex == "tut_gifts") {
        DrawGift(cr, 12, 14, 20, Hex(0xe23b3b), Hex(0xffd23f));
        DrawGift(cr, 4.5, 20, 8, Hex(0x7d4bd6), Hex(0xffc93a));
        DrawGift(cr, 20, 20, 8, Hex(0x3a9ad9), Hex(0xffffff));
    } else if (tex == "tut_lift") {
        // Lift platform with arrows up and down.
        RoundRect(cr, 2, 15, 20, 4, 1);
        Toon(cr, Hex(0xd09a5a), 0.6);
        cairo_rectangle(cr, 3, 19, 18, 2.5);
        Toon(cr, Hex(0x6f7682), 0.6);
        HeroPose p;
        p.mouth = Mouth::Grin;
        Hero(cr, 11, 9.6, 0.11, p);
        Arrow(cr, 21.5, 6, 4, -90, Hex(0x3cbf4a));
        Arrow(cr, 2.5, 6, 4, -90, Hex(0x3cbf4a));
    }
}

// tex is both the name TutorialIcon matches and the stem of the output file. pl and en hold the
// banner text in each language.
struct Tutorial {
    const char* tex;
    const char* pl;
    const char* en;
};

// Each entry needs a matching branch in TutorialIcon, or its bubble stays empty.
const Tutorial kTutorials[] = {
    {"tut_run", "Strzałki w lewo i w prawo prowadzą Grumleta", "Walk left and right with the arrow keys"},
    {"tut_jump", "Skacz strzałką w górę", "Press the Up arrow to jump"},
    {"tut_shoot", "Spacją rzucasz kulkami", "Press Space to throw a ball"},
    {"tut_stomp", "Wskocz wrogowi na głowę, by go pokonać", "Jump on an enemy's head to beat it"},
    {"tut_keys", "Klucz otwiera drzwi w swoim kolorze", "A key opens the door of its own colour"},
    {"tut_gifts", "Zbierz wszystkie prezenty, by ukończyć poziom", "Collect every gift to finish the level"},
    {"tut_lift", "Wskocz na windę, a zawiezie cię wyżej", "Hop on the lift to ride it up"},
};

}  // namespace

// Renders one 768 x 192 banner per tutorial and language, 14 files in all. Drawing happens in 100
// x 25 units.
void BuildTutorials(Context& ctx) {
    const Fonts& f = ctx.fonts;
    for (const Tutorial& t : kTutorials) {
        for (const char* lang : {"pl", "en"}) {
            Canvas c(768, 192);
            cairo_t* cr = c.cr();
            // Panel: 100 x 25 units.
            RoundRect(cr, 1.2, 1.8, 97.6, 22.4, 5);
            SetColour(cr, {0, 0, 0, 0.3});
            cairo_fill(cr);
            RoundRect(cr, 1, 1, 97.6, 22, 5);
            ToonV(cr, Hex(0xfff8e4), Hex(0xf3dca8), 0.6);
            RoundRect(cr, 2.2, 2.2, 95.2, 19.6, 4);
            SetColour(cr, Hex(0xd9a85a, 0.8));
            cairo_set_line_width(cr, 0.3);
            const double dash[] = {0.9, 0.6};
            // The dash is cleared right after the stroke because cairo keeps it in the context;
            // otherwise later strokes in the icon and text would be dashed too.
            cairo_set_dash(cr, dash, 2, 0);
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0);
            // Icon bubble.
            Ellipse(cr, 13.5, 12, 10.5, 10.5);
            ToonV(cr, Hex(0xcfeaff), Hex(0x8cc8f0), 0.5);
            cairo_save(cr);
            // Maps the icon's 24-unit square onto a 20.4-unit square centred on the bubble at
            // (13.5, 12). This leaves 0.3 units of margin inside the 10.5 radius.
            cairo_translate(cr, 13.5 - 10.2, 12 - 10.2);
            cairo_scale(cr, 20.4 / 24, 20.4 / 24);
            TutorialIcon(cr, f, t.tex);
            cairo_restore(cr);
            const std::string text = std::string(lang) == "pl" ? t.pl : t.en;
            // The text box is 68 wide and centred at 61.5, so it spans x 27.5..95.5: right of the
            // bubble, which ends at 24, and inside the panel. It starts at size 5.2 and shrinks in
            // TextBlock if needed.
            TextBlock(cr, f, text, 61.5, 12, 68, 18, 5.2, Hex(0x5a3418), Hex(0x3a2010), Ink(), 0);
            // Produces paths such as gfx/tut/tut_run_pl.dds.
            ctx.out.dds(std::string("gfx/tut/") + t.tex + "_" + lang + ".dds", c);
        }
    }
}

namespace {

// The panel spans x 5.5..93.5 and y 56..71. The shadow sits 0.5 right and 1 down. The text box is
// centred at (49.5, 63.5), the middle of the panel, and is 80 by 12 so it keeps inside the panel's
// edges.
void Caption(cairo_t* cr, const Fonts& f, const std::string& text) {
    // Scroll-like caption panel at the bottom of a 100 x 75 picture.
    RoundRect(cr, 6, 57, 88, 15, 3.5);
    SetColour(cr, {0, 0, 0, 0.3});
    cairo_fill(cr);
    RoundRect(cr, 5.5, 56, 88, 15, 3.5);
    ToonV(cr, Hex(0xfff8e4), Hex(0xf0d49a), 0.5);
    TextBlock(cr, f, text, 49.5, 63.5, 80, 12, 4.2, Hex(0x5a3418), Hex(0x3a2010), Ink(), 0);
}

// Rotates about (x, y) by angle degrees and draws the gift at the new origin, so the gift spins in
// place.
void FlyingGift(cairo_t* cr, double x, double y, double size, double angle, const Rgb& box, const Rgb& ribbon) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle * kPi / 180);
    DrawGift(cr, 0, 0, size, box, ribbon);
    cairo_restore(cr);
}

// Draws a gentle S-curve of length len, then a small hook curling back up at its right end,
// stroked in translucent white.
void WindLines(cairo_t* cr, double x, double y, double len) {
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + len * 0.4, y - 1.5, x + len * 0.7, y + 1.5, x + len, y);
    cairo_curve_to(cr, x + len * 1.1, y - 1, x + len * 1.05, y - 3, x + len * 0.95, y - 2.6);
    SetColour(cr, {1, 1, 1, 0.8});
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
}

}  // namespace

// Draws three 1024 x 768 story pictures per language in 100 x 75 units. Each one gets its scene,
// then the caption on top, and is saved as a JPEG.
void BuildSplash(Context& ctx) {
    const Fonts& f = ctx.fonts;
    struct Story {
        const char* name;
        const char* pl;
        const char* en;
    };
    const Story stories[] = {
        {"intro2", "Pewnego wietrznego dnia wiatr porwał wszystkie prezenty Grumleta i rozrzucił je po całej krainie...",
         "One windy day the wind snatched all of Grumlet's gifts and scattered them across the land..."},
        {"intro3", "Pomóż mu je odnaleźć! Przejdź przez słoneczną łąkę i mroźne wzgórza.",
         "Help him find them! Cross the sunny meadow and the frosty hills."},
        {"end", "Hurra! Wszystkie prezenty odnalezione. Dziękujemy za wspólną przygodę!",
         "Hooray! Every gift is back home. Thank you for playing!"},
    };
    for (const Story& s : stories) {
        for (const char* lang : {"pl", "en"}) {
            Canvas c(1024, 768);
            cairo_t* cr = c.cr();
            const std::string name = s.name;
            // Scenes are chosen by name; any story not named intro2 or intro3 gets the ending
            // scene.
            if (name == "intro2") {
                DrawMeadowScene(cr, 100, 75, 36, 1200);
                // Six wind strokes placed 14 apart from x 8 to 78, on rows at y 10, 17 and 24 that
                // repeat with i % 3.
                for (int i = 0; i < 6; ++i) WindLines(cr, 8 + i * 14, 10 + (i % 3) * 7, 10);
                FlyingGift(cr, 62, 14, 9, 20, Hex(0xe23b3b), Hex(0xffd23f));
                FlyingGift(cr, 80, 24, 7, -25, Hex(0x7d4bd6), Hex(0xffc93a));
                FlyingGift(cr, 90, 9, 6, 35, Hex(0x3a9ad9), Hex(0xffffff));
                FlyingGift(cr, 46, 26, 5, -10, Hex(0x3cbf4a), Hex(0xffd23f));
                // The hero is centred at y 38.5 at scale 0.3, so it reaches about 15 units down to
                // 53.5, where the shadow lies. Scale 0.33 at y 37 below ends at 53.5 as well.
                GroundShadow(cr, 30, 53.5, 9, 1.5);
                HeroPose p;
                p.eyes = EyeLook::Wide;
                p.mouth = Mouth::Open;
                p.frontArm = 100;
                p.backArm = 150;
                p.scarfStream = 1.0;
                p.lean = 6;
                Hero(cr, 30, 38.5, 0.3, p);
            } else if (name == "intro3") {
                DrawMeadowScene(cr, 100, 75, 36, 1300);
                // Snowy hills far on the right.
                cairo_move_to(cr, 60, 38);
                cairo_curve_to(cr, 70, 22, 84, 22, 100, 30);
                cairo_line_to(cr, 100, 40);
                cairo_close_path(cr);
                ToonV(cr, Hex(0xffffff), Hex(0xcfdff0), 0.3);
                for (int i = 0; i < 4; ++i) DrawPine(cr, 72 + i * 7, 34 + (i % 2), 7, true);
                // The signpost uses 100-unit local coordinates at 0.28 scale, so it covers about
                // 28 units from (58, 26).
                cairo_save(cr);
                cairo_translate(cr, 58, 26);
                cairo_scale(cr, 0.28, 0.28);
                // Signpost (a 100 x 100 object) pointing toward the hills.
                cairo_rectangle(cr, 44, 30, 10, 70);
                Toon(cr, Hex(0x8a5a34), 1.6);
                cairo_move_to(cr, 14, 22);
                cairo_line_to(cr, 74, 22);
                cairo_line_to(cr, 92, 36);
                cairo_line_to(cr, 74, 50);
                cairo_line_to(cr, 14, 50);
                cairo_close_path(cr);
                Toon(cr, Hex(0xd49a5a), 2);
                cairo_restore(cr);
                GroundShadow(cr, 36, 53.5, 10, 1.6);
                HeroPose p;
                p.eyes = EyeLook::Determined;
                p.mouth = Mouth::Grin;
                p.frontArm = 95;
                p.scarfStream = 0.8;
                p.lean = 5;
                Hero(cr, 36, 37, 0.33, p);
                DrawGift(cr, 14, 50, 7, Hex(0xe23b3b), Hex(0xffd23f));
            } else {
                DrawMeadowScene(cr, 100, 75, 36, 1400);
                Glow(cr, 50, 40, 40, Hex(0xfff6c0, 0.5));
                // A pile of gifts.
                DrawGift(cr, 62, 50, 14, Hex(0x7d4bd6), Hex(0xffc93a));
                DrawGift(cr, 74, 51, 12, Hex(0x3a9ad9), Hex(0xffffff));
                DrawGift(cr, 68, 39, 11, Hex(0xe23b3b), Hex(0xffd23f));
                DrawGift(cr, 82, 50, 9, Hex(0x3cbf4a), Hex(0xffd23f));
                GroundShadow(cr, 36, 53.5, 10, 1.6);
                HeroPose p;
                p.eyes = EyeLook::Happy;
                p.mouth = Mouth::Open;
                p.frontArm = 95;
                p.backArm = 200;
                p.bodyDy = -3;
                p.scarfStream = 0.9;
                Hero(cr, 36, 37, 0.33, p);
                // Friendly critters joined the party.
                EnemyAt(cr, Species::Squirrel, 0, 14, 47, 0.14);
                cairo_save(cr);
                // Mirrors horizontally about x 92, so the beaver drawn at local x 0 lands at x 92
                // facing the other way.
                cairo_translate(cr, 92, 0);
                cairo_scale(cr, -1, 1);
                EnemyAt(cr, Species::Beaver, 0, 0, 48, 0.13);
                cairo_restore(cr);
                Confetti(cr, 100, 50, 90, 9);
            }
            // The caption is drawn last so it covers the bottom of the scene.
            Caption(cr, f, std::string(lang) == "pl" ? s.pl : s.en);
            // Produces paths such as gfx/splash/intro2_en.jpg; 90 is passed on to the JPEG writer.
            ctx.out.jpg(std::string("gfx/splash/") + s.name + "_" + lang + ".jpg", c, 90);
        }
    }
}

// Draws the launcher window image. Every pixel outside the rounded frame is turned into pure lime,
// and lime is never left inside the picture.
void BuildLauncher(Context& ctx) {
    const Fonts& f = ctx.fonts;
    Canvas c(480, 297);
    cairo_t* cr = c.cr();
    // 100 x 61.875 units; the window's controls cover y 28.75..60.2 (138..289 px).
    const double h = c.unitsH();
    cairo_save(cr);
    // Clips to the rounded frame so the scene and panel stay inside it. clip_preserve keeps the
    // path for the clip, and new_path clears it so the scene starts on an empty path. The restore
    // at the end removes the clip again.
    RoundRect(cr, 0.6, 0.6, 98.8, h - 1.2, 5);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    DrawMeadowScene(cr, 100, h, 18, 1500);
    // Calm light panel behind the controls.
    RoundRect(cr, 2, 27.5, 96, h - 29.2, 3);
    SetColour(cr, Hex(0xf4f1e8, 0.94));
    cairo_fill(cr);
    cairo_restore(cr);
    // Hero and title in the top half.
    Hero(cr, 12, 13.5, 0.24, [] {
        HeroPose p;
        p.mouth = Mouth::Grin;
        p.frontArm = 95;
        p.backArm = 200;
        p.scarfStream = 0.8;
        return p;
    }());
    // The 0.72 scale also applies to DrawGameTitle's position arguments, so its y of 13 lands at
    // about 9.4 units.
    cairo_save(cr);
    cairo_translate(cr, 58, 0);
    cairo_scale(cr, 0.72, 0.72);
    DrawGameTitle(cr, f, 0, 13, 14);
    cairo_restore(cr);
    Text(cr, f, f.bold(), 3, "Velmora Games", 58, 21.5, Align::Centre, {1, 1, 1, 1}, Hex(0xe6f4ff), Ink(), 0.35);
    // The frame is stroked after the clip is gone, so the outer half of its 0.9 width is not cut
    // off.
    RoundRect(cr, 0.6, 0.6, 98.8, h - 1.2, 5);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    // Everything outside the shape becomes pure lime, with no blended edge.
    std::vector<uint8_t> px = c.rgba();
    for (size_t i = 0; i < px.size(); i += 4) {
        if (px[i + 3] < 128) {
            px[i] = 0;
            px[i + 1] = 255;
            px[i + 2] = 0;
        } else if (px[i] == 0 && px[i + 1] == 255 && px[i + 2] == 0) {
            px[i + 1] = 254;  // never lime inside the picture
        }
        px[i + 3] = 255;
    }
    c.setRgba(px);
    ctx.out.png("launcher.png", c);
}

}  // namespace gfx
