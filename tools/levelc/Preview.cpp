// A side view of a level at the hero's depth, for checking the layout by eye:
// terrain line, water, boxes, objects near the path, enemies, goodies and
// pop-up triggers. One PNG per stretch of the level.
#include "LevelModel.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace levelc {
namespace {

// Each stretch picture is 110 × 10 = 1100 pixels wide and (26 − (−6)) × 10 = 320 tall.
constexpr double kPx = 10;        // pixels per unit
constexpr double kStretch = 110;  // units per picture
constexpr double kYMin = -6, kYMax = 26;

// Maps world units to pixels from the stretch's left edge x0; Y flips so y 26 is pixel row 0 and
// up stays up.
struct View {
    double x0;
    double X(double x) const { return (x - x0) * kPx; }
    double Y(double y) const { return (kYMax - y) * kPx; }
};

void Rect(cairo_t* cr, const View& v, double x0, double y0, double x1, double y1) {
    // Because Y is flipped, the box's top-left pixel comes from its upper world edge y1.
    cairo_rectangle(cr, v.X(x0), v.Y(y1), (x1 - x0) * kPx, (y1 - y0) * kPx);
}

void Label(cairo_t* cr, double px, double py, const std::string& text, double size = 11) {
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, px, py);
    cairo_show_text(cr, text.c_str());
    // Clears the current point left after the text so the next path does not start from it.
    cairo_new_path(cr);
}

// World width and height of an object's picture: textured objects use their picture's ratios,
// grass slots are half as tall, other fixed slots square, all times scale.
void ObjectSize(const Object& o, double& w, double& h) {
    double rx = 1, ry = 1;
    if (o.fixedSlot >= 161 && o.fixedSlot <= 163) ry = 0.5;
    if (o.fixedSlot == 0) {
        const auto& pic = ObjectPictures().at(o.texture);
        rx = pic.ratioX;
        ry = pic.ratioY;
    }
    w = rx * o.scale;
    h = ry * o.scale;
}

}  // namespace

// Top view of the terrain: x to the right, depth upwards, colour by height,
// water blue, the hero's line red.
bool WriteTopView(const Level& level, const std::string& file, std::string& error) {
    const TerrainPlan& s = level.terrain.Plan();
    // Two pixels per unit; row 0 is the far edge z1, so depth grows upwards.
    const double px = 2;
    const int width = static_cast<int>((s.x1 - s.x0) * px);
    const int height = static_cast<int>((s.z1 - s.z0) * px);
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(surf);
    const int stride = cairo_image_surface_get_stride(surf);
    const bool hasWater = level.Info("water_enabled", "0") != "0";
    const double water = level.InfoFloat("water_height", 0);
    for (int row = 0; row < height; ++row) {
        const float z = static_cast<float>(s.z1 - row / px);
        for (int col = 0; col < width; ++col) {
            const float x = static_cast<float>(s.x0 + col / px);
            const double h = level.terrain.Height(x, z);
            double r, g, b;
            if (hasWater && h < water) {
                // Deeper water is darker: blue drops by 0.1 per unit of depth, down to 0.4.
                r = 0.2, g = 0.4, b = 0.9 - std::min(0.5, (water - h) * 0.1);
            } else {
                // Heights from −2 to 38 brighten from dark green to pale; e.g. h 18 gives t 0.5
                // and colour (0.6, 0.75, 0.6).
                const double t = std::clamp((h + 2) / 40.0, 0.0, 1.0);
                r = 0.3 + 0.6 * t, g = 0.55 + 0.4 * t, b = 0.25 + 0.7 * t;
            }
            // Points within 0.3 of the path depth are red, about one or two rows at this scale.
            if (std::fabs(z - kPathZ) < 0.3) r = 0.9, g = 0.1, b = 0.1;
            // RGB24 pixels are 32-bit words with the top byte unused; each channel here stays
            // within 0..1 before scaling to 255.
            uint32_t* p = reinterpret_cast<uint32_t*>(data + row * stride) + col;
            *p = (static_cast<uint32_t>(r * 255) << 16) | (static_cast<uint32_t>(g * 255) << 8) |
                 static_cast<uint32_t>(b * 255);
        }
    }
    cairo_surface_mark_dirty(surf);
    const auto status = cairo_surface_write_to_png(surf, file.c_str());
    cairo_surface_destroy(surf);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

bool WritePreview(const Level& level, const std::string& prefix, std::string& error) {
    if (!WriteTopView(level, prefix + "_top.png", error)) return false;
    const double minX = level.InfoFloat("min_x", 0);
    const double maxX = level.InfoFloat("max_x", 1024);
    // Without water the level is −1e9, so the water band below is skipped.
    const double water = level.Info("water_enabled", "0") != "0" ? level.InfoFloat("water_height", 0) : -1e9;
    int part = 0;
    // Each stretch starts 100 after the last, overlapping by 10; e.g. limits 0 and 1024 give
    // starts −5, 95, …, 995: eleven pictures.
    for (double sx = minX - 5; sx < maxX + 5; sx += kStretch - 10, ++part) {
        const int width = static_cast<int>(kStretch * kPx);
        const int height = static_cast<int>((kYMax - kYMin) * kPx);
        cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surf);
        const View v{sx};
        cairo_set_source_rgb(cr, 0.82, 0.9, 0.98);
        cairo_paint(cr);

        // Background objects (z 26..40), faint.
        for (const Object& o : level.objects) {
            // Objects just behind the path, drawn first and faint so everything else sits over
            // them.
            if (o.z < 26 || o.z > 40) continue;
            double w, h;
            ObjectSize(o, w, h);
            cairo_set_source_rgba(cr, 0.3, 0.5, 0.3, 0.18);
            Rect(cr, v, o.x - w / 2, o.y, o.x + w / 2, o.y + h);
            cairo_fill(cr);
        }
        // Terrain at the hero's depth.
        cairo_move_to(cr, v.X(sx), v.Y(kYMin));
        // Terrain sampled every half unit at the path depth, closed along the picture's bottom.
        for (double x = sx; x <= sx + kStretch; x += 0.5) cairo_line_to(cr, v.X(x), v.Y(level.terrain.Height(x, kPathZ)));
        cairo_line_to(cr, v.X(sx + kStretch), v.Y(kYMin));
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.45, 0.62, 0.3);
        cairo_fill(cr);
        if (water > kYMin) {
            cairo_set_source_rgba(cr, 0.1, 0.3, 0.9, 0.35);
            Rect(cr, v, sx, kYMin, sx + kStretch, water);
            cairo_fill(cr);
        }
        // Level limits.
        cairo_set_source_rgb(cr, 0.6, 0, 0);
        cairo_set_line_width(cr, 2);
        for (double lim : {minX, maxX}) {
            cairo_move_to(cr, v.X(lim), 0);
            cairo_line_to(cr, v.X(lim), height);
            cairo_stroke(cr);
        }
        // Objects on the path (z 24.5..26): outlines; hazards red.
        for (const Object& o : level.objects) {
            if (o.z < 24.5 || o.z > 26) continue;
            double w, h;
            ObjectSize(o, w, h);
            Rect(cr, v, o.x - w / 2, o.y, o.x + w / 2, o.y + h);
            // Colour by kind: 2 strong red, 10 red, 11 green, 12 yellow, above 100 blue, others
            // faint brown; fill_preserve keeps the path for the outline.
            if (o.kind == 2) cairo_set_source_rgba(cr, 0.9, 0.1, 0.1, 0.6);
            else if (o.kind == 10) cairo_set_source_rgba(cr, 0.9, 0.1, 0.1, 0.35);
            else if (o.kind == 11) cairo_set_source_rgba(cr, 0.1, 0.8, 0.1, 0.35);
            else if (o.kind == 12) cairo_set_source_rgba(cr, 0.9, 0.85, 0.1, 0.45);
            else if (o.kind > 100) cairo_set_source_rgba(cr, 0.2, 0.3, 0.9, 0.4);
            else cairo_set_source_rgba(cr, 0.4, 0.3, 0.2, 0.12);
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 0.2, 0.15, 0.1, 0.4);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        // Boxes.
        for (const Box& b : level.boxes) {
            const double top = b.Top();
            // Platforms show only their top as a thick orange line; other boxes are filled from y
            // to Top, redder for surface 10.
            if (b.platform) {
                cairo_set_source_rgb(cr, 0.95, 0.55, 0.1);
                cairo_set_line_width(cr, 3);
                cairo_move_to(cr, v.X(b.x - b.left), v.Y(top));
                cairo_line_to(cr, v.X(b.x + b.right), v.Y(top));
                cairo_stroke(cr);
                continue;
            }
            Rect(cr, v, b.x - b.left, b.y, b.x + b.right, top);
            cairo_set_source_rgba(cr, b.surface == 10 ? 0.9 : 0.35, 0.2, 0.1, 0.55);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0.1, 0.05, 0.0);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
        // Lift travel.
        for (const Object& o : level.objects) {
            if (o.kind <= 100) continue;
            // Kinds 101..199 move up by (kind − 100)/10 and kinds from 200 down by (kind −
            // 200)/10; e.g. 130 gives +3 and 215 gives −1.5.
            const double amp = o.kind < 200 ? (o.kind - 100) / 10.0 : -(o.kind - 200) / 10.0;
            for (const Box& b : level.boxes) {
                // The lift's box is the first one with exactly the same x; the dash is cleared
                // after so later strokes are solid.
                if (b.x != o.x) continue;
                cairo_set_source_rgba(cr, 0.1, 0.2, 0.9, 0.8);
                cairo_set_line_width(cr, 1);
                const double dash[] = {4, 3};
                cairo_set_dash(cr, dash, 2, 0);
                cairo_move_to(cr, v.X(b.x - b.left), v.Y(b.y + b.thickness + amp));
                cairo_line_to(cr, v.X(b.x + b.right), v.Y(b.y + b.thickness + amp));
                cairo_move_to(cr, v.X(b.x), v.Y(b.y + b.thickness));
                cairo_line_to(cr, v.X(b.x), v.Y(b.y + b.thickness + amp));
                cairo_stroke(cr);
                cairo_set_dash(cr, nullptr, 0, 0);
                break;
            }
        }
        // Foreground objects (z < 24.5): dotted outlines.
        for (const Object& o : level.objects) {
            // Objects in front of the path, dotted; kind 1 drawn darker.
            if (o.z >= 24.5) continue;
            double w, h;
            ObjectSize(o, w, h);
            const double dash[] = {2, 3};
            cairo_set_dash(cr, dash, 2, 0);
            cairo_set_source_rgba(cr, 0.0, 0.4, 0.0, o.kind == 1 ? 0.9 : 0.3);
            cairo_set_line_width(cr, 1);
            Rect(cr, v, o.x - w / 2, o.y, o.x + w / 2, o.y + h);
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0);
        }
        // Pop-up triggers.
        for (const Popup& p : level.popups) {
            cairo_set_source_rgba(cr, 0.5, 0, 0.7, 0.6);
            cairo_set_line_width(cr, 1);
            cairo_arc(cr, v.X(p.x), v.Y(p.y), p.range * kPx, 0, 2 * M_PI);
            cairo_stroke(cr);
            Label(cr, v.X(p.x) - 20, v.Y(p.y + p.range) - 3, p.tex);
        }
        // Enemies with their patrol paths.
        static const char* species[] = {"?", "bug", "mis", "osa", "wie", "bobr"};
        for (const Enemy& e : level.enemies) {
            // A stored y of 0 puts the enemy 1.3 above the ground; v > 0 draws its patrol line v
            // either side.
            const double y = e.y != 0 ? e.y : level.terrain.Height(e.x, 24.85f) + 1.3;
            cairo_set_source_rgb(cr, 0.8, 0.0, 0.5);
            cairo_arc(cr, v.X(e.x), v.Y(y), 9, 0, 2 * M_PI);
            cairo_fill(cr);
            if (e.v > 0) {
                cairo_set_line_width(cr, 2);
                cairo_move_to(cr, v.X(e.x - e.v), v.Y(y));
                cairo_line_to(cr, v.X(e.x + e.v), v.Y(y));
                cairo_stroke(cr);
            }
            cairo_set_source_rgb(cr, 0, 0, 0);
            Label(cr, v.X(e.x) - 12, v.Y(y) - 12, species[e.t] + (e.g ? std::string("+g") + std::to_string(e.g) : ""));
        }
        // Goodies.
        for (const Goodie& g : level.goodies) {
            const double y = g.y != 0 ? g.y : level.terrain.Height(g.x, 24.89f) + 1.5;
            // Dot size 4, type 2 size 7, type 8 size 12; types from 2 up get their number printed.
            double r = 4;
            if (g.t == 2) r = 7;
            if (g.t == 8) r = 12;
            switch (g.t) {
                case 1: cairo_set_source_rgb(cr, 0.2, 0.7, 1.0); break;
                case 2: case 8: cairo_set_source_rgb(cr, 1.0, 0.8, 0.0); break;
                case 3: cairo_set_source_rgb(cr, 0.3, 0.3, 0.3); break;
                case 4: cairo_set_source_rgb(cr, 1.0, 0.3, 0.5); break;
                case 5: cairo_set_source_rgb(cr, 1.0, 0.0, 0.0); break;
                case 6: cairo_set_source_rgb(cr, 0.0, 0.8, 0.0); break;
                default: cairo_set_source_rgb(cr, 0.9, 0.9, 0.0); break;
            }
            cairo_arc(cr, v.X(g.x), v.Y(y), r, 0, 2 * M_PI);
            cairo_fill(cr);
            if (g.t >= 2) {
                cairo_set_source_rgb(cr, 0, 0, 0);
                Label(cr, v.X(g.x) - 3, v.Y(y) + 4, std::to_string(g.t), 10);
            }
        }
        // Start.
        const double startX = level.InfoFloat("start_x", 0);
        cairo_set_source_rgb(cr, 0, 0.6, 0);
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, v.X(startX), v.Y(level.terrain.Height(startX, kPathZ)));
        cairo_line_to(cr, v.X(startX), v.Y(level.terrain.Height(startX, kPathZ) + 3.4));
        cairo_stroke(cr);
        // Scale.
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
        // Ticks every 10 units from the first multiple of 10 not left of sx; e.g. sx 95 gives 100,
        // 110, …, 200.
        for (double x = std::ceil(sx / 10) * 10; x < sx + kStretch; x += 10) {
            cairo_set_line_width(cr, 1);
            cairo_move_to(cr, v.X(x), height);
            cairo_line_to(cr, v.X(x), height - 8);
            cairo_stroke(cr);
            Label(cr, v.X(x) + 2, height - 2, std::to_string(static_cast<int>(x)), 10);
        }
        // Height labels at y 0, 5, …, 25.
        for (double y = 0; y <= kYMax; y += 5) {
            Label(cr, 2, v.Y(y) + 4, "y" + std::to_string(static_cast<int>(y)), 9);
            cairo_move_to(cr, 24, v.Y(y));
            cairo_line_to(cr, 34, v.Y(y));
            cairo_stroke(cr);
        }
        cairo_destroy(cr);
        const std::string file = prefix + "_" + std::to_string(part) + ".png";
        const auto status = cairo_surface_write_to_png(surf, file.c_str());
        cairo_surface_destroy(surf);
        if (status != CAIRO_STATUS_SUCCESS) {
            error = "cannot write " + file;
            return false;
        }
    }
    return true;
}

// Frees cairo's and fontconfig's global caches; no cairo object may be used or still alive after
// this.
void ReleaseDrawingCaches() {
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace levelc
