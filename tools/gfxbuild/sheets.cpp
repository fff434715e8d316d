// Glyph fonts and caption sheets with their .xml descriptions.
#include "builders.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace gfx {

namespace {

// Encodes one code point as one to three UTF-8 bytes; no four-byte form is produced. Example: 0xE9
// gives 0xC3 0xA9.
std::string Utf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// Replaces &, <, > and " with entities so the text can sit inside a double-quoted attribute;
// apostrophes pass unchanged.
std::string XmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// Opens each .xml description; the caller appends the entries and the closing </bitmapparts> tag.
std::string Header(const std::string& image, int w, int h, int lineHeight) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<bitmapparts image=\"%s\" width=\"%d\" height=\"%d\" lineheight=\"%d\">\n",
                  XmlEscape(image).c_str(), w, h, lineHeight);
    return buf;
}

// Eighteen extra code points that BuildSheets appends after ASCII for both glyph fonts.
const uint32_t kPolish[] = {0x104, 0x106, 0x118, 0x141, 0x143, 0xD3, 0x15A, 0x179, 0x17B,
                            0x105, 0x107, 0x119, 0x142, 0x144, 0xF3, 0x15B, 0x17A, 0x17C};

struct FontStyle {
    double size;       // pixels
    int lineHeight;    // pixels
    double outline;    // pixels of ink around the glyph (0 = none)
    bool shadow;       // soft drop shadow (the BMP font)
    // Gradient colours: top at three quarters of the ascent above the baseline, bottom at the
    // baseline.
    Rgb top, bottom;
};

// Packs glyphs row by row into the canvas and returns the <glyph> lines.
std::string DrawGlyphs(Canvas& c, const Fonts& f, const FontStyle& st, const std::vector<uint32_t>& codes) {
    cairo_t* cr = c.cr();
    f.use(cr, f.bold(), st.size);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const double baseline = std::round((st.lineHeight - (fe.ascent + fe.descent)) / 2 + fe.ascent);
    // Padding on each side covers the outline plus a 1 px gap, or 2 px when the shadow (offset
    // 1.5) is drawn. For scorefont this is ceil(3.2) + 1 = 5.
    const int pad = static_cast<int>(std::ceil(st.outline)) + (st.shadow ? 2 : 1);
    std::string xml;
    int penX = 1, penY = 1;
    for (uint32_t code : codes) {
        const std::string s = Utf8(code);
        f.use(cr, f.bold(), st.size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, s.c_str(), &e);
        // The cell is the ink box widened by pad on both sides. With pad 5, a bearing of 1.2 and a
        // width of 8.4 give left -4, right 15 and w 19.
        const int left = static_cast<int>(std::floor(e.x_bearing)) - pad;
        const int right = static_cast<int>(std::ceil(e.x_bearing + e.width)) + pad;
        // A space only needs a 1 px cell because nothing is drawn; its advance still comes from
        // x_advance.
        const int w = code == 32 ? 1 : std::max(1, right - left);
        // Starts a new row when the cell plus a 1 px margin would pass the right edge. Rows are
        // lineHeight + 2 apart.
        if (penX + w + 1 > c.width()) {
            penX = 1;
            penY += st.lineHeight + 2;
        }
        if (code != 32) {
            // Subtracting left puts the ink box's left edge at penX; penX 10 with left -4 gives a
            // pen at 14.
            const double ox = penX - left;  // pen position inside the cell
            const double by = penY + baseline;
            if (st.shadow) {
                cairo_move_to(cr, ox + 1.5, by + 1.5);
                cairo_text_path(cr, s.c_str());
                SetColour(cr, Hex(0x303030));
                cairo_fill(cr);
            }
            cairo_move_to(cr, ox, by);
            cairo_text_path(cr, s.c_str());
            // The stroke is twice the outline because its inner half lies under the fill that
            // follows.
            if (st.outline > 0) {
                SetColour(cr, Ink());
                cairo_set_line_width(cr, st.outline * 2);
                cairo_stroke_preserve(cr);
            }
            // Cairo gradients pad by default, so ink above the start point takes the top colour.
            cairo_pattern_t* p = cairo_pattern_create_linear(0, by - fe.ascent * 0.75, 0, by);
            AddStop(p, 0, st.top);
            AddStop(p, 1, st.bottom);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
        // Adds the outline once to the advance and rounds it, so 21.6 + 3.2 gives 25.
        const int advance = static_cast<int>(std::lround(e.x_advance + st.outline));
        char line[200];
        std::snprintf(line, sizeof line,
                      "  <glyph code=\"%u\" x=\"%d\" y=\"%d\" w=\"%d\" h=\"%d\" advance=\"%d\" ox=\"%d\" oy=\"0\"/>\n",
                      code, penX, penY, w, st.lineHeight, advance, code == 32 ? 0 : left);
        xml += line;
        penX += w + 2;
    }
    return xml;
}

void GlyphFont(Context& ctx, const std::string& name, bool bmp, int w, int h, const FontStyle& st,
               const std::vector<uint32_t>& codes) {
    // BMP fonts get an opaque black background first; DDS fonts keep the canvas as created.
    Canvas c(w, h, w);
    if (bmp) {
        cairo_set_source_rgb(c.cr(), 0, 0, 0);
        cairo_paint(c.cr());
    }
    const std::string glyphs = DrawGlyphs(c, ctx.fonts, st, codes);
    const std::string image = name + (bmp ? ".bmp" : ".dds");
    if (bmp)
        ctx.out.bmp("gfx/fonts/" + image, c);
    else
        ctx.out.dds("gfx/fonts/" + image, c);
    // The image attribute holds only the file name, which sits next to the .xml in gfx/fonts.
    ctx.out.text("gfx/fonts/" + name + ".xml", Header(image, w, h, st.lineHeight) + glyphs + "</bitmapparts>\n");
}

struct Part {
    const char* name;
    const char* pl;
    const char* en;
};

// One caption per 512 x 32 strip, white with an ink outline (the game tints them).
void CaptionSheet(Context& ctx, const std::string& name, const std::vector<Part>& parts) {
    // Height is the smallest power of two from 32 that holds one 32 px strip per part. Nine parts
    // need 288, so it grows 32, 64, 128, 256, 512.
    int height = 32;
    while (height < static_cast<int>(parts.size()) * 32) height *= 2;
    for (const char* lang : {"pl", "en"}) {
        Canvas c(512, height, 512);
        cairo_t* cr = c.cr();
        for (size_t i = 0; i < parts.size(); ++i) {
            const std::string text = std::string(lang) == "pl" ? parts[i].pl : parts[i].en;
            // Starts at size 21 and lets FitSize shrink it so the text fits 490 of the 512 px.
            const double size = FitSize(cr, ctx.fonts, ctx.fonts.bold(), 21, text, 490);
            // Strip i has its centre at i * 32 + 16. Adding 0.36 * size lowers the baseline so the
            // letters look centred on it.
            const double y = i * 32.0 + 16 + size * 0.36;
            Text(cr, ctx.fonts, ctx.fonts.bold(), size, text, 256, y, Align::Centre, {1, 1, 1, 1},
                 Hex(0xe4e4e4), Hex(0x1a1a22), 1.6);
        }
        ctx.out.dds("gfx/text/" + name + "_" + lang + ".dds", c);
    }
    // One description serves both languages because the strips sit at the same rectangles. The
    // image attribute names only the _pl sheet.
    std::string xml = Header(name + "_pl.dds", 512, height, 32);
    xml += "  <!-- " + name + "_en.dds uses the same rectangles -->\n";
    for (size_t i = 0; i < parts.size(); ++i) {
        char line[160];
        std::snprintf(line, sizeof line, "  <part name=\"%s\" x=\"0\" y=\"%zu\" w=\"512\" h=\"32\"/>\n", parts[i].name,
                      i * 32);
        xml += line;
    }
    xml += "</bitmapparts>\n";
    ctx.out.text("gfx/text/" + name + ".xml", xml);
}

}  // namespace

void BuildSheets(Context& ctx) {
    std::vector<uint32_t> ascii;
    // Printable ASCII 32..126, 95 codes; adding kPolish makes 113.
    for (uint32_t c = 32; c <= 126; ++c) ascii.push_back(c);
    std::vector<uint32_t> withPolish = ascii;
    withPolish.insert(withPolish.end(), std::begin(kPolish), std::end(kPolish));

    // font1 is 15 px on a 26 px line with a shadow and no outline, written as BMP. scorefont is 40
    // px on a 50 px line with a 3.2 px outline, written as DDS.
    GlyphFont(ctx, "font1", true, 512, 256, {15, 26, 0, true, {1, 1, 1, 1}, Hex(0xf0f0f0)}, withPolish);
    GlyphFont(ctx, "scorefont", false, 512, 512, {40, 50, 3.2, false, Hex(0xfff27a), Hex(0xff8a1f)}, withPolish);

    // The part names here are the keys written into each sheet's .xml.
    CaptionSheet(ctx, "m0_info", {{"l0", "Słoneczna łąka", "Sunny Meadow"}, {"l1", "Mroźne wzgórza", "Frosty Hills"}});
    CaptionSheet(ctx, "text1",
                 {{"m1", "Graj", "Play"},
                  {"m2", "Nowa gra", "New game"},
                  {"m4", "Autorzy", "Credits"},
                  {"m5", "Wyjście", "Quit"},
                  {"m_nowagra", "Rozpocząć nową grę?", "Start a new game?"},
                  {"m_anuluj", "Anuluj", "Cancel"},
                  {"m_usun", "Usuń", "Delete"},
                  {"ml_info", "Zaznacz poziom i kliknij Wybierz", "Pick the level and press Choose"},
                  {"m_wybierz", "Wybierz", "Choose"}});
    CaptionSheet(ctx, "text2",
                 {{"pm0", "Pauza", "Paused"},
                  {"pm1", "Graj dalej", "Resume"},
                  {"pm2", "Wyjdź do menu", "Quit to menu"},
                  {"pm3", "Zacznij poziom od nowa", "Restart level"}});
}

}  // namespace gfx
