/*
 * Finds the texels of a sprite picture whose alpha is above zero and turns them into screen
 * rectangles that a billboard can be clipped to. VisibleRowSpans scans each row for its visible
 * columns, and BoxOfRows and VisibleTexels reduce the spans to one box. VisibleUv widens that box
 * for the mip level that CoarsestLevel estimates from the quad's projected corners. ScreenRect
 * projects a part of the picture to a pixel rectangle, and ClipBands splits that rectangle into
 * row bands, mapping each band back to learn which picture rows it can read. All projections index
 * mvp as column * 4 + row, with the quad in its z = 0 plane.
 */
#include "engine/BillboardTrim.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace tv {

RowSpans VisibleRowSpans(const unsigned char* rgba, int width, int height) {
    // A negative height gives no rows; every row starts as the empty span {0, 0}.
    RowSpans rows(static_cast<size_t>(std::max(0, height)), std::array<int, 2>{0, 0});
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = rgba + static_cast<size_t>(y) * width * 4;
        // From each end to its first visible texel: the middle of a row is
        // never read.
        int first = 0;
        while (first < width && row[first * 4 + 3] == 0) ++first;
        // A fully transparent row keeps {0, 0}.
        if (first == width) continue;
        int last = width - 1;
        while (row[last * 4 + 3] == 0) --last;
        rows[static_cast<size_t>(y)] = {first, last + 1};
    }
    return rows;
}

TexelBox BoxOfRows(const RowSpans& rows) {
    // The box starts inverted, so the first non-empty span sets it; with no visible row it stays
    // empty and becomes the all-zero TexelBox.
    TexelBox box{INT32_MAX, INT32_MAX, 0, 0};
    for (size_t y = 0; y < rows.size(); ++y) {
        const auto& span = rows[y];
        if (span[1] <= span[0]) continue;
        box.x0 = std::min(box.x0, span[0]);
        box.x1 = std::max(box.x1, span[1]);
        box.y0 = std::min(box.y0, static_cast<int>(y));
        box.y1 = std::max(box.y1, static_cast<int>(y) + 1);
    }
    if (box.empty()) return TexelBox{};
    return box;
}

TexelBox VisibleTexels(const unsigned char* rgba, int width, int height) {
    return BoxOfRows(VisibleRowSpans(rgba, width, height));
}

UvRect VisibleUv(const TexelBox& box, int width, int height, int level) {
    if (width <= 0 || height <= 0 || box.empty() || level < 0) return UvRect{};
    // The margin is 2^(level+1) base texels, which is two texels of that level: 2 at level 0, 8 at
    // level 2. Capping the shift at 30 keeps it defined. With box x 10..20, width 64 and level 1,
    // the margin is 4, giving u 6/64..24/64.
    const int shift = std::min(level + 1, 30);
    const long margin = 1L << shift;
    const long x0 = std::max(0L, box.x0 - margin), x1 = std::min<long>(width, box.x1 + margin);
    const long y0 = std::max(0L, box.y0 - margin), y1 = std::min<long>(height, box.y1 + margin);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    return {static_cast<float>(x0) / w, static_cast<float>(y0) / h, static_cast<float>(x1) / w,
            static_cast<float>(y1) / h};
}

UvRect ShiftedPart(const UvRect& part, float shiftU, float shiftV) {
    UvRect q;
    // A side at the picture's edge stays there, because clamping repeats the edge texels beyond
    // it. Any other side moves by minus the shift, since quad coordinate u reads the picture at u
    // + shiftU.
    q.u0 = part.u0 <= 0 ? 0 : std::clamp(part.u0 - shiftU, 0.0f, 1.0f);
    q.v0 = part.v0 <= 0 ? 0 : std::clamp(part.v0 - shiftV, 0.0f, 1.0f);
    q.u1 = part.u1 >= 1 ? 1 : std::clamp(part.u1 - shiftU, 0.0f, 1.0f);
    q.v1 = part.v1 >= 1 ? 1 : std::clamp(part.v1 - shiftV, 0.0f, 1.0f);
    return q;
}

int CoarsestLevel(const float clip[4][4], int texWidth, int texHeight, int viewWidth,
                  int viewHeight) {
    if (texWidth <= 0 || texHeight <= 0 || viewWidth <= 0 || viewHeight <= 0) return -1;
    float px[4][2];
    for (int i = 0; i < 4; ++i) {
        const float w = clip[i][3];
        if (!(w > 1e-3f)) return -1;   // at or behind the eye
        // This is NDC times half the viewport, so positions are pixels from the viewport centre;
        // only differences between corners are used, so that offset does not matter.
        px[i][0] = clip[i][0] / w * 0.5f * static_cast<float>(viewWidth);
        px[i][1] = clip[i][1] / w * 0.5f * static_cast<float>(viewHeight);
    }
    // Corners: 0 (u0, v1), 1 (u1, v1), 2 (u1, v0), 3 (u0, v0). Of each pair of
    // opposite edges take the shorter one: that end of a quad seen at an
    // angle is where the texels are packed tightest.
    const auto len = [&](int a, int b) {
        return std::hypot(px[b][0] - px[a][0], px[b][1] - px[a][1]);
    };
    const bool bottomShorter = len(0, 1) <= len(3, 2);
    const bool leftShorter = len(0, 3) <= len(1, 2);
    const int ua = bottomShorter ? 0 : 3, ub = bottomShorter ? 1 : 2;
    const int va = leftShorter ? 3 : 2, vb = leftShorter ? 0 : 1;
    // Pixels per texel along u and along v.
    const float eu[2] = {(px[ub][0] - px[ua][0]) / static_cast<float>(texWidth),
                         (px[ub][1] - px[ua][1]) / static_cast<float>(texWidth)};
    const float ev[2] = {(px[vb][0] - px[va][0]) / static_cast<float>(texHeight),
                         (px[vb][1] - px[va][1]) / static_cast<float>(texHeight)};
    // The signed pixel area of one texel; near zero the quad is seen edge-on and no level can be
    // trusted.
    const float det = eu[0] * ev[1] - eu[1] * ev[0];
    if (!(std::fabs(det) > 1e-12f)) return -1;
    // Texels per pixel: the columns of the inverse map.
    const float dx = std::hypot(ev[1], eu[1]) / std::fabs(det);
    const float dy = std::hypot(ev[0], eu[0]) / std::fabs(det);
    // The sampler's own estimate may differ from this one by up to a factor
    // of two in either direction; take half a level for that and one more
    // level for the nearest-level choice.
    const float rho = std::max(dx, dy) * 1.5f;
    const float lod = std::log2(std::max(rho, 1e-6f));
    // Example: 256 texels over 64 pixels gives dx = dy = 4, rho 6, log2 about 2.585, rounded to 3,
    // plus one makes level 4. A magnified picture gives a negative lod, which is raised to 0.
    const int level = static_cast<int>(std::floor(lod + 0.5f)) + 1;
    return std::max(0, level);
}

int CoarsestLevel(const Mat4& mvp, float x0, float y0, float x1, float y1, int texWidth,
                  int texHeight, int viewWidth, int viewHeight) {
    // The corners in the order the other overload expects. y0 is the v = 1 side, so y grows upward
    // while v grows downward.
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    float clip[4][4];
    for (int i = 0; i < 4; ++i)
        for (int r = 0; r < 4; ++r)
            clip[i][r] = mvp[r] * corners[i][0] + mvp[4 + r] * corners[i][1] + mvp[12 + r];
    return CoarsestLevel(clip, texWidth, texHeight, viewWidth, viewHeight);
}

std::array<int, 4> ScreenRect(const Mat4& mvp, float x0, float y0, float x1, float y1,
                              const UvRect& part, int viewWidth, int viewHeight) {
    // The part's texture rectangle in plane coordinates, with v measured down from y1.
    const float w = x1 - x0, h = y1 - y0;
    const float left = x0 + part.u0 * w, right = x0 + part.u1 * w;
    const float top = y1 - part.v0 * h, bottom = y1 - part.v1 * h;
    const float corners[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const auto& c : corners) {
        float clip[4];
        for (int r = 0; r < 4; ++r) clip[r] = mvp[r] * c[0] + mvp[4 + r] * c[1] + mvp[12 + r];
        // A corner at or behind the eye makes the whole rectangle unusable, signalled by width -1.
        if (!(clip[3] > 1e-3f)) return {0, 0, -1, -1};
        // Window coordinates, counted from the bottom left of the viewport.
        const float sx = (clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(viewWidth);
        const float sy = (clip[1] / clip[3] * 0.5f + 0.5f) * static_cast<float>(viewHeight);
        minX = std::min(minX, sx);
        maxX = std::max(maxX, sx);
        minY = std::min(minY, sy);
        maxY = std::max(maxY, sy);
    }
    // Limiting to -1..hi+1 before the int cast keeps far-off projected points from overflowing
    // int.
    const auto clampTo = [](float v, int hi) {
        return static_cast<int>(std::clamp(v, -1.0f, static_cast<float>(hi) + 1));
    };
    // Widened by a pixel on each side, then kept in the viewport: x 10.3..20.7 on a 100-pixel view
    // gives x 9, width 13.
    const int ax = std::max(0, clampTo(std::floor(minX), viewWidth) - 1);
    const int ay = std::max(0, clampTo(std::floor(minY), viewHeight) - 1);
    const int bx = std::min(viewWidth, clampTo(std::ceil(maxX), viewWidth) + 1);
    const int by = std::min(viewHeight, clampTo(std::ceil(maxY), viewHeight) + 1);
    return {ax, ay, std::max(0, bx - ax), std::max(0, by - ay)};
}

namespace {

// The quad's plane (x, y, 0) to clip space, as a 3 x 3 map of (x, y, 1) to
// (X, Y, W), row-major.
struct PlaneMap {
    // Rows X, Y and W of mvp for the columns x, y and the translation; Z is left out because only
    // screen x and y are needed.
    float m[3][3];
    // Set only when ok is true; when the determinant is near zero the plane is seen edge-on and ok
    // stays false.
    float inv[3][3];
    bool ok = false;
};

PlaneMap MakePlaneMap(const Mat4& mvp) {
    PlaneMap p;
    const int rows[3] = {0, 1, 3};
    for (int r = 0; r < 3; ++r) {
        p.m[r][0] = mvp[rows[r]];
        p.m[r][1] = mvp[4 + rows[r]];
        p.m[r][2] = mvp[12 + rows[r]];
    }
    const auto& a = p.m;
    const float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                      a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                      a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (!(std::fabs(det) > 1e-20f)) return p;
    const float k = 1.0f / det;
    // The inverse is the adjugate (transposed cofactors) scaled by 1 / det.
    p.inv[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * k;
    p.inv[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * k;
    p.inv[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * k;
    p.inv[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * k;
    p.inv[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * k;
    p.inv[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * k;
    p.inv[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * k;
    p.inv[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * k;
    p.inv[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * k;
    p.ok = true;
    return p;
}

}  // namespace

int ClipBands(const Mat4& mvp, float x0, float y0, float x1, float y1, float shiftU,
              float shiftV, const RowSpans& rows, int texWidth, int texHeight, int level,
              const std::array<int, 4>& rect, int viewWidth, int viewHeight,
              std::array<std::array<int, 4>, 4>& out) {
    // rows must hold one span per texture row, since rows are indexed up to texHeight.
    if (texWidth <= 0 || texHeight <= 0 || level < 0 || rows.size() != size_t(texHeight) ||
        rect[2] <= 0 || rect[3] <= 0 || viewWidth <= 0 || viewHeight <= 0)
        return 0;
    const PlaneMap map = MakePlaneMap(mvp);
    if (!map.ok) return 0;
    const float qw = x1 - x0, qh = y1 - y0;
    if (!(std::fabs(qw) > 1e-12f) || !(std::fabs(qh) > 1e-12f)) return 0;
    const float vw = static_cast<float>(viewWidth), vh = static_cast<float>(viewHeight);
    // Screen pixel position to (u, v); false where the plane is not in front.
    const auto toUv = [&](float sx, float sy, float& u, float& v) {
        // The screen point as a homogeneous NDC point (x, y, 1); inv takes it back to a plane
        // point known only up to scale.
        const float n[3] = {sx / vw * 2 - 1, sy / vh * 2 - 1, 1};
        float q[3];
        for (int r = 0; r < 3; ++r)
            q[r] = map.inv[r][0] * n[0] + map.inv[r][1] * n[1] + map.inv[r][2] * n[2];
        if (!(std::fabs(q[2]) > 1e-20f)) return false;
        const float x = q[0] / q[2], y = q[1] / q[2];
        // Dividing by q[2] loses the sign of W, so W is recomputed from the plane point to tell in
        // front from behind.
        const float w = map.m[2][0] * x + map.m[2][1] * y + map.m[2][2];
        if (!(w > 1e-3f)) return false;
        u = (x - x0) / qw;
        v = (y1 - y) / qh;
        return true;
    };
    const auto toScreenX = [&](float u, float v, float& sx) {
        const float x = x0 + u * qw, y = y1 - v * qh;
        const float X = map.m[0][0] * x + map.m[0][1] * y + map.m[0][2];
        const float W = map.m[2][0] * x + map.m[2][1] * y + map.m[2][2];
        if (!(W > 1e-3f)) return false;
        sx = (X / W * 0.5f + 0.5f) * vw;
        return true;
    };
    // The same two-texels-of-the-level widening that VisibleUv uses.
    const int margin = 1 << std::min(level + 1, 30);
    const int bands = static_cast<int>(out.size());
    int count = 0;
    for (int b = 0; b < bands; ++b) {
        // Integer division splits rect's rows evenly with no gaps or overlaps: rows 10..20 in four
        // bands give 10..12, 12..15, 15..17 and 17..20.
        const int ya = rect[1] + rect[3] * b / bands, yb = rect[1] + rect[3] * (b + 1) / bands;
        if (yb <= ya) continue;
        // The picture rows the band's pixels can read: corners of the band
        // mapped back, widened by the filter's reach and a texel for rounding.
        float vMin = 1e30f, vMax = -1e30f;
        const float xs[2] = {static_cast<float>(rect[0]), static_cast<float>(rect[0] + rect[2])};
        const float ys[2] = {static_cast<float>(ya), static_cast<float>(yb)};
        bool ok = true;
        for (float sx : xs)
            for (float sy : ys) {
                float u = 0, v = 0;
                if (!toUv(sx, sy, u, v)) ok = false;
                // Where the picture is read: shifted, clamped to its edges.
                v = std::clamp(v + shiftV, 0.0f, 1.0f);
                vMin = std::min(vMin, v);
                vMax = std::max(vMax, v);
            }
        if (!ok) return 0;
        const float th = static_cast<float>(texHeight);
        // Widened by the filter margin and one more row for rounding, then kept inside the
        // picture.
        const int r0 = std::max(0, static_cast<int>(std::floor(vMin * th)) - margin - 1);
        const int r1 = std::min(texHeight, static_cast<int>(std::ceil(vMax * th)) + margin + 1);
        int c0 = texWidth, c1 = 0;
        // The union of the visible spans over those rows gives the columns the band can show.
        for (int r = r0; r < r1; ++r) {
            const auto& span = rows[static_cast<size_t>(r)];
            if (span[1] <= span[0]) continue;
            c0 = std::min(c0, span[0]);
            c1 = std::max(c1, span[1]);
        }
        if (c1 <= c0) continue;   // nothing visible in these rows
        c0 = std::max(0, c0 - margin);
        c1 = std::min(texWidth, c1 + margin);
        // Where those columns of those rows land on screen.
        const float tw = static_cast<float>(texWidth);
        // The picture box goes back into quad coordinates, and its corners are projected; only
        // screen x is needed, because the band's rows are fixed.
        const UvRect q = ShiftedPart({static_cast<float>(c0) / tw, static_cast<float>(r0) / th,
                                      static_cast<float>(c1) / tw, static_cast<float>(r1) / th},
                                     shiftU, shiftV);
        const float us[2] = {q.u0, q.u1};
        const float vs[2] = {q.v0, q.v1};
        float sxMin = 1e30f, sxMax = -1e30f;
        for (float u : us)
            for (float v : vs) {
                float sx = 0;
                if (!toScreenX(u, v, sx)) return 0;
                sxMin = std::min(sxMin, sx);
                sxMax = std::max(sxMax, sx);
            }
        // Floor and ceil plus a pixel each way keep every touched pixel; limiting to -1 and vw+1
        // first keeps the int cast in range.
        const int left = std::max(rect[0], static_cast<int>(std::floor(std::max(sxMin, -1.0f))) - 1);
        const int right = std::min(rect[0] + rect[2],
                                   static_cast<int>(std::ceil(std::min(sxMax, vw + 1))) + 1);
        if (right <= left) continue;
        // At most out.size() bands are written, one per loop pass, each inside rect and sharing no
        // row with another.
        out[static_cast<size_t>(count++)] = {left, ya, right - left, yb - ya};
    }
    return count;
}

}  // namespace tv
