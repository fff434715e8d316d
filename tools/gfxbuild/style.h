// The common cartoon style: colours, outlined shaded shapes, eyes, text.
#pragma once

#include "canvas.h"

#include <cairo.h>

#include <cstdint>
#include <string>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace gfx {

struct Rgb {
    double r = 0, g = 0, b = 0, a = 1;
    Rgb mix(const Rgb& o, double t) const;
    Rgb lighter(double t) const;  // toward white
    Rgb darker(double t) const;   // toward black
    Rgb alpha(double newA) const { return {r, g, b, newA}; }
};
Rgb Hex(uint32_t rgb, double a = 1.0);

// The one outline colour of the whole game: a warm dark brown.
inline Rgb Ink() { return Hex(0x2a1b12); }

void SetColour(cairo_t* cr, const Rgb& c);
void AddStop(cairo_pattern_t* p, double offset, const Rgb& c);

// Paths.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, double angleDeg = 0);
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A blob: closed smooth curve through points on an ellipse with radius wobble (fur, bushes).
void Blob(cairo_t* cr, double cx, double cy, double rx, double ry, int bumps, double bumpDepth,
          double phase = 0);
// Star with n points.
void Star(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points, double angleDeg = -90);

// Fills the current path with a soft, lit-from-the-upper-left gradient of `base`
// and strokes it with the ink outline of width `lw` (units). Clears the path.
void Toon(cairo_t* cr, const Rgb& base, double lw);
// Same with a vertical gradient from `top` to `bottom`.
void ToonV(cairo_t* cr, const Rgb& top, const Rgb& bottom, double lw);
// Plain fill and outline.
void FillStroke(cairo_t* cr, const Rgb& fill, const Rgb& line, double lw);
// A white glossy highlight ellipse.
void Gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.6, double angleDeg = -30);
// A soft round shadow on the ground.
void GroundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.35);
// A soft radial glow.
void Glow(cairo_t* cr, double cx, double cy, double r, const Rgb& c);

// A cartoon eye looking toward (lookX, lookY) in -1..1; `open` 0..1 (0 = closed line).
void Eye(cairo_t* cr, double cx, double cy, double rx, double ry, double lookX, double lookY,
         double open = 1.0, const Rgb& iris = Hex(0x3a2a20));
// Dizzy spiral eye.
void SpiralEye(cairo_t* cr, double cx, double cy, double r, double phase);
// Small five-point yellow stars circling at the given phase (0..1), centred on (cx, cy).
void DizzyStars(cairo_t* cr, double cx, double cy, double rx, double ry, double phase, double size);

// Fonts through FreeType, rendered by cairo with fixed options (no hinting), so that
// every build gives the same pixels.
class Fonts {
public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    cairo_font_face_t* bold() const { return bold_; }
    cairo_font_face_t* regular() const { return regular_; }
    cairo_font_face_t* serifBold() const { return serifBold_; }
    // Selects `face` at `size` units with the fixed options.
    void use(cairo_t* cr, cairo_font_face_t* face, double size) const;

private:
    cairo_font_face_t* load(const char* file, FT_Face* out);
    FT_Library library_ = nullptr;
    FT_Face boldFt_ = nullptr, regularFt_ = nullptr, serifBoldFt_ = nullptr;
    cairo_font_face_t* bold_ = nullptr;
    cairo_font_face_t* regular_ = nullptr;
    cairo_font_face_t* serifBold_ = nullptr;
};

enum class Align { Left, Centre, Right };

// Outlined cartoon text: ink outline `outline` units wide, then a vertical gradient fill.
// (x, y) is the baseline point of the alignment.
void Text(cairo_t* cr, const Fonts& f, cairo_font_face_t* face, double size, const std::string& utf8,
          double x, double y, Align align, const Rgb& top, const Rgb& bottom, const Rgb& line,
          double outline);
// Width of a string in units.
double TextWidth(cairo_t* cr, const Fonts& f, cairo_font_face_t* face, double size, const std::string& utf8);
// Largest size (not above `size`) at which the string fits in `maxWidth`.
double FitSize(cairo_t* cr, const Fonts& f, cairo_font_face_t* face, double size, const std::string& utf8,
               double maxWidth);

// Everything the builders share.
struct Context {
    Output& out;
    const Fonts& fonts;
};

}  // namespace gfx
