// A whole play-like frame through the GL backend, saved as a screenshot.
// Set GRUMLET_ENGINE_SHOT to a file name to keep the picture for a look.
#include "PlayScene.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace enginetest;

TEST(GlScene, PlayFrameFillsTheScreenAndSavesAScreenshot) {
    TempDir dir;
    tv::Engine engine(tv::BackendKind::Gl);
    ASSERT_TRUE(engine.InitWindowed(640, 512, true));
    playscene::PlayScene scene(engine, dir.path().string());
    scene.DrawFrame(1000);

    const char* keep = std::getenv("GRUMLET_ENGINE_SHOT");
    const std::string path = keep ? keep : dir.file("scene.png");
    ASSERT_TRUE(engine.SaveScreenshot(path));
    tv::Image image;
    std::string error;
    ASSERT_TRUE(tv::LoadImageFile(path, image, error)) << error;
    ASSERT_EQ(image.width, 640);
    // The scene fills the screen: nothing near black across the upper part
    // (sky or scenery; a dark crown outline may sit on the probe line) or
    // along the sides.
    auto px = [&](int x, int y) { return &image.rgba[(size_t(y) * image.width + x) * 4]; };
    for (int x = 0; x < 640; x += 16) {
        const uint8_t* p = px(x, 150);
        EXPECT_GT(p[0] + p[1] + p[2], 100) << "x " << x;
    }
    for (int y = 0; y < 512; y += 16) {
        EXPECT_GT(px(0, y)[0] + px(0, y)[1] + px(0, y)[2], 60) << "left edge y " << y;
        EXPECT_GT(px(639, y)[0] + px(639, y)[1] + px(639, y)[2], 60) << "right edge y " << y;
    }
}

TEST(GlScene, SkyFillsTheBackgroundForEveryCameraPosition) {
    TempDir dir;
    tv::Engine engine(tv::BackendKind::Gl);
    ASSERT_TRUE(engine.InitWindowed(400, 250, true));   // wide: 16:10
    playscene::PlayScene scene(engine, dir.path().string());
    scene.ShowHud(false);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    const float cameras[][2] = {{-20, 19}, {20, -8}, {600, 19}, {1100, 3}, {-90, 0}};
    for (const auto& cam : cameras) {
        scene.DrawFrame(0, cam[0], cam[1]);
        ASSERT_TRUE(engine.renderer().ReadPixels(rgba, w, h));
        int black = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            if (rgba[i] + rgba[i + 1] + rgba[i + 2] < 20) ++black;
        EXPECT_EQ(black, 0) << "camera " << cam[0] << ", " << cam[1];
    }
}

// The speed-ups of the GL frame (sprites clipped to the visible part of their
// picture, the cloud band clipped to the rows its picture can show in, the
// sky drawn after the terrain where the terrain leaves room,
// terrain cells, water and sky left out where nearer terrain hides them)
// must not change the picture: the same frames drawn with them on and
// off, from several cameras and at several sizes, compared pixel by pixel.
// A sprite's visible part is drawn as triangles of its own, whose values
// the rasteriser works out afresh: a channel may differ by one step of
// rounding, never more, and no pixel may be covered or left that was not.
TEST(GlScene, FastDrawingGivesTheSamePicture) {
    using playscene::PlayScene;
    TempDir dir;
    const int sizes[][2] = {{640, 512}, {320, 200}};
    // The last camera is high enough to look into the cloud band.
    const float cameras[][3] = {{20, 4, 1000}, {35, 10, 5000}, {5, -2, 20000}, {50, 20, 12000}};
    // The whole frame, and frames where no opaque layer follows the sky (it
    // must then be drawn before what follows, as given). The water drifts
    // on from frame to frame unless the clock stands at 0: frames with water
    // are drawn at 0.
    const int partSets[] = {PlayScene::kAll, PlayScene::kSky | PlayScene::kTerrain | PlayScene::kObjects,
                            PlayScene::kSky | PlayScene::kObjects, PlayScene::kSky};
    for (const auto& size : sizes) {
        tv::Engine engine(tv::BackendKind::Gl);
        ASSERT_TRUE(engine.InitWindowed(size[0], size[1], true));
        PlayScene scene(engine, dir.path().string());
        for (const int parts : partSets)
            for (const auto& cam : cameras) {
                scene.SetParts(parts);
                std::vector<uint8_t> slow, fast;
                int w = 0, h = 0;
                const float t = (parts & PlayScene::kWater) ? 0.0f : cam[2];
                engine.trimBillboards = false;
                engine.cullHidden = false;
                engine.renderer().SetDeferBackground(false);
                scene.DrawFrame(t, cam[0], cam[1]);
                ASSERT_TRUE(engine.renderer().ReadPixels(slow, w, h));
                const int allTriangles = engine.TrianglesThisFrame();
                engine.trimBillboards = true;
                engine.cullHidden = true;
                engine.renderer().SetDeferBackground(true);
                scene.DrawFrame(t, cam[0], cam[1]);
                ASSERT_TRUE(engine.renderer().ReadPixels(fast, w, h));
                // The terrain reaches far beyond the frame: culling must
                // leave something out, or the comparison proves nothing.
                if (parts & PlayScene::kTerrain) {
                    EXPECT_LT(engine.TrianglesThisFrame(), allTriangles);
                }
                ASSERT_EQ(slow.size(), fast.size());
                size_t differing = 0, first = slow.size();
                for (size_t i = 0; i < slow.size(); i += 4) {
                    int most = 0;
                    for (size_t c = i; c < i + 4; ++c)
                        most = std::max(most, std::abs(int(slow[c]) - int(fast[c])));
                    if (most > 1) {
                        ++differing;
                        first = std::min(first, i / 4);
                    }
                }
                EXPECT_EQ(differing, 0u)
                    << size[0] << "x" << size[1] << ", parts " << parts << ", camera " << cam[0]
                    << ", " << cam[1] << ": first at x " << first % size_t(w) << " y "
                    << first / size_t(w);
            }
    }
}

// At a render scale below 1 the 3D scene is drawn smaller and scaled up: it
// still fills the whole frame and looks like the full-size one, the sprite
// and terrain shortcuts work in the smaller target's pixels (the same picture
// with them on and off), and what is drawn in 2D afterwards stays sharp.
TEST(GlScene, ARenderScaleDrawsTheSceneSmallerAndKeeps2DSharp) {
    using playscene::PlayScene;
    TempDir dir;
    constexpr int W = 640, H = 512;
    tv::Engine engine(tv::BackendKind::Gl);
    ASSERT_TRUE(engine.InitWindowed(W, H, true));
    PlayScene scene(engine, dir.path().string());
    scene.ShowHud(false);
    std::vector<uint8_t> full, half, plain;
    int w = 0, h = 0;
    scene.DrawFrame(0);
    ASSERT_TRUE(engine.renderer().ReadPixels(full, w, h));
    EXPECT_FALSE(engine.renderer().Counters().sceneScaled);

    for (const float scale : {0.5f, 0.75f}) {
        engine.SetRenderScale(scale);
        scene.DrawFrame(0);
        ASSERT_TRUE(engine.renderer().ReadPixels(half, w, h));
        ASSERT_EQ(w, W);
        EXPECT_TRUE(engine.renderer().Counters().sceneScaled);
        double difference = 0;
        int black = 0;
        for (size_t i = 0; i < half.size(); i += 4) {
            for (size_t c = i; c < i + 3; ++c) difference += std::abs(int(half[c]) - int(full[c]));
            if (half[i] + half[i + 1] + half[i + 2] < 20) ++black;
        }
        EXPECT_LT(difference / (double(W) * H * 3), 12.0) << "scale " << scale;
        EXPECT_EQ(black, 0) << "scale " << scale;

        engine.trimBillboards = engine.cullHidden = false;
        engine.renderer().SetDeferBackground(false);
        scene.DrawFrame(0);
        ASSERT_TRUE(engine.renderer().ReadPixels(plain, w, h));
        engine.trimBillboards = engine.cullHidden = true;
        engine.renderer().SetDeferBackground(true);
        size_t differing = 0;
        for (size_t i = 0; i < plain.size(); ++i)
            if (std::abs(int(plain[i]) - int(half[i])) > 1) ++differing;
        EXPECT_EQ(differing, 0u) << "shortcuts at scale " << scale;
    }

    // A white square on odd pixel edges drawn in 2D over a scaled scene (a
    // grey layer over the whole frame): exactly white inside, its edges one
    // pixel sharp.
    tv::Renderer& r = engine.renderer();
    const std::vector<tv::Vertex3D> layer = {{-1, -1, 0, 0, 0, 0, 0, .3f, .3f, .3f, 1},
                                             {1, -1, 0, 0, 0, 0, 0, .3f, .3f, .3f, 1},
                                             {1, 1, 0, 0, 0, 0, 0, .3f, .3f, .3f, 1},
                                             {-1, 1, 0, 0, 0, 0, 0, .3f, .3f, .3f, 1}};
    const uint32_t grey = r.CreateGeometry(layer, {0, 1, 2, 0, 2, 3});
    std::array<float, 16> identity{};
    for (int i = 0; i < 4; ++i) identity[size_t(i) * 5] = 1;
    const float x0 = 101, y0 = 77, x1 = 151, y1 = 127;
    const tv::Vertex2D quad[6] = {{x0, y0, 0, 0, 1, 1, 1, 1}, {x1, y0, 1, 0, 1, 1, 1, 1},
                                  {x1, y1, 1, 1, 1, 1, 1, 1}, {x0, y0, 0, 0, 1, 1, 1, 1},
                                  {x1, y1, 1, 1, 1, 1, 1, 1}, {x0, y1, 0, 1, 1, 1, 1, 1}};
    engine.SetRenderScale(0.5f);
    engine.Clear(0);
    r.SetViewProjection(identity, identity);
    r.DrawGeometry(grey, tv::DrawState3D(identity));
    r.Draw2D(quad, 6, 0, tv::BlendState{false, 5, 6});
    engine.RenderToScreen();
    EXPECT_TRUE(r.Counters().sceneScaled);
    ASSERT_TRUE(r.ReadPixels(half, w, h));
    auto at = [&](int x, int y) { return half[(size_t(y) * W + x) * 4]; };
    for (int y = 77; y < 127; ++y) {
        EXPECT_EQ(at(101, y), 255) << "y " << y;
        EXPECT_EQ(at(150, y), 255) << "y " << y;
        EXPECT_NEAR(at(100, y), 77, 2) << "y " << y;
        EXPECT_NEAR(at(151, y), 77, 2) << "y " << y;
    }
    r.DestroyGeometry(grey);
    engine.SetRenderScale(1.0f);
}
