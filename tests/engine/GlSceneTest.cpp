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
