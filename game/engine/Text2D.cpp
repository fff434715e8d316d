// Console text from a TrueType font of the system, rasterised once into an
// atlas texture and drawn as textured 2D quads.
#include "engine/Engine.h"
#include "engine/FilePath.h"
#include "engine/Names.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace tv {

namespace {

// Latin letters with the Polish ones, plus the symbols the overlay prints.
struct CodeRange {
    int first, count;
};
// The two ranges cover codepoints 32 to 126 and 160 to 383. A glyph's index in a range is its
// codepoint minus first, so 'A' (65) is index 33 of the first range.
constexpr CodeRange kRanges[] = {{32, 95}, {160, 224}};
constexpr int kAtlasSize = 512;

// Returns paths in the order CreateFont tries them. For face "X" with bold set, the order is
// X-Bold.ttf, X.ttf, DejaVuSans-Bold.ttf, DejaVuSans.ttf, DejaVuSansMono.ttf. An empty face skips
// the first two.
std::vector<std::string> FontCandidates(const std::string& face, bool bold) {
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    std::vector<std::string> list;
    if (!face.empty()) {
        list.push_back(dir + face + (bold ? "-Bold" : "") + ".ttf");
        list.push_back(dir + face + ".ttf");
    }
    if (bold) list.push_back(dir + "DejaVuSans-Bold.ttf");
    list.push_back(dir + "DejaVuSans.ttf");
    list.push_back(dir + "DejaVuSansMono.ttf");
    return list;
}


}  // namespace

// chars[r] holds the packed metrics of range r, in the same order as kRanges. scratch is reused by
// every DrawText call with this font.
struct Text2D::FontAtlas {
    int size = 10;
    float ascent = 0;
    uint32_t texture = 0;   // renderer handle
    std::vector<stbtt_packedchar> chars[std::size(kRanges)];
    std::vector<Vertex2D> scratch;
};

Text2D::Text2D(Engine& engine) : engine_(engine) {}

Text2D::~Text2D() {
    for (auto& [name, font] : fonts_)
        if (font->texture) engine_.renderer().DestroyTexture(font->texture);
}

// Takes the first candidate that exists and reads non-empty. Returns 0 on failure, otherwise the
// number of fonts held, so recreating an existing name returns an unchanged count. The trailing
// flags are ignored.
int Text2D::CreateFont(const std::string& name, const std::string& face, int size, bool bold,
                       bool, bool, bool) {
    std::vector<uint8_t> ttf;
    for (const std::string& path : FontCandidates(face, bold)) {
        if (!FileExists(path)) continue;
        std::ifstream in(path, std::ios::binary);
        ttf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!ttf.empty()) break;
    }
    if (ttf.empty()) {
        engine_.AddToLog("font not found for " + name);
        return 0;
    }
    auto atlas = std::make_unique<FontAtlas>();
    atlas->size = size;
    // Point size at 96 dots per inch, as the console font was sized.
    const float pixels = static_cast<float>(size > 0 ? size : 10) * 96.0f / 72.0f;

    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        engine_.AddToLog("font not readable for " + name);
        return 0;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The ascent is scaled from font units to pixels; DrawText uses it to put the baseline below
    // the top of the line.
    atlas->ascent = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, pixels);

    std::vector<uint8_t> coverage(size_t(kAtlasSize) * kAtlasSize);
    stbtt_pack_context pack;
    // Stride 0 means rows are packed tightly. The one-pixel padding keeps neighbouring glyphs from
    // bleeding into each other when sampled. A failed begin returns 0 without a log entry.
    if (!stbtt_PackBegin(&pack, coverage.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr)) return 0;
    // No oversampling: glyph bitmaps are made at their exact pixel size, which matches the
    // pixel-aligned pens in DrawText.
    stbtt_PackSetOversampling(&pack, 1, 1);
    for (size_t r = 0; r < std::size(kRanges); ++r) {
        atlas->chars[r].resize(static_cast<size_t>(kRanges[r].count));
        stbtt_PackFontRange(&pack, ttf.data(), 0, pixels, kRanges[r].first, kRanges[r].count,
                            atlas->chars[r].data());
    }
    stbtt_PackEnd(&pack);

    // Every texel is white with the glyph coverage as alpha, so the vertex colour alone tints the
    // text.
    std::vector<uint8_t> rgba(coverage.size() * 4);
    for (size_t i = 0; i < coverage.size(); ++i) {
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = coverage[i];
    }
    atlas->texture = engine_.renderer().CreateScreenTexture(kAtlasSize, kAtlasSize, rgba.data());
    // The new texture exists before the old one under the same name is destroyed, and the old
    // atlas goes when the map entry is overwritten.
    auto old = fonts_.find(name);
    if (old != fonts_.end() && old->second->texture)
        engine_.renderer().DestroyTexture(old->second->texture);
    fonts_[name] = std::move(atlas);
    return static_cast<int>(fonts_.size());
}

// An unknown font name draws nothing. The colour is packed ARGB, so 0xFFFF0000 gives r=1, g=0,
// b=0, a=1, while an alpha byte of 0 draws invisible text.
void Text2D::DrawText(const std::string& text, float x, float y, int32_t colour,
                      const std::string& fontName) {
    auto it = fonts_.find(fontName);
    if (it == fonts_.end()) return;
    FontAtlas& font = *it->second;
    const auto c = static_cast<uint32_t>(colour);
    const float r = ((c >> 16) & 255) / 255.0f, g = ((c >> 8) & 255) / 255.0f,
                b = (c & 255) / 255.0f, a = ((c >> 24) & 255) / 255.0f;
    font.scratch.clear();
    // (x, y) is the top left of the line; pixel-aligned pens keep small text sharp.
    float penX = std::floor(x), penY = std::floor(y) + std::round(font.ascent);
    for (size_t i = 0; i < text.size();) {
        // This advances i past the decoded codepoint.
        const uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') {
            penX = std::floor(x);
            // Line spacing is 1.25 times the ascent, rounded to whole pixels.
            penY += std::round(font.ascent * 1.25f);
            continue;
        }
        for (size_t rg = 0; rg < std::size(kRanges); ++rg) {
            const int index = static_cast<int>(cp) - kRanges[rg].first;
            // A codepoint outside both ranges adds no quad and does not move the pen.
            if (index < 0 || index >= kRanges[rg].count) continue;
            stbtt_aligned_quad q;
            // The last argument snaps the quad to whole pixels; the call also advances penX by the
            // glyph's advance.
            stbtt_GetPackedQuad(font.chars[rg].data(), kAtlasSize, kAtlasSize, index, &penX, &penY,
                                &q, 1);
            // The pen has already moved, so a space still leaves its gap.
            if (q.x1 <= q.x0 || q.y1 <= q.y0) break;   // blanks only move the pen
            const Vertex2D v[6] = {{q.x0, q.y0, q.s0, q.t0, r, g, b, a},
                                   {q.x1, q.y0, q.s1, q.t0, r, g, b, a},
                                   {q.x1, q.y1, q.s1, q.t1, r, g, b, a},
                                   {q.x0, q.y0, q.s0, q.t0, r, g, b, a},
                                   {q.x1, q.y1, q.s1, q.t1, r, g, b, a},
                                   {q.x0, q.y1, q.s0, q.t1, r, g, b, a}};
            font.scratch.insert(font.scratch.end(), std::begin(v), std::end(v));
            break;
        }
    }
    // The whole string goes to the renderer in one Draw2D call.
    if (!font.scratch.empty())
        engine_.renderer().Draw2D(font.scratch.data(), static_cast<int>(font.scratch.size()),
                                  font.texture, BlendState{});
}

}  // namespace tv
