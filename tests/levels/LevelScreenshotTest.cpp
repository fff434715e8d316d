// The shipped levels drawn by the real GL renderer offscreen, checked by a few
// pixel probes. The pictures are kept beside the test program for a look by eye.
#include "LevelFixture.h"

#include "engine/Image.h"

#include <cstdlib>

using namespace grumlet;
using namespace levels_test;

namespace {

struct Rgb {
    int r, g, b;
};

// Average colour of a small square around (x, y), given as fractions of the picture.
Rgb Probe(const tv::Image& image, float fx, float fy) {
    const int cx = static_cast<int>(fx * static_cast<float>(image.width - 1));
    const int cy = static_cast<int>(fy * static_cast<float>(image.height - 1));
    int r = 0, g = 0, b = 0, n = 0;
    for (int y = std::max(0, cy - 3); y <= std::min(image.height - 1, cy + 3); ++y)
        for (int x = std::max(0, cx - 3); x <= std::min(image.width - 1, cx + 3); ++x) {
            const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
            r += p[0];
            g += p[1];
            b += p[2];
            ++n;
        }
    return {r / n, g / n, b / n};
}

int Brightness(const Rgb& c) { return c.r + c.g + c.b; }

// Share of the pixels of rows [y0, y1) (fractions of the height) for which
// test(r, g, b) holds.
template <typename Test>
double Share(const tv::Image& image, float y0, float y1, Test test) {
    const int from = static_cast<int>(y0 * static_cast<float>(image.height));
    const int to = static_cast<int>(y1 * static_cast<float>(image.height));
    size_t hits = 0, all = 0;
    for (int y = from; y < to; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
            hits += test(p[0], p[1], p[2]) ? 1 : 0;
            ++all;
        }
    return all ? static_cast<double>(hits) / static_cast<double>(all) : 1.0;
}

bool Black(int r, int g, int b) { return r < 6 && g < 6 && b < 6; }
// The sky tinted magenta: no picture of the game has that colour.
bool Magenta(int r, int g, int b) { return g * 3 < r && g * 3 < b && r > 60 && b > 60; }

}  // namespace

TEST(LevelScreenshot, ShippedLevelsShowSkyAboveTerrain) {
    const char* dist = std::getenv("GRUMLET_DIST");
    auto shipped = [dist](int level) {
        return fs::exists(fs::path(dist) / "lvl" / ("level" + std::to_string(level)) / "merged.obj");
    };
    if (!dist || !shipped(0)) GTEST_SKIP() << "no shipped levels in $GRUMLET_DIST/lvl";

    for (int level = 0; level < 2; ++level) {
        if (!shipped(level)) continue;
        SCOPED_TRACE("level " + std::to_string(level));
        // 50 ms frames: fewer passes to get past the fade-in.
        TMainForm game(ScriptedGameOptions(dist, tv::BackendKind::Gl, 640, 480, 50));
        if (!game.FormCreate()) GTEST_SKIP() << "the GL backend cannot open a display";

        game.Progress.ChosenLevel = level;
        game.Run.GameState = State::StartChosenLevel;
        bool done = false;
        // Past the fade-in and the title at the start of the level.
        for (int pass = 0; pass < 170 && !game.Terminated(); ++pass) game.AppIdle(done);
        ASSERT_TRUE(game.LevelLoaded());
        ASSERT_EQ(game.Run.GameState, State::Playing);

        const std::string shot = "level" + std::to_string(level) + "_scene.png";
        if (!game.Run.Engine->SaveScreenshot(shot)) GTEST_SKIP() << "the renderer gives no pixels";
        tv::Image image;
        std::string error;
        ASSERT_TRUE(tv::LoadImageFile(shot, image, error)) << error;

        // The sky fills the background: nothing is left at the clear colour.
        // Terrain and scenery below are lit.
        EXPECT_LT(Share(image, 0.0f, 0.5f, Black), 0.01);
        EXPECT_LT(Share(image, 0.0f, 1.0f, Black), 0.02);
        EXPECT_GT(Brightness(Probe(image, 0.3f, 0.93f)), 60);
        EXPECT_GT(Brightness(Probe(image, 0.7f, 0.93f)), 60);

        // Where is the sky? Tint it and draw one more frame: the picture loses
        // green at the top, where the sky shows (also through the translucent
        // clouds), and nothing turns magenta near the bottom, which the terrain
        // covers. The shipped levels hide most of the sky behind far hills, so a
        // small share of the top strip is enough.
        const tv::Image plain = image;
        game.World->SkyMesh->SetColor(tv::Globals::RGBA(1, 0, 1, 1));
        game.AppIdle(done);
        const std::string tinted = "level" + std::to_string(level) + "_sky.png";
        ASSERT_TRUE(game.Run.Engine->SaveScreenshot(tinted));
        ASSERT_TRUE(tv::LoadImageFile(tinted, image, error)) << error;
        ASSERT_EQ(image.rgba.size(), plain.rgba.size());
        size_t lostGreen = 0, topPixels = 0;
        for (int y = 0; y < image.height / 10; ++y)
            for (int x = 0; x < image.width; ++x, ++topPixels) {
                const size_t i = (size_t(y) * image.width + x) * 4 + 1;
                lostGreen += plain.rgba[i] > image.rgba[i] + 15 ? 1 : 0;
            }
        const double skyShare = static_cast<double>(lostGreen) / static_cast<double>(topPixels);
        EXPECT_GT(skyShare, 0.01);
        EXPECT_EQ(Share(image, 0.75f, 1.0f, Magenta), 0.0);
        std::printf("level %d: sky in %.1f %% of the top strip\n", level, skyShare * 100);
        std::printf("level %d: screenshot %s\n", level, fs::absolute(shot).c_str());
        game.FormDestroy();
    }
}
