// The splash and mission-end pictures through the real GL renderer offscreen,
// checked by pixel probes. The pictures are kept beside the test program for a
// look by eye.
#include "HudFixture.h"

#include "engine/Image.h"
#include "frontend/SplashScreen.h"

#include <cmath>
#include <cstdio>

using namespace grumlet;
using namespace grumlet::hudtest;

namespace {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// Mean colour of the rectangle [x0, x1) x [y0, y1), given as fractions of the picture.
Rgb Mean(const tv::Image& image, float x0, float y0, float x1, float y1) {
    Rgb sum;
    size_t n = 0;
    for (int y = static_cast<int>(y0 * static_cast<float>(image.height));
         y < static_cast<int>(y1 * static_cast<float>(image.height)); ++y)
        for (int x = static_cast<int>(x0 * static_cast<float>(image.width));
             x < static_cast<int>(x1 * static_cast<float>(image.width)); ++x, ++n) {
            const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
            sum.r += p[0];
            sum.g += p[1];
            sum.b += p[2];
        }
    if (n) sum = {sum.r / double(n), sum.g / double(n), sum.b / double(n)};
    return sum;
}

double Difference(const Rgb& a, const Rgb& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

bool Shot(TMainForm& game, const std::string& name, tv::Image& image) {
    if (!game.Run.Engine->SaveScreenshot(name)) return false;
    std::string error;
    EXPECT_TRUE(tv::LoadImageFile(name, image, error)) << error;
    std::printf("screenshot %s\n", fs::absolute(name).c_str());
    return true;
}

TEST(HudScreenshot, SplashAndMissionEndShowTheirPictures) {
    GameFolder folder;
    if (!folder.LinkShippedData({{"log", "0"}, {"intro", "0"}})) GTEST_SKIP() << "no built game folder";
    GameOptions o = HeadlessOptions(folder.dir(), 800, 600, 20);
    o.backend = tv::BackendKind::Gl;
    TMainForm game(o);
    if (!game.FormCreate()) GTEST_SKIP() << "the GL backend cannot open a display";
    RunContext& run = game.Run;

    // A splash fully shown (1 s fade-in) over its black background.
    run.Splash->LoadSplash("splash/intro2_" + run.Settings.Language + ".rds");
    for (int frame = 0; frame < 75; ++frame) ASSERT_FALSE(run.Splash->SplashFrame());
    tv::Image splash;
    if (!Shot(game, "hud_splash.png", splash)) GTEST_SKIP() << "the renderer gives no pixels";
    const Rgb middle = Mean(splash, 0.25f, 0.25f, 0.75f, 0.75f);
    EXPECT_GT(middle.r + middle.g + middle.b, 120) << "the splash picture does not show";
    run.Splash->UnloadSplash();

    // Level 0 past its fade-in, then the mission-end picture at full strength.
    game.Progress.ChosenLevel = 0;
    run.GameState = State::StartChosenLevel;
    bool done = false;
    game.AppIdle(done);
    ASSERT_EQ(run.GameState, State::Playing);
    game.World->LevelIntroTime = 5;
    game.AppIdle(done);
    tv::Image play, missionEnd;
    ASSERT_TRUE(Shot(game, "hud_play.png", play));
    game.World->MissionComplete = true;
    game.World->PopUp.MissionTimer = 100;
    game.AppIdle(done);
    ASSERT_TRUE(Shot(game, "hud_mission_end.png", missionEnd));
    EXPECT_GT(Difference(Mean(play, 0.4f, 0.4f, 0.6f, 0.6f), Mean(missionEnd, 0.4f, 0.4f, 0.6f, 0.6f)),
              60)
        << "the mission-end picture does not show";
    // Outside the picture the play screen stays as it was.
    EXPECT_LT(Difference(Mean(play, 0.0f, 0.3f, 0.08f, 0.5f), Mean(missionEnd, 0.0f, 0.3f, 0.08f, 0.5f)),
              30);
    game.FormDestroy();
}

}  // namespace
