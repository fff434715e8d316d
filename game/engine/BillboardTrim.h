// Clipping billboards to the visible part of their picture.
//
// A sprite picture is often mostly transparent around its shape. Where those
// texels cannot change the frame (alpha-tested away, or blended by their
// alpha without writing depth), only the pixels that can read a texel with
// alpha above zero need drawing. The quad is drawn whole, with its original
// corners and texture coordinates, but clipped to screen rectangles around
// that part (a few bands of pixel rows, each as narrow as the picture rows it
// shows): every pixel drawn gets exactly the values it got before, and the
// rasteriser fills fewer pixels.
#pragma once

#include "engine/Math3D.h"

#include <array>
#include <vector>

namespace tv {

// Texels with alpha above zero: [x0, x1) x [y0, y1) in texels of the base
// picture (rows top to bottom). Empty (x1 <= x0) when the picture is fully
// transparent.
struct TexelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// Scans RGBA8 pixels (rows top to bottom).
TexelBox VisibleTexels(const unsigned char* rgba, int width, int height);

// Per row of the picture, the columns [first, last + 1) holding its texels
// with alpha above zero; {0, 0} for a row without any.
using RowSpans = std::vector<std::array<int, 2>>;
RowSpans VisibleRowSpans(const unsigned char* rgba, int width, int height);

// The box around the texels of the rows' spans.
TexelBox BoxOfRows(const RowSpans& rows);

// A part of the picture in texture coordinates (u right, v down).
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// The part of the picture that can show when the sampler reads mip level
// `level` or a finer one: the visible texels widened by two texels of that
// level on every side (the linear filter reaches one texel, and the boxes of
// the smaller levels spread a texel further), kept inside the picture.
UvRect VisibleUv(const TexelBox& box, int width, int height, int level);

// The coarsest mip level the sampler can pick for a quad whose corners
// (u, v) = (0, 1), (1, 1), (1, 0), (0, 0) land on the given clip positions,
// for a picture of the given size on a viewport of the given size. With one
// level of slack over the estimate; -1 when the quad is not safely in front
// of the camera or is degenerate (then it must not be trimmed).
int CoarsestLevel(const float clip[4][4], int texWidth, int texHeight, int viewWidth,
                  int viewHeight);

// The same for the quad x0..x1, y0..y1 in its own plane (u 0..1 left to
// right, v 0..1 top to bottom), which mvp maps to clip space.
int CoarsestLevel(const Mat4& mvp, float x0, float y0, float x1, float y1, int texWidth,
                  int texHeight, int viewWidth, int viewHeight);

// `part` of a picture as the part of a quad whose texture coordinates are
// shifted by (shiftU, shiftV) and clamped to the picture's edges: a side of
// `part` on the picture's edge reaches on without end (the clamp repeats the
// edge texels).
UvRect ShiftedPart(const UvRect& part, float shiftU, float shiftV);

// The rectangle of frame pixels (x, y from the bottom left, width, height)
// that holds every pixel of the part of a billboard quad (x0..x1, y0..y1 in
// its own plane, u 0..1 left to right, v 0..1 top to bottom) showing `part`
// of its picture, widened by a pixel; mvp maps the quad's plane to clip space.
// Drawing the whole quad clipped to it fills only those pixels and gives each
// of them exactly the values the unclipped quad gives. Width -1 when a corner
// is not safely in front of the camera.
std::array<int, 4> ScreenRect(const Mat4& mvp, float x0, float y0, float x1, float y1,
                              const UvRect& part, int viewWidth, int viewHeight);

// Cuts a billboard's screen rectangle `rect` (from ScreenRect) into up to
// `out.size()` bands of whole pixel rows, each narrowed to the columns where
// the picture rows it can show (widened as VisibleUv widens) have visible
// texels. Bands share no pixel; a band that can show nothing is left out.
// Returns how many were written; 0 when the quad's plane cannot be mapped
// back from the screen safely (then draw with `rect` alone).
// The quad's texture coordinates are shifted by (shiftU, shiftV) and clamped
// to the picture.
int ClipBands(const Mat4& mvp, float x0, float y0, float x1, float y1, float shiftU,
              float shiftV, const RowSpans& rows, int texWidth, int texHeight, int level,
              const std::array<int, 4>& rect, int viewWidth, int viewHeight,
              std::array<std::array<int, 4>, 4>& out);

}  // namespace tv
