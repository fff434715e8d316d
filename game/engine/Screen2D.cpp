/*
 * Draws the 2D layer as lists of triangles whose vertices carry position, texture coordinates and
 * an unpacked RGBA colour; Emit shifts them by the engine's 2D origin and hands them to the
 * renderer's Draw2D. Untextured shapes use the blend state last set by SetBlending, while textured
 * quads go through DrawTexture, which the button, sheet-part and sheet-text calls all build on.
 * BitmapParts loads a sheet of named rectangles and code-keyed glyphs from XML, and the sheet
 * calls turn those pixel rectangles into texture coordinates by dividing by the texture's size.
 * ProjectPoint maps a world point into the same origin-relative coordinates the drawing calls
 * take.
 */
#include "engine/Engine.h"
#include "engine/FilePath.h"
#include "engine/Math3D.h"
#include "engine/Names.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

namespace tv {

namespace {
// Float channels in the order UnpackColour returns them, so V can fill a vertex's colour fields by
// name.
struct Rgba {
    float r, g, b, a;
};
Rgba Unpack(int32_t colour) {
    const auto c = UnpackColour(colour);
    return {c[0], c[1], c[2], c[3]};
}
Vertex2D V(float x, float y, float u, float v, Rgba c) { return {x, y, u, v, c.r, c.g, c.b, c.a}; }
}  // namespace

// Callers pass coordinates relative to the 2D origin; the vertices are moved in place, so the
// caller's array holds screen positions afterwards.
void Screen2D::Emit(Vertex2D* vertices, int count, uint32_t texture, const BlendState& blend) {
    const float ox = engine_.origin2DX_, oy = engine_.origin2DY_;
    // With the origin at 0, 0 the loop is skipped.
    if (ox != 0 || oy != 0)
        for (int i = 0; i < count; ++i) {
            vertices[i].x += ox;
            vertices[i].y += oy;
        }
    engine_.renderer().Draw2D(vertices, count, texture, blend);
}

void Screen2D::BeginDraw() {}
void Screen2D::EndDraw() {}
void Screen2D::SetMode(int mode) { mode_ = mode; }

void Screen2D::SetBlending(int, int, bool) {
    // Both codes the game uses blend by the source alpha: the haze fades the
    // top of the screen into its colour as its alpha rises, the other layers
    // are ordinary translucent layers.
    blend_.enabled = true;
    blend_.src = 5;
    blend_.dst = 6;
}

void Screen2D::DrawFilledBox(float x1, float y1, float x2, float y2, int32_t c1, int32_t c2,
                             int32_t c3, int32_t c4) {
    // Corners: c1, c2 at y1 (left, right), c3, c4 at y2 (left, right).
    const Rgba a = Unpack(c1), b = Unpack(c2), c = Unpack(c3), d = Unpack(c4);
    // Two triangles sharing the diagonal from (x1, y1) to (x2, y2); texture 0 draws the corner
    // colours alone.
    Vertex2D v[6] = {V(x1, y1, 0, 0, a), V(x2, y1, 0, 0, b), V(x2, y2, 0, 0, d),
                     V(x1, y1, 0, 0, a), V(x2, y2, 0, 0, d), V(x1, y2, 0, 0, c)};
    Emit(v, 6, 0, blend_);
}

void Screen2D::DrawTexture(int textureId, float x1, float y1, float x2, float y2, int32_t c1,
                           int32_t c2, int32_t c3, int32_t c4, float u1, float v1, float u2,
                           float v2) {
    // A texture id with no handle draws nothing.
    const uint32_t handle = engine_.TextureHandle(textureId);
    if (!handle) return;
    const Rgba a = Unpack(c1), b = Unpack(c2), c = Unpack(c3), d = Unpack(c4);
    Vertex2D v[6] = {V(x1, y1, u1, v1, a), V(x2, y1, u2, v1, b), V(x2, y2, u2, v2, d),
                     V(x1, y1, u1, v1, a), V(x2, y2, u2, v2, d), V(x1, y2, u1, v2, c)};
    // A default BlendState rather than blend_: textured quads do not follow what SetBlending
    // chose.
    BlendState alpha;
    Emit(v, 6, handle, alpha);
}

int Screen2D::DrawButton(int texOver, int texNormal, float x1, float y1, float x2, float y2) {
    // The mouse is moved into the same origin-relative coordinates as the box, so the hit test
    // matches where the button was drawn.
    const float mx = static_cast<float>(engine_.input_.mouseX) - engine_.origin2DX_;
    const float my = static_cast<float>(engine_.input_.mouseY) - engine_.origin2DY_;
    // Half-open: a point on x2 or y2 belongs to a neighbouring button, not this one.
    const bool inside = mx >= x1 && mx < x2 && my >= y1 && my < y2;
    const int32_t white = Globals::RGBA(1, 1, 1, 1);
    // The texture-coordinate arguments are left to the defaults declared for DrawTexture.
    DrawTexture(inside ? texOver : texNormal, x1, y1, x2, y2, white, white, white, white);
    return inside ? 1 : 0;
}

void Screen2D::DrawSheetPart(const BitmapParts& sheet, int index, float x, float y, float scaleX,
                             float scaleY, int32_t c1, int32_t c2, int32_t c3, int32_t c4) {
    // An index out of range, including the -1 FindPart returns for a missing name, draws nothing.
    if (index < 0 || index >= static_cast<int>(sheet.parts().size())) return;
    const auto& part = sheet.parts()[static_cast<size_t>(index)];
    auto tex = engine_.textures.find(sheet.texture());
    // A zero width would turn the divisions below into infinities.
    if (tex == engine_.textures.end() || tex->second.width <= 0) return;
    const float tw = static_cast<float>(tex->second.width), th = static_cast<float>(tex->second.height);
    // Pixel rectangle to texture coordinates: a part at x 32, 16 wide, on a 256-wide texture gives
    // u from 0.125 to 0.1875; the drawn size is the part's pixel size times the scale.
    DrawTexture(sheet.texture(), x, y, x + part.w * scaleX, y + part.h * scaleY, c1, c2, c3, c4,
                part.x / tw, part.y / th, (part.x + part.w) / tw, (part.y + part.h) / th);
}

void Screen2D::DrawSheetText(float x, float y, const BitmapParts& sheet, const std::string& text,
                             float scaleX, float scaleY, float alpha, float spacing, int, int) {
    auto tex = engine_.textures.find(sheet.texture());
    if (tex == engine_.textures.end() || tex->second.width <= 0) return;
    const float tw = static_cast<float>(tex->second.width), th = static_cast<float>(tex->second.height);
    const int32_t colour = Globals::RGBA(1, 1, 1, alpha);
    float pen = x;
    // The loop has no increment of its own: NextCodepoint moves i past the character it reads.
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = NextCodepoint(text, i);
        const BitmapParts::Glyph* g = sheet.FindGlyph(cp);
        if (!g) {
            // A character the sheet has no glyph for leaves a gap of half the line height, scaled,
            // plus the spacing.
            pen += sheet.lineHeight() / 2 * scaleX + spacing;
            continue;
        }
        // Offsets and advance are in sheet pixels and scale with the text; the pen moves by the
        // glyph's advance, which LoadXml defaults to its width.
        const float gx = pen + g->offsetX * scaleX, gy = y + g->offsetY * scaleY;
        // In float: a damaged sheet may give glyph numbers whose int sum overflows.
        const float u0 = static_cast<float>(g->x), v0 = static_cast<float>(g->y);
        const float u1 = u0 + static_cast<float>(g->w), v1 = v0 + static_cast<float>(g->h);
        DrawTexture(sheet.texture(), gx, gy, gx + g->w * scaleX, gy + g->h * scaleY, colour, colour,
                    colour, colour, u0 / tw, v0 / th, u1 / tw, v1 / th);
        pen += g->advance * scaleX + spacing;
    }
}

void Screen2D::DrawCircle(float x, float y, float radius, int segments, int32_t colour) {
    radius = std::fabs(radius);
    // Clamped so that a bad count neither collapses the shape nor builds an unbounded vertex list.
    segments = std::clamp(segments, 3, 256);
    const Rgba c = Unpack(colour);
    // Reusing scratch_ keeps its capacity between calls, so once grown it is not reallocated for
    // each circle.
    std::vector<Vertex2D>& v = scratch_;
    v.clear();
    // The ring is 3 pixels wide, 1.5 inside and 1.5 outside the radius; each segment is a quad of
    // two triangles between the outer and inner arcs.
    const float w = 1.5f;
    for (int i = 0; i < segments; ++i) {
        // Angles come from the index, not from a running sum, so the last segment ends where the
        // first begins.
        const float a0 = static_cast<float>(2 * M_PI * i / segments);
        const float a1 = static_cast<float>(2 * M_PI * (i + 1) / segments);
        const float ox0 = x + std::cos(a0) * (radius + w), oy0 = y + std::sin(a0) * (radius + w);
        const float ox1 = x + std::cos(a1) * (radius + w), oy1 = y + std::sin(a1) * (radius + w);
        const float ix0 = x + std::cos(a0) * (radius - w), iy0 = y + std::sin(a0) * (radius - w);
        const float ix1 = x + std::cos(a1) * (radius - w), iy1 = y + std::sin(a1) * (radius - w);
        v.insert(v.end(), {V(ox0, oy0, 0, 0, c), V(ox1, oy1, 0, 0, c), V(ix1, iy1, 0, 0, c),
                           V(ox0, oy0, 0, 0, c), V(ix1, iy1, 0, 0, c), V(ix0, iy0, 0, 0, c)});
    }
    Emit(v.data(), static_cast<int>(v.size()), 0, blend_);
}

void Screen2D::DrawFilledCircle(float x, float y, float radius, int segments, int32_t colour) {
    radius = std::fabs(radius);
    segments = std::clamp(segments, 3, 256);
    const Rgba c = Unpack(colour);
    std::vector<Vertex2D>& v = scratch_;
    v.clear();
    for (int i = 0; i < segments; ++i) {
        const float a0 = static_cast<float>(2 * M_PI * i / segments);
        const float a1 = static_cast<float>(2 * M_PI * (i + 1) / segments);
        // A fan written as separate triangles: the centre, then two points on the rim, three
        // vertices per segment.
        v.insert(v.end(), {V(x, y, 0, 0, c), V(x + std::cos(a0) * radius, y + std::sin(a0) * radius, 0, 0, c),
                           V(x + std::cos(a1) * radius, y + std::sin(a1) * radius, 0, 0, c)});
    }
    Emit(v.data(), static_cast<int>(v.size()), 0, blend_);
}

bool Screen2D::ProjectPoint(const Vec3& p, float& sx, float& sy, bool) {
    // Matrices are column-major: element k * 4 + r is row r, column k, so out is the point's
    // clip-space position.
    const Mat4 vp = Multiply(engine_.projection, engine_.view);
    const float in[4] = {p.x, p.y, p.z, 1};
    float out[4] = {0, 0, 0, 0};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) out[r] += vp[k * 4 + r] * in[k];
    int w = 0, h = 0, d = 0;
    engine_.GetVideoMode(w, h, d);
    // A point at or behind the camera's plane has no screen position.
    if (out[3] <= 0) {
        sx = sy = -1;
        return false;
    }
    // In the coordinates of the 2D screen, which starts at the 2D origin.
    sx = (out[0] / out[3] * 0.5f + 0.5f) * w - engine_.origin2DX_;
    // Screen y grows downward, so the normalised y is flipped.
    sy = (1 - (out[1] / out[3] * 0.5f + 0.5f)) * h - engine_.origin2DY_;
    return true;
}

// ---------------------------------------------------------------------------

bool BitmapParts::LoadXml(const std::string& path) {
    // Cleared first, so a failed load leaves an empty sheet rather than the previous sheet's
    // contents.
    parts_.clear();
    glyphs_.clear();
    lineHeight_ = 0;
    auto found = FindPathIgnoringCase(path);
    // A folder "opens" as a file of absurd size; only regular files of a
    // sheet's size are read (the game's are a few kilobytes).
    if (!found || !IsRegularFile(*found, uint64_t{4} << 20)) return false;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(found->c_str()) != tinyxml2::XML_SUCCESS) return false;
    // Only a root element named bitmapparts is accepted; its children other than part and glyph
    // are skipped.
    const tinyxml2::XMLElement* root = doc.FirstChildElement("bitmapparts");
    if (!root) return false;
    // Numbers that are not finite would only place text nowhere.
    auto number = [](const tinyxml2::XMLElement* e, const char* name, float def) {
        const float v = e->FloatAttribute(name, def);
        return std::isfinite(v) ? v : def;
    };
    // A missing lineheight reads as 0, so a missing glyph in DrawSheetText then advances by the
    // spacing alone.
    lineHeight_ = number(root, "lineheight", 0);
    for (const auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string tag = e->Name();
        if (tag == "part") {
            Part p;
            const char* name = e->Attribute("name");
            p.name = name ? name : "";
            // Missing integer attributes read as 0.
            p.x = e->IntAttribute("x");
            p.y = e->IntAttribute("y");
            p.w = e->IntAttribute("w");
            p.h = e->IntAttribute("h");
            parts_.push_back(p);
        } else if (tag == "glyph") {
            Glyph g;
            g.x = e->IntAttribute("x");
            g.y = e->IntAttribute("y");
            g.w = e->IntAttribute("w");
            g.h = e->IntAttribute("h");
            // The advance defaults to the glyph's width, so a sheet without advances sets glyphs
            // edge to edge.
            g.advance = number(e, "advance", static_cast<float>(g.w));
            g.offsetX = number(e, "ox", 0);
            g.offsetY = number(e, "oy", 0);
            // A repeated code keeps the last glyph read; a glyph without a code attribute is
            // stored under 0.
            glyphs_[e->UnsignedAttribute("code")] = g;
        }
    }
    return true;
}

// Linear search: the first part with the name, or -1.
int BitmapParts::FindPart(const std::string& name) const {
    for (size_t i = 0; i < parts_.size(); ++i)
        if (parts_[i].name == name) return static_cast<int>(i);
    return -1;
}

const BitmapParts::Glyph* BitmapParts::FindGlyph(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    // The pointer points into the map and stays usable until the next LoadXml clears it.
    return it == glyphs_.end() ? nullptr : &it->second;
}

}  // namespace tv
