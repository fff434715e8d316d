#include "engine/BillboardTrim.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tv {

TexelBox VisibleTexels(const unsigned char* rgba, int width, int height) {
    TexelBox box{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = rgba + static_cast<size_t>(y) * width * 4;
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x)
            if (row[x * 4 + 3] != 0) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        box.x0 = std::min(box.x0, first);
        box.x1 = std::max(box.x1, last + 1);
        box.y0 = std::min(box.y0, y);
        box.y1 = std::max(box.y1, y + 1);
    }
    if (box.empty()) return TexelBox{};
    return box;
}

UvRect VisibleUv(const TexelBox& box, int width, int height, int level) {
    if (width <= 0 || height <= 0 || box.empty() || level < 0) return UvRect{};
    const int shift = std::min(level + 1, 30);
    const long margin = 1L << shift;
    const long x0 = std::max(0L, box.x0 - margin), x1 = std::min<long>(width, box.x1 + margin);
    const long y0 = std::max(0L, box.y0 - margin), y1 = std::min<long>(height, box.y1 + margin);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    return {static_cast<float>(x0) / w, static_cast<float>(y0) / h, static_cast<float>(x1) / w,
            static_cast<float>(y1) / h};
}

int CoarsestLevel(const float clip[4][4], int texWidth, int texHeight, int viewWidth,
                  int viewHeight) {
    if (texWidth <= 0 || texHeight <= 0 || viewWidth <= 0 || viewHeight <= 0) return -1;
    float px[4][2];
    for (int i = 0; i < 4; ++i) {
        const float w = clip[i][3];
        if (!(w > 1e-3f)) return -1;   // at or behind the eye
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
    const int level = static_cast<int>(std::floor(lod + 0.5f)) + 1;
    return std::max(0, level);
}

std::array<int, 4> ScreenRect(const Mat4& mvp, float x0, float y0, float x1, float y1,
                              const UvRect& part, int viewWidth, int viewHeight) {
    const float w = x1 - x0, h = y1 - y0;
    const float left = x0 + part.u0 * w, right = x0 + part.u1 * w;
    const float top = y1 - part.v0 * h, bottom = y1 - part.v1 * h;
    const float corners[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const auto& c : corners) {
        float clip[4];
        for (int r = 0; r < 4; ++r) clip[r] = mvp[r] * c[0] + mvp[4 + r] * c[1] + mvp[12 + r];
        if (!(clip[3] > 1e-3f)) return {0, 0, -1, -1};
        const float sx = (clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(viewWidth);
        const float sy = (clip[1] / clip[3] * 0.5f + 0.5f) * static_cast<float>(viewHeight);
        minX = std::min(minX, sx);
        maxX = std::max(maxX, sx);
        minY = std::min(minY, sy);
        maxY = std::max(maxY, sy);
    }
    const auto clampTo = [](float v, int hi) {
        return static_cast<int>(std::clamp(v, -1.0f, static_cast<float>(hi) + 1));
    };
    const int ax = std::max(0, clampTo(std::floor(minX), viewWidth) - 1);
    const int ay = std::max(0, clampTo(std::floor(minY), viewHeight) - 1);
    const int bx = std::min(viewWidth, clampTo(std::ceil(maxX), viewWidth) + 1);
    const int by = std::min(viewHeight, clampTo(std::ceil(maxY), viewHeight) + 1);
    return {ax, ay, std::max(0, bx - ax), std::max(0, by - ay)};
}

}  // namespace tv
