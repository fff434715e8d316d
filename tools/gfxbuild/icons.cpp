// The application icon: Grumlet waving on a rounded sky-and-meadow tile, in
// the sizes of the hicolor theme. Each size is drawn from the shapes, not
// scaled from a larger picture, so the outlines stay crisp.
#include "builders.h"

#include <string>

namespace gfx {

void DrawIcon(cairo_t* cr) {
    // A 100 x 100 unit tile with a small transparent margin, as icon themes
    // expect.
    cairo_save(cr);
    RoundRect(cr, 4, 4, 92, 92, 20);
    cairo_clip_preserve(cr);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 4, 0, 96);
    AddStop(sky, 0, Hex(0x6fc3f2));
    AddStop(sky, 0.62, Hex(0xcdeefc));
    AddStop(sky, 0.63, Hex(0x7ccf5a));
    AddStop(sky, 1, Hex(0x3f9a36));
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    // A low hill behind the hero.
    Ellipse(cr, 50, 104, 70, 36);
    ToonV(cr, Hex(0x93dd6a), Hex(0x4aa83c), 0);
    GroundShadow(cr, 52, 88.5, 24, 4, 0.3);

    HeroPose pose;
    pose.mouth = Mouth::Grin;
    pose.frontArm = 95;    // the paw held out in greeting
    pose.backArm = 200;
    pose.scarfStream = 0.8;
    pose.scarfPhase = 0.3;
    cairo_save(cr);
    // The hero's 100-unit box with the feet on the meadow and room above the ears.
    cairo_translate(cr, 52, 89);
    cairo_scale(cr, 0.84, 0.84);
    cairo_translate(cr, -50, -99);
    DrawHero(cr, pose);
    cairo_restore(cr);
    cairo_restore(cr);

    RoundRect(cr, 4, 4, 92, 92, 20);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
}

void BuildIcons(Context& ctx) {
    for (int size : {48, 64, 128, 256}) {
        Canvas c(size, size);
        DrawIcon(c.cr());
        const std::string n = std::to_string(size);
        ctx.out.png("icons/hicolor/" + n + "x" + n + "/apps/" + TAMBLEWICK_APP_ID + ".png", c);
    }
}

}  // namespace gfx
