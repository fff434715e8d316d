// Clipping sprites to the visible part of their picture: the visible box, its
// widening per mip level, the level estimate and the screen rectangle.
#include "engine/BillboardTrim.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;

TEST(BillboardTrim, VisibleTexelsBoxTheNonTransparentOnes) {
    // A 16 x 8 picture with two visible texels; alpha 0 elsewhere whatever
    // the colour.
    auto pic = MakePicture(16, 8, [](int x, int y) {
        if ((x == 3 && y == 2) || (x == 10 && y == 5)) return Rgba8{0, 0, 0, 1};
        return Rgba8{255, 255, 255, 0};
    });
    const tv::TexelBox box = tv::VisibleTexels(pic.data(), 16, 8);
    EXPECT_EQ(box.x0, 3);
    EXPECT_EQ(box.y0, 2);
    EXPECT_EQ(box.x1, 11);
    EXPECT_EQ(box.y1, 6);

    auto empty = MakePicture(4, 4, [](int, int) { return Rgba8{9, 9, 9, 0}; });
    EXPECT_TRUE(tv::VisibleTexels(empty.data(), 4, 4).empty());
}

TEST(BillboardTrim, VisiblePartWidensWithTheMipLevel) {
    const tv::TexelBox box{40, 60, 90, 200};   // in a 128 x 256 picture
    struct Case {
        int level;
        float u0, v0, u1, v1;
    };
    const Case cases[] = {
        {0, 38 / 128.f, 58 / 256.f, 92 / 128.f, 202 / 256.f},
        {2, 32 / 128.f, 52 / 256.f, 98 / 128.f, 208 / 256.f},
        {5, 0, 0, 1, 1},   // 64 texels each side: the whole picture
    };
    for (const Case& c : cases) {
        const tv::UvRect r = tv::VisibleUv(box, 128, 256, c.level);
        EXPECT_FLOAT_EQ(r.u0, c.u0) << "level " << c.level;
        EXPECT_FLOAT_EQ(r.v0, c.v0) << "level " << c.level;
        EXPECT_FLOAT_EQ(r.u1, c.u1) << "level " << c.level;
        EXPECT_FLOAT_EQ(r.v1, c.v1) << "level " << c.level;
    }
}

namespace {
// Clip positions of a quad facing the camera, its corners at the given
// pixel positions of a 1000 x 1000 view (w = depth).
void FlatQuad(float clip[4][4], float left, float bottom, float right, float top, float w) {
    const float px[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    for (int i = 0; i < 4; ++i) {
        clip[i][0] = (px[i][0] / 500.0f - 1) * w;
        clip[i][1] = (px[i][1] / 500.0f - 1) * w;
        clip[i][2] = 0;
        clip[i][3] = w;
    }
}
}  // namespace

TEST(BillboardTrim, CoarsestLevelFollowsTheTexelsPerPixel) {
    float clip[4][4];
    // 256 texels over 256 pixels: level 0 read, level 1 if the sampler
    // estimates high; one level of slack on top.
    FlatQuad(clip, 100, 100, 356, 356, 5);
    EXPECT_EQ(tv::CoarsestLevel(clip, 256, 256, 1000, 1000), 2);
    // 256 texels over 32 pixels: level 3 read (4 at the most), 5.
    FlatQuad(clip, 100, 100, 132, 132, 5);
    EXPECT_EQ(tv::CoarsestLevel(clip, 256, 256, 1000, 1000), 5);
    // Magnified: never below 0.
    FlatQuad(clip, 0, 0, 1000, 1000, 5);
    EXPECT_EQ(tv::CoarsestLevel(clip, 16, 16, 1000, 1000), 0);
    // Squeezed along one axis only: the tighter axis decides.
    FlatQuad(clip, 100, 100, 356, 132, 5);
    EXPECT_EQ(tv::CoarsestLevel(clip, 256, 256, 1000, 1000), 5);
    // Behind the eye or degenerate: no clipping.
    FlatQuad(clip, 100, 100, 356, 356, -1);
    EXPECT_EQ(tv::CoarsestLevel(clip, 256, 256, 1000, 1000), -1);
    FlatQuad(clip, 100, 100, 100, 356, 5);
    EXPECT_EQ(tv::CoarsestLevel(clip, 256, 256, 1000, 1000), -1);
}

TEST(BillboardTrim, ScreenRectHoldsThePartOfTheQuad) {
    // Identity camera: the quad's plane is clip space, the view 200 x 100.
    const tv::Mat4 mvp = tv::Identity();
    // Quad -1..1 both ways; the right half, top quarter of the picture
    // (v runs down, so the top quarter is y 0.5..1).
    const tv::UvRect part{0.5f, 0.0f, 1.0f, 0.25f};
    const auto r = tv::ScreenRect(mvp, -1, -1, 1, 1, part, 200, 100);
    // x 0..1 -> pixels 100..200, y 0.5..1 -> pixels 75..100; one pixel more.
    EXPECT_EQ(r[0], 99);
    EXPECT_EQ(r[1], 74);
    EXPECT_EQ(r[2], 101);   // clipped at the right edge
    EXPECT_EQ(r[3], 26);
    // The whole picture: the whole view.
    const auto all = tv::ScreenRect(mvp, -1, -1, 1, 1, tv::UvRect{}, 200, 100);
    EXPECT_EQ(all, (std::array<int, 4>{0, 0, 200, 100}));
}

TEST(BillboardTrim, ShiftedPartFollowsTheShiftAndReachesOnAtClampedEdges) {
    // Visible rows 0.25..0.75, columns to the right edge; shifted down by 0.1
    // (the quad reads 0.1 further down the picture).
    const tv::UvRect r = tv::ShiftedPart({0.2f, 0.25f, 1.0f, 0.75f}, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(r.u0, 0.2f);
    EXPECT_FLOAT_EQ(r.v0, 0.15f);
    EXPECT_FLOAT_EQ(r.u1, 1.0f);   // the clamp repeats the right edge
    EXPECT_FLOAT_EQ(r.v1, 0.65f);
}

TEST(BillboardTrim, BandsShareNoPixelAndHoldEveryVisiblePixel) {
    // A tree: a wide crown in the top half, a trunk 4 texels wide below,
    // drawn on a 256 x 256 view as the quad -1..1 (identity camera), with a
    // texture shift down of a quarter texel row.
    const int tw = 64, th = 64;
    auto pic = MakePicture(tw, th, [](int x, int y) {
        const bool crown = y < 32 && x >= 8 && x < 56;
        const bool trunk = y >= 32 && x >= 30 && x < 34;
        return Rgba8{0, 0, 0, static_cast<uint8_t>(crown || trunk ? 255 : 0)};
    });
    const tv::RowSpans rows = tv::VisibleRowSpans(pic.data(), tw, th);
    const tv::Mat4 mvp = tv::Identity();
    const float shiftV = 0.25f / th;
    const int level = 0;
    const tv::UvRect part = tv::ShiftedPart(tv::VisibleUv(tv::VisibleTexels(pic.data(), tw, th), tw, th, level), 0, shiftV);
    const auto rect = tv::ScreenRect(mvp, -1, -1, 1, 1, part, 256, 256);
    std::array<std::array<int, 4>, 4> bands{};
    const int n = tv::ClipBands(mvp, -1, -1, 1, 1, 0, shiftV, rows, tw, th, level, rect, 256, 256, bands);
    ASSERT_EQ(n, 4);
    // The lowest band (screen rows from the bottom) shows only the trunk.
    EXPECT_EQ(bands[0][1], rect[1]);
    EXPECT_LT(bands[0][2], rect[2] / 4);
    EXPECT_EQ(bands[3][2], rect[2]);
    // Every pixel whose sample can touch a visible texel (within two texels)
    // lies in exactly one band; no pixel lies in two.
    for (int py = 0; py < 256; ++py)
        for (int px = 0; px < 256; ++px) {
            int inside = 0;
            for (int i = 0; i < n; ++i) {
                const auto& b = bands[size_t(i)];
                if (px >= b[0] && px < b[0] + b[2] && py >= b[1] && py < b[1] + b[3]) ++inside;
            }
            ASSERT_LE(inside, 1) << px << ", " << py;
            // Pixel centre to texel position (screen y up, picture rows down).
            const float tx = (px + 0.5f) / 256 * tw;
            const float ty = (1 - (py + 0.5f) / 256 + shiftV) * th;
            bool near = false;
            for (int y = std::max(0, int(ty) - 2); y <= std::min(th - 1, int(ty) + 2) && !near; ++y)
                for (int x = std::max(0, int(tx) - 2); x <= std::min(tw - 1, int(tx) + 2); ++x)
                    if (pic[(size_t(y) * tw + x) * 4 + 3] != 0) {
                        near = true;
                        break;
                    }
            if (near) {
                ASSERT_EQ(inside, 1) << px << ", " << py;
            }
        }
}
