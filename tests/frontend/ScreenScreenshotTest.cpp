// Every front-end screen drawn by the real GL renderer offscreen at two sizes,
// on the shipped data. The pictures are kept beside the test program
// (screens/<size>_<screen>.png) for a look by eye; a few probes check that
// each screen shows its pictures where the layout puts them.
#include "SimRun.h"

#include "engine/Image.h"
#include "frontend/Profiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace grumlet {
namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb Pixel(const tv::Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                    static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
}

// How many different colours a coarse grid over the picture finds: a blank
// or single-colour frame has one or two.
int Variety(const tv::Image& image) {
    std::vector<int> seen;
    for (int y = 0; y < image.height; y += image.height / 24)
        for (int x = 0; x < image.width; x += image.width / 24) {
            const Rgb c = Pixel(image, x, y);
            const int key = (c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16);
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
        }
    return static_cast<int>(seen.size());
}

class ScreenShots : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        dist_ = test::BuiltGame();
        if (dist_.empty()) GTEST_SKIP() << "no built game in $GRUMLET_DIST";
        folder_ = std::make_unique<test::SimFolder>(dist_);
        folder_->WriteProfile(1, 2500, 3);
        GameOptions options = test::HeadlessOptions(folder_->str());
        options.backend = tv::BackendKind::Gl;
        options.forceWidth = GetParam().first;
        options.forceHeight = GetParam().second;
        options.forceWindowed = true;
        game_ = std::make_unique<TMainForm>(options);
        ASSERT_TRUE(game_->FormCreate());
        out_ = std::filesystem::current_path() / "screens";
        std::filesystem::create_directories(out_);
    }
    tv::InputSnapshot& input() { return game_->Run.Engine->inputSnapshot(); }
    float W() const { return static_cast<float>(game_->Run.ScreenWidth); }
    float H() const { return static_cast<float>(game_->Run.ScreenHeight); }
    void Pass(int n = 1) {
        bool done = false;
        for (int i = 0; i < n; ++i) game_->AppIdle(done);
    }
    void Pointer(float x, float y) {
        input().mouseX = static_cast<int>(x);
        input().mouseY = static_cast<int>(y);
    }
    // Saves the last frame and reads it back.
    tv::Image Shot(const std::string& name) {
        const std::string file = (out_ / (std::to_string(GetParam().first) + "x" +
                                          std::to_string(GetParam().second) + "_" + name + ".png"))
                                     .string();
        EXPECT_TRUE(game_->Run.Engine->SaveScreenshot(file)) << name;
        tv::Image image;
        std::string error;
        EXPECT_TRUE(tv::LoadImageFile(file, image, error)) << name << ": " << error;
        return image;
    }

    std::string dist_;
    std::unique_ptr<test::SimFolder> folder_;
    std::unique_ptr<TMainForm> game_;
    std::filesystem::path out_;
};

TEST_P(ScreenShots, EveryScreenLooksFinished) {
    // Main menu with a saved game, the pointer on "new game".
    Pointer(W() / 1.18f, H() / 1.2f);
    Pass(3);
    const tv::Image menu = Shot("menu_saved");
    EXPECT_GT(Variety(menu), 20);

    // The new-game panel.
    input().button[0] = true;
    Pass();
    input().button[0] = false;
    Pointer(W() / 2 + static_cast<float>(game_->Run.ScreenWidth / 16), H() / 2);
    Pass(2);
    ASSERT_TRUE(game_->Run.Menu.NewGameConfirm);
    const tv::Image panel = Shot("menu_panel");
    // The panel darkens the middle of the title picture.
    const Rgb inPanel = Pixel(panel, static_cast<int>(W() / 2 + W() / 9), static_cast<int>(H() / 2 + H() / 10));
    const Rgb outside = Pixel(menu, static_cast<int>(W() / 2 + W() / 9), static_cast<int>(H() / 2 + H() / 10));
    EXPECT_LT(inPanel.r + inPanel.g + inPanel.b, (outside.r + outside.g + outside.b) / 2);

    // Delete: the menu of a new game.
    input().button[0] = true;
    Pass();
    input().button[0] = false;
    Pointer(W() / 1.18f, H() / 1.2f + 60 / game_->Run.Scale2DY);
    Pass(2);
    ASSERT_EQ(game_->Progress.ProfileData.CurrentLevel, 0);
    EXPECT_GT(Variety(Shot("menu_new")), 20);

    // The credits.
    game_->Run.GameState = State::Credits;
    Pass();
    EXPECT_GT(Variety(Shot("credits")), 8);

    // The world map of level 1.
    game_->Progress.ProfileData.CurrentLevel = 1;
    game_->Run.GameState = State::WorldMap;
    Pointer(W() - static_cast<float>(game_->Run.ScreenWidth / 10), H() - H() / 6);
    Pass(2);
    EXPECT_GT(Variety(Shot("map")), 20);

    // Loading and playing level 1, then the pause menu.
    game_->Run.GameState = State::StartLevel;
    game_->Run.Menu.ClickLatch = false;
    Pass();
    ASSERT_TRUE(game_->LevelLoaded());
    Pass(2);
    game_->Run.Menu.LoadingDisc = false;
    LoadingScreenFrame(game_->Run);
    EXPECT_GT(Variety(Shot("loading")), 8);
    game_->Run.GameState = State::Paused;
    Pointer(W() / 2, H() / 2 + 60 / game_->Run.Scale2DY);
    Pass(2);
    EXPECT_GT(Variety(Shot("pause")), 8);

    // Game over, early and at its full picture.
    game_->Progress.PlayerLives = 0;
    game_->Progress.ProfileData.SavedLives = 0;
    game_->Run.GameState = State::LifeLost;
    Pass();
    ASSERT_EQ(game_->Run.GameState, State::GameOver);
    Pass(60);
    Shot("gameover_fading_in");
    game_->Run.Menu.GameOverTime = 180;
    Pass();
    const tv::Image over = Shot("gameover");
    EXPECT_GT(Variety(over), 4);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenShots,
                         ::testing::Values(std::make_pair(1280, 1024), std::make_pair(800, 600)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace grumlet
