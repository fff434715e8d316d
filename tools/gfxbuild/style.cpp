/*
 * Shared cartoon drawing helpers: colour arithmetic, path builders, painters that fill and usually
 * stroke the current path with gradients, composite eyes and stars, and FreeType-backed text.
 * Ellipse, RoundRect, Blob and Star only add a sub-path. A painter such as Toon, ToonV or
 * FillStroke then consumes that path, so callers pair one path call with one painter call. Fonts
 * owns a FreeType library and three faces for its whole lifetime. Text, TextWidth and FitSize each
 * reselect a face through Fonts::use before measuring, so measuring and drawing share the same
 * settings.
 */
#include "style.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <stdexcept>
#include <vector>

namespace gfx {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
}  // namespace

Rgb Rgb::mix(const Rgb& o, double t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}
// The white or black target keeps this colour's alpha, so lighter and darker never change opacity.
Rgb Rgb::lighter(double t) const { return mix({1, 1, 1, a}, t); }
Rgb Rgb::darker(double t) const { return mix({0, 0, 0, a}, t); }

Rgb Hex(uint32_t rgb, double a) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}

void SetColour(cairo_t* cr, const Rgb& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }
void AddStop(cairo_pattern_t* p, double offset, const Rgb& c) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, c.a);
}

// Draws a unit circle under translate, rotate and scale, which makes it an ellipse with radii rx,
// ry turned by angleDeg. The restore resets the matrix but keeps the path, which cairo stores in
// device space.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, double angleDeg) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angleDeg * kPi / 180);
    cairo_scale(cr, rx, ry);
    // A new sub-path keeps the arc from being joined by a line to an earlier current point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Clamps the corner radius to half the shorter side so opposite corners never overlap; w 10, h
    // 4, r 5 gives r 2.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    // Corners run clockwise from top-right in y-down space, and cairo joins each arc's end to the
    // next arc's start with a straight edge.
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void Blob(cairo_t* cr, double cx, double cy, double rx, double ry, int bumps, double bumpDepth, double phase) {
    // Scalloped outline: arcs bulging outward between points on the ellipse.
    const int n = std::max(3, bumps);
    // The anchors are n points evenly spaced by angle from phase on the ellipse, where n is bumps
    // but at least 3.
    std::vector<double> px(n), py(n);
    for (int i = 0; i < n; ++i) {
        const double t = phase + 2 * kPi * i / n;
        px[i] = cx + rx * std::cos(t);
        py[i] = cy + ry * std::sin(t);
    }
    cairo_new_sub_path(cr);
    cairo_move_to(cr, px[0], py[0]);
    for (int i = 0; i < n; ++i) {
        // j wraps to 0 on the last segment, so the final scallop returns to the first anchor.
        const int j = (i + 1) % n;
        const double tm = phase + 2 * kPi * (i + 0.5) / n;
        // The bulge point lies on the ellipse scaled by k along the mid-angle. bumpDepth 0.1 gives
        // k 1.22, 22% further out than the anchors.
        const double k = 1 + bumpDepth * 2.2;
        const double mx = cx + rx * k * std::cos(tm), my = cy + ry * k * std::sin(tm);
        // Quadratic through the bulge point, as a cubic.
        const double c1x = px[i] + (mx - px[i]) * 2 / 3, c1y = py[i] + (my - py[i]) * 2 / 3;
        // The 2/3 rule raises a quadratic with control point (mx, my) to a cubic. The curve peaks
        // halfway from the chord midpoint to that point, not at it.
        const double c2x = px[j] + (mx - px[j]) * 2 / 3, c2y = py[j] + (my - py[j]) * 2 / 3;
        cairo_curve_to(cr, c1x, c1y, c2x, c2y, px[j], py[j]);
    }
    cairo_close_path(cr);
}

void Star(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points, double angleDeg) {
    cairo_new_sub_path(cr);
    // Alternates outer and inner vertices, 2*points in all, pi/points apart. At -90 degrees the
    // first outer point is straight up in y-down space.
    for (int i = 0; i < points * 2; ++i) {
        const double a = angleDeg * kPi / 180 + kPi * i / points;
        const double r = (i % 2 == 0) ? rOuter : rInner;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Sizes the gradient from the current path's fill extents, so a path must already be built.
void Toon(cairo_t* cr, const Rgb& base, double lw) {
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    const double w = x1 - x0, h = y1 - y0;
    const double r = std::max(w, h);
    // The gradient starts as a point at 35%/28% of the box and opens to a circle at 40%/35% with
    // 0.85 of the longer side as radius. A 100 by 60 box gives radius 85.
    cairo_pattern_t* p = cairo_pattern_create_radial(x0 + w * 0.35, y0 + h * 0.28, 0, x0 + w * 0.4, y0 + h * 0.35, r * 0.85);
    AddStop(p, 0, base.lighter(0.35));
    AddStop(p, 0.45, base);
    AddStop(p, 1, base.darker(0.3));
    cairo_set_source(cr, p);
    // fill_preserve keeps the path for the stroke. The pattern can be destroyed right away because
    // cairo_set_source holds its own reference.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    if (lw > 0) {
        // The ink takes base's alpha, so a faded shape fades its outline too.
        SetColour(cr, Ink().alpha(base.a));
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    } else {
        // With no outline, the preserved path is cleared here so it cannot join the next shape.
        cairo_new_path(cr);
    }
}

void ToonV(cairo_t* cr, const Rgb& top, const Rgb& bottom, double lw) {
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    // The gradient spans exactly the path's vertical extent; x plays no part.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    AddStop(p, 0, top);
    AddStop(p, 1, bottom);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    if (lw > 0) {
        // Unlike Toon, this outline stays fully opaque whatever the colours' alpha.
        SetColour(cr, Ink());
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
    }
}

// With lw 0 or less, only the fill is drawn. Both branches consume the path.
void FillStroke(cairo_t* cr, const Rgb& fill, const Rgb& line, double lw) {
    SetColour(cr, fill);
    if (lw > 0) {
        cairo_fill_preserve(cr);
        SetColour(cr, line);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

// Works in unit-circle space like Ellipse. Centring the gradient at y -0.2 moves the brightest
// part toward the circle's top, and angleDeg tilts it.
void Gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha, double angleDeg) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angleDeg * kPi / 180);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, -0.2, 0, 0, 0, 1);
    AddStop(p, 0, {1, 1, 1, alpha});
    AddStop(p, 0.6, {1, 1, 1, alpha * 0.6});
    AddStop(p, 1, {1, 1, 1, 0});
    cairo_set_source(cr, p);
    // The arc is added to the current path, so it relies on the previous painter having cleared
    // it.
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// Same unit-space scaling without rotation. The warm dark colour has full alpha at the centre, 60%
// of it at 0.6 of the radius and none at the rim.
void GroundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    AddStop(p, 0, {0.1, 0.06, 0.03, alpha});
    AddStop(p, 0.6, {0.1, 0.06, 0.03, alpha * 0.6});
    AddStop(p, 1, {0.1, 0.06, 0.03, 0});
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// Drawn in user space, so always circular. Alpha drops to 45% by 0.35 of the radius and to zero at
// the edge.
void Glow(cairo_t* cr, double cx, double cy, double r, const Rgb& c) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    AddStop(p, 0, c);
    AddStop(p, 0.35, c.alpha(c.a * 0.45));
    AddStop(p, 1, c.alpha(0));
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void Eye(cairo_t* cr, double cx, double cy, double rx, double ry, double lookX, double lookY, double open,
         const Rgb& iris) {
    // Line width follows the eye size; rx 10, ry 12 gives 1.92.
    const double lw = std::max(rx, ry) * 0.16;
    if (open <= 0.05) {  // closed: a happy curved line
        // Any open value up to 0.05 counts as closed. Only a downward-bowed stroke, 1.3 times
        // thicker, is drawn, and the function returns.
        cairo_move_to(cr, cx - rx * 0.9, cy);
        cairo_curve_to(cr, cx - rx * 0.4, cy + ry * 0.45, cx + rx * 0.4, cy + ry * 0.45, cx + rx * 0.9, cy);
        SetColour(cr, Ink());
        cairo_set_line_width(cr, lw * 1.3);
        cairo_stroke(cr);
        return;
    }
    // The save bounds the clip, and the restore lifts it before the outline is drawn.
    cairo_save(cr);
    Ellipse(cr, cx, cy, rx, ry);
    // Clipping to the eye keeps the iris, highlights and eyelid inside the white. clip_preserve
    // keeps the path for the white fill that follows.
    cairo_clip_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - rx * 0.3, cy - ry * 0.4, 0, cx, cy, std::max(rx, ry) * 1.1);
    AddStop(p, 0, {1, 1, 1, 1});
    AddStop(p, 0.7, Hex(0xf4f1ea));
    AddStop(p, 1, Hex(0xc9c3b8));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Iris and pupil.
    const double ix = cx + lookX * rx * 0.35, iy = cy + lookY * ry * 0.3;
    const double ir = std::min(rx, ry) * 0.62;
    Ellipse(cr, ix, iy, ir, ir * 1.08);
    cairo_pattern_t* q = cairo_pattern_create_radial(ix, iy + ir * 0.3, 0, ix, iy, ir);
    AddStop(q, 0, iris.lighter(0.35));
    AddStop(q, 1, iris);
    cairo_set_source(cr, q);
    cairo_fill(cr);
    cairo_pattern_destroy(q);
    Ellipse(cr, ix, iy, ir * 0.55, ir * 0.6);
    SetColour(cr, Hex(0x0c0806));
    cairo_fill(cr);
    // Two catch lights sit upper-left and lower-right. The smaller one reuses the white source set
    // here.
    Ellipse(cr, ix - ir * 0.35, iy - ir * 0.4, ir * 0.32, ir * 0.3);
    SetColour(cr, {1, 1, 1, 0.95});
    cairo_fill(cr);
    Ellipse(cr, ix + ir * 0.3, iy + ir * 0.35, ir * 0.14, ir * 0.14);
    cairo_fill(cr);
    // Eyelid for half-open eyes.
    if (open < 1.0) {
        // The eyelid hangs from 1.2 ry above the centre. Its height is 1.2 ry times (1 - open)
        // plus 0.1 ry, so open 0.5 gives 0.7 ry and covers down to cy - 0.5 ry.
        cairo_rectangle(cr, cx - rx * 1.2, cy - ry * 1.2, rx * 2.4, ry * 2.4 * (1 - open) * 0.5 + ry * 0.1);
        SetColour(cr, Hex(0xd8903a));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // The outline is drawn after the restore, so the clip does not cut its outer half.
    Ellipse(cr, cx, cy, rx, ry);
    SetColour(cr, Ink());
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

// Fills and outlines a white disc, then strokes a 61-point spiral. The spiral grows linearly from
// the centre to 0.82 r over 2.6 turns, and one unit of phase rotates it one full turn.
void SpiralEye(cairo_t* cr, double cx, double cy, double r, double phase) {
    Ellipse(cr, cx, cy, r, r);
    FillStroke(cr, Hex(0xfbf8f0), Ink(), r * 0.16);
    cairo_new_path(cr);
    const int steps = 60;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double a = phase * 2 * kPi + t * 2.6 * 2 * kPi;
        const double rr = r * 0.82 * t;
        const double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    SetColour(cr, Ink());
    cairo_set_line_width(cr, r * 0.14);
    cairo_stroke(cr);
}

void DizzyStars(cairo_t* cr, double cx, double cy, double rx, double ry, double phase, double size) {
    // The orbit, faint.
    Ellipse(cr, cx, cy, rx, ry);
    SetColour(cr, {1, 1, 0.8, 0.35});
    cairo_set_line_width(cr, size * 0.12);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        // Three stars 120 degrees apart move round the orbit; phase 1 is one full circuit.
        const double a = 2 * kPi * (phase + i / 3.0);
        const double x = cx + rx * std::cos(a), y = cy + ry * std::sin(a);
        const double s = size * (0.8 + 0.25 * std::sin(a));  // nearer stars look larger
        // Star size runs from 0.8 to 1.05 times size as sin(a) goes from -1 to 1, largest at the
        // orbit's bottom in y-down space. Each star also spins 140 degrees per unit of phase.
        Star(cr, x, y, s, s * 0.45, 5, -90 + phase * 140);
        FillStroke(cr, Hex(0xffe04a), Ink(), s * 0.2);
        Gloss(cr, x - s * 0.15, y - s * 0.2, s * 0.25, s * 0.15, 0.7);
    }
}

Fonts::Fonts() {
    // Throws if FreeType or any of the three faces fails to start.
    if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType did not start");
    bold_ = load("DejaVuSans-Bold.ttf", &boldFt_);
    regular_ = load("DejaVuSans.ttf", &regularFt_);
    serifBold_ = load("DejaVuSerif-Bold.ttf", &serifBoldFt_);
}

// The cairo faces are released before the FreeType faces they wrap, and the library goes last.
Fonts::~Fonts() {
    cairo_font_face_destroy(bold_);
    cairo_font_face_destroy(regular_);
    cairo_font_face_destroy(serifBold_);
    FT_Done_Face(boldFt_);
    FT_Done_Face(regularFt_);
    FT_Done_Face(serifBoldFt_);
    FT_Done_FreeType(library_);
}

// Joins the fixed folder and file name, and stores the FreeType face in *out for the destructor.
// It wraps the face for cairo, or throws naming the path if the file cannot be opened.
cairo_font_face_t* Fonts::load(const char* file, FT_Face* out) {
    const std::string path = std::string(kFontDir) + file;
    if (FT_New_Face(library_, path.c_str(), 0, out) != 0) throw std::runtime_error("cannot open font " + path);
    return cairo_ft_font_face_create_for_ft_face(*out, 0);
}

// Sets the face, size, gray antialiasing and no hinting on every call, so measuring and drawing
// use the same unhinted metrics.
void Fonts::use(cairo_t* cr, cairo_font_face_t* face, double size) const {
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, o);
    // The context copies the options, so the local object can be destroyed at once.
    cairo_font_options_destroy(o);
}

double TextWidth(cairo_t* cr, const Fonts& f, cairo_font_face_t* face, double size, const std::string& utf8) {
    f.use(cr, face, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    // Returns the advance, not the ink extent: trailing spaces count and the outline does not.
    return e.x_advance;
}

double FitSize(cairo_t* cr, const Fonts& f, cairo_font_face_t* face, double size, const std::string& utf8,
               double maxWidth) {
    const double w = TextWidth(cr, f, face, size, utf8);
    // Assumes width scales with size. Width 200 at size 40 with maxWidth 150 gives size 30;
    // strings that already fit keep their size.
    return w > maxWidth ? size * maxWidth / w : size;
}

void Text(cairo_t* cr, const Fonts& f, cairo_font_face_t* face, double size, const std::string& utf8, double x,
          double y, Align align, const Rgb& top, const Rgb& bottom, const Rgb& line, double outline) {
    f.use(cr, face, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    double sx = x;
    // Centre and Right move the start left by half or all of the advance; Left keeps x.
    if (align == Align::Centre) sx = x - e.x_advance / 2;
    if (align == Align::Right) sx = x - e.x_advance;
    // Clearing first means only the glyph outlines are stroked and filled.
    cairo_new_path(cr);
    cairo_move_to(cr, sx, y);
    cairo_text_path(cr, utf8.c_str());
    if (outline > 0) {
        SetColour(cr, line);
        // The stroke is twice outline wide because the fill drawn over it hides the inner half.
        cairo_set_line_width(cr, outline * 2);
        cairo_stroke_preserve(cr);
    }
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // The gradient runs from 0.8 of the ascent above the baseline down to the baseline. Glyph
    // parts beyond either end take the end colours.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y - fe.ascent * 0.8, 0, y);
    AddStop(p, 0, top);
    AddStop(p, 1, bottom);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

}  // namespace gfx
