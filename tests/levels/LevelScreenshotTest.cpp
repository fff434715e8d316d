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
int Difference(const Rgb& a, const Rgb& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

}  // namespace

TEST(LevelScreenshot, ShippedLevelsShowSkyAboveTerrain) {
    const char* dist = std::getenv("GRUMLET_DIST");
    if (!dist || !fs::exists(fs::path(dist) / "lvl" / "level0"))
        GTEST_SKIP() << "no shipped levels in $GRUMLET_DIST/lvl";

    for (int level = 0; level < 2; ++level) {
        if (!fs::exists(fs::path(dist) / "lvl" / ("level" + std::to_string(level)))) continue;
        SCOPED_TRACE("level " + std::to_string(level));
        GameOptions o;
        o.backend = tv::BackendKind::Gl;
        o.gameDir = dist;
        o.fixedClock = true;
        o.fixedSeed = true;
        o.interactiveDialogs = false;
        o.scriptedInput = true;
        o.forceWidth = 800;
        o.forceHeight = 600;
        o.forceWindowed = true;
        TMainForm game(o);
        if (!game.FormCreate()) GTEST_SKIP() << "the GL backend cannot open a display";

        game.ChosenLevel = level;
        game.GameState = State::StartChosenLevel;
        bool done = false;
        // Past the fade-in at the start of the level.
        for (int pass = 0; pass < 400 && !game.Terminated(); ++pass) game.AppIdle(done);
        ASSERT_TRUE(game.LevelLoaded());
        ASSERT_EQ(game.GameState, State::Playing);

        const std::string shot = "level" + std::to_string(level) + "_scene.png";
        if (!game.Engine->SaveScreenshot(shot)) GTEST_SKIP() << "the renderer gives no pixels";
        tv::Image image;
        std::string error;
        ASSERT_TRUE(tv::LoadImageFile(shot, image, error)) << error;

        // Sky across the top, something else (terrain, scenery) across the bottom.
        const Rgb skyL = Probe(image, 0.25f, 0.12f), skyR = Probe(image, 0.75f, 0.12f);
        const Rgb groundL = Probe(image, 0.3f, 0.93f), groundR = Probe(image, 0.7f, 0.93f);
        EXPECT_GT(Brightness(skyL), 150);
        EXPECT_GT(Brightness(skyR), 150);
        EXPECT_LT(Difference(skyL, skyR), 120);   // one sky, no hole
        EXPECT_GT(Brightness(groundL), 40);
        EXPECT_GT(Difference(skyL, groundL) + Difference(skyR, groundR), 80);
        std::printf("level %d: screenshot %s\n", level, fs::absolute(shot).c_str());
        game.FormDestroy();
    }
}
