// A whole play-like frame through the GL backend, saved as a screenshot.
// Set GRUMLET_ENGINE_SHOT to a file name to keep the picture for a look.
#include "PlayScene.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
    // The sky fills the top: no black pixel along the top row or the sides.
    auto px = [&](int x, int y) { return &image.rgba[(size_t(y) * image.width + x) * 4]; };
    for (int x = 0; x < 640; x += 16) {
        const uint8_t* p = px(x, 150);
        EXPECT_GT(p[0] + p[1] + p[2], 150) << "x " << x;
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
