// Every main screen of the game drawn by the real GL renderer offscreen at
// 1280 x 1024, 800 x 600, 1920 x 1080 and 2560 x 1080 on the shipped data, reached through the game's own screen and frame functions.
// The pictures are kept beside the test program
// (screens/<size>/<screen>.png) for a look by eye.
//
// The 2D screens keep the 5:4 shape they were drawn for: on other frames
// they lie centred between black bands. The probes below look at that 2D
// screen (for play, the scene behind it too), in fractions of it.
//
// Probes look at regions, never at exact pixels, so that they survive small
// changes to the art: a screen must not be nearly one colour, a picture on
// black must light its middle, and each layer must change a good share of
// its region against what lies under it: the full-screen background picture
// read from the game folder, or the same frame drawn without that layer. The
// frames drawn for comparison are kept in screens/<size>/probes/.
#include "ScreenShots.h"
#include "SimRun.h"

#include "progress/Profiles.h"
#include "frontend/Menu.h"
#include "frontend/SplashScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace grumlet {
namespace {

using test::Area;
using test::AreaLook;
using test::Look;

// A screen that shows anything has a spread of brightness well above this;
// a blank or single-colour frame has next to none.
constexpr double kBlankSpread = 15;
// A layer changes at least this share of the pixels of its region against
// what lies under it; the same picture drawn again changes far fewer (a
// breathing hero, swaying plants, falling snow).
constexpr double kLayerShare = 0.25;
constexpr double kSameShare = 0.15;

// Regions as fractions of the screen.
constexpr Area kWhole{0, 0, 1, 1};
constexpr Area kCorner{0, 0, 0.12f, 0.12f};
constexpr Area kMiddle{0.35f, 0.35f, 0.65f, 0.65f};
constexpr Area kMenuButtons{0.74f, 0.75f, 0.95f, 0.97f};
constexpr Area kMenuLogo{0.5f, 0.08f, 0.93f, 0.3f};
constexpr Area kNewGamePanel{0.4f, 0.42f, 0.6f, 0.58f};
constexpr Area kCreditsText{0.25f, 0.3f, 0.75f, 0.65f};
constexpr Area kMapPicture{0.15f, 0.27f, 0.85f, 0.73f};
constexpr Area kLoadingDisc{0.86f, 0.86f, 0.95f, 0.95f};
constexpr Area kAboveDisc{0, 0, 0.8f, 0.8f};
constexpr Area kPauseButtons{0.32f, 0.47f, 0.68f, 0.63f};
constexpr Area kSky{0.25f, 0, 0.5f, 0.15f};   // clear of the HUD
constexpr Area kGround{0.3f, 0.75f, 0.7f, 0.85f};
constexpr Area kHearts{0.85f, 0.025f, 0.95f, 0.07f};    // hearts 2 to 5
constexpr Area kHealth{0.13f, 0.03f, 0.22f, 0.065f};    // health cubes 2 to 5
constexpr Area kBalls{0.83f, 0.075f, 0.98f, 0.105f};
constexpr Area kBanner{0.3f, 0.7f, 0.75f, 0.84f};
constexpr Area kLeftEdge{0, 0.3f, 0.08f, 0.5f};

class EveryScreen : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        dist_ = test::BuiltGame();
        if (dist_.empty()) GTEST_SKIP() << "no built game in $GRUMLET_DIST";
        folder_ = std::make_unique<test::SimFolder>(dist_);
        folder_->WriteProfile(1, 2500, 3);
        std::ofstream(folder_->str() + "config.ini") << "[setup]\nintro=1\nlog=1\nlang=en\n";
        const int w = GetParam().first, h = GetParam().second;
        game_ = std::make_unique<TMainForm>(test::GlOptions(folder_->str(), w, h));
        ASSERT_TRUE(game_->FormCreate());
        out_ = std::filesystem::current_path() / "screens" /
               (std::to_string(w) + "x" + std::to_string(h));
    }
    void TearDown() override {
        if (game_) game_->FormDestroy();
    }

    // The 2D screen's size.
    int W() const { return game_->Run.ScreenWidth; }
    int H() const { return game_->Run.ScreenHeight; }
    float Wf() const { return static_cast<float>(W()); }
    float Hf() const { return static_cast<float>(H()); }
    RunContext& run() { return game_->Run; }
    tv::InputSnapshot& input() { return run().Engine->inputSnapshot(); }

    void Pass(int n = 1) {
        bool done = false;
        for (int i = 0; i < n; ++i) game_->AppIdle(done);
    }
    // The pointer at a place of the 2D screen.
    void Pointer(float x, float y) {
        input().mouseX = run().ScreenLeft + static_cast<int>(x);
        input().mouseY = run().ScreenTop + static_cast<int>(y);
    }
    // The 2D screen of a whole frame.
    tv::Image OnScreen(const tv::Image& frame) {
        if (frame.rgba.empty()) return frame;
        return test::Crop(frame, run().ScreenLeft, run().ScreenTop, W(), H());
    }
    // A click where the pointer is: one pass held, then let go.
    void Click() {
        input().button[0] = true;
        Pass();
        input().button[0] = false;
    }
    // A frame to compare with, kept in screens/<size>/probes/.
    tv::Image Probe(const std::string& name) {
        tv::Image image;
        test::SaveFrame(*game_, out_ / "probes" / (name + ".png"), image);
        return OnScreen(image);
    }
    // Saves the last frame as screens/<size>/<name>.png and reads it back;
    // any screen must show more than one colour.
    // The bands beside a 2D screen must be black (bands = true) or show the
    // scene like the rest of the frame.
    tv::Image Shot(const std::string& name, bool bands = true) {
        tv::Image image;
        if (test::SaveFrame(*game_, out_ / (name + ".png"), image)) {
            EXPECT_GT(Look(image, kWhole).spread, kBlankSpread) << name << " is blank";
            ExpectBands(name, image, bands);
        }
        return OnScreen(image);
    }
    void ExpectBands(const std::string& name, const tv::Image& frame, bool black) {
        const int left = run().ScreenLeft;
        if (left < 4) return;
        const float band = static_cast<float>(left) / static_cast<float>(frame.width);
        for (const Area side : {Area{0, 0.1f, band, 0.9f}, Area{1 - band, 0.1f, 1, 0.9f}}) {
            const AreaLook look = Look(frame, side);
            if (black)
                EXPECT_LT(look.Brightness(), 3) << name << ": the bands beside the screen";
            else
                EXPECT_GT(look.spread, kBlankSpread) << name << ": the scene beside the HUD";
        }
    }
    // A picture of the game folder, as drawn stretched over the whole screen.
    tv::Image Picture(const std::string& relative) {
        tv::Image image;
        std::string error;
        EXPECT_TRUE(tv::LoadImageFile(folder_->str() + relative, image, error)) << error;
        return image;
    }

    // Plays the level from its start, past its fade-in and title.
    void StartLevel(int level) {
        game_->Progress.ChosenLevel = level;
        run().GameState = State::StartChosenLevel;
        Pass();
        ASSERT_TRUE(game_->LevelLoaded());
        ASSERT_EQ(run().GameState, State::Playing);
        game_->World->LevelIntroTime = 5;
    }
    // The hero standing on the ground at x, the camera settled on him.
    void PlaceHero(float x) {
        LevelWorld& w = *game_->World;
        const THero& hero = w.Hero;
        test::StandHeroOnGround(w, x);
        w.CameraX = w.CameraTargetX = hero.PlayerX + 7;
        w.CameraY = w.CameraTargetY = hero.PlayerY + 2;
    }

    // The sky (seen in `sky` from where the hero stands) and the terrain
    // each change their part of the play frame against the next frame drawn
    // without them. The terrain does not come back: this ends the level's
    // pictures.
    void ExpectSceneLayers(const std::string& level, const Area& sky);

    std::string dist_;
    std::unique_ptr<test::SimFolder> folder_;
    std::unique_ptr<TMainForm> game_;
    std::filesystem::path out_;
};

// The layer drawn in `area` of `shot` changes it clearly against `under`,
// the same region without that layer.
void ExpectLayer(const std::string& what, const tv::Image& shot, const tv::Image& under,
                 const Area& area, int threshold = 48) {
    EXPECT_GT(test::ChangedShare(shot, under, area, threshold), kLayerShare)
        << what << " is missing";
}
// `area` of `shot` shows what `under` shows there.
void ExpectSame(const std::string& what, const tv::Image& shot, const tv::Image& under,
                const Area& area) {
    EXPECT_LT(test::ChangedShare(shot, under, area), kSameShare) << what << " is covered";
}
// A picture centred on black: dark corners, a bright varied middle.
void ExpectOnBlack(const std::string& what, const tv::Image& shot, const Area& picture) {
    const AreaLook corner = Look(shot, kCorner), middle = Look(shot, picture);
    EXPECT_LT(corner.Brightness(), 20) << what << ": the black background";
    EXPECT_GT(middle.Brightness() - corner.Brightness(), 25) << what << " is missing";
    EXPECT_GT(middle.spread, kBlankSpread) << what << " is missing";
}

void EveryScreen::ExpectSceneLayers(const std::string& level, const Area& sky) {
    LevelWorld& w = *game_->World;
    w.LevelInfo.Snowing = 0;   // falling snow would blur the comparison
    Pass(2);
    const tv::Image scene = Probe(level + "_scene");
    tv::Mesh* const skyMesh = w.SkyMesh;
    w.SkyMesh = nullptr;
    Pass();
    w.SkyMesh = skyMesh;
    const tv::Image noSky = Probe(level + "_without_sky");
    ExpectLayer(level + ": the sky", scene, noSky, sky);
    w.Landscape->Unload();
    Pass();
    const tv::Image noLand = Probe(level + "_without_terrain");
    // Snow lies close to the colour of the fog that shows where no ground
    // is drawn: fainter differences count here.
    ExpectLayer(level + ": the terrain", scene, noLand, kGround, 24);
}

TEST_P(EveryScreen, FrontEnd) {
    // The intro: the first maker's logo fully faded in, then the game's own.
    ASSERT_EQ(run().GameState, State::IntroLogos);
    Pass(60);
    ExpectOnBlack("the maker's logo", Shot("intro_logo"), kMiddle);
    for (int logo = 2; logo <= 3; ++logo) {
        run().Menu.IntroTime = 7.9f;   // the end of a maker's logo
        Pass(2);
    }
    ASSERT_EQ(run().Menu.IntroLogo, 3);
    Pass(60);
    ExpectOnBlack("the game's logo", Shot("intro_game_logo"), {0.2f, 0.38f, 0.8f, 0.62f});
    Click();
    Pass();
    ASSERT_EQ(run().GameState, State::MainMenu);

    // The main menu with a saved game, the pointer on "new game", over its
    // background picture.
    const tv::Image background = Picture("gfx/menu/mainmenu.jpg");
    Pointer(Wf() / 1.18f, Hf() / 1.2f);
    Pass(3);
    const tv::Image menu = Shot("menu");
    ExpectLayer("the menu buttons", menu, background, kMenuButtons);
    ExpectLayer("the game's logo on the menu", menu, background, kMenuLogo);
    ExpectSame("the menu's background", menu, background, {0.05f, 0.35f, 0.25f, 0.6f});

    // The new-game panel darkens the middle of the menu.
    Click();
    Pointer(Wf() / 2 + static_cast<float>(W() / 16), Hf() / 2);
    Pass(2);
    ASSERT_TRUE(run().Menu.NewGameConfirm);
    const tv::Image panel = Shot("menu_new_game");
    ExpectLayer("the new-game panel", panel, menu, kNewGamePanel);
    EXPECT_LT(Look(panel, kNewGamePanel).Brightness(), Look(menu, kNewGamePanel).Brightness());

    run().GameState = State::Credits;
    Pass();
    ExpectOnBlack("the credits", Shot("credits"), kCreditsText);
}

// Kept apart from the intro and the menu, so that each test stays short on
// a slow machine at the largest sizes.
TEST_P(EveryScreen, MapSplashGameOver) {
    // The map of level 1 over the dimmed loading picture.
    const tv::Image loadingPicture = Picture("gfx/menu/test.jpg");
    run().GameState = State::WorldMap;
    Pointer(Wf() - static_cast<float>(W() / 10), Hf() - Hf() / 6);
    Pass(2);
    ExpectLayer("the world map", Shot("map"), loadingPicture, kMapPicture);

    // A splash fully faded in shows its picture over the whole screen.
    game_->Splash->LoadSplash("splash/intro2_en.rds");
    for (int frame = 0; frame < 75; ++frame) ASSERT_FALSE(game_->Splash->SplashFrame());
    const tv::Image splash = Shot("splash");
    const tv::Image splashPicture = Picture("gfx/splash/intro2_en.jpg");
    ExpectSame("the splash picture", splash, splashPicture, kMiddle);
    ExpectSame("the splash picture", splash, splashPicture, {0.05f, 0.05f, 0.3f, 0.3f});
    game_->Splash->UnloadSplash();

    // Game over at its full picture.
    game_->Progress.PlayerLives = 0;
    game_->Progress.ProfileData.SavedLives = 0;
    run().GameState = State::LifeLost;
    Pass();
    ASSERT_EQ(run().GameState, State::GameOver);
    run().Menu.GameOverTime = 180;
    Pass();
    ExpectOnBlack("the game-over picture", Shot("game_over"), {0.3f, 0.3f, 0.7f, 0.72f});
}

TEST_P(EveryScreen, PlayLevel0) {
    const tv::Image loadingPicture = Picture("gfx/menu/test.jpg");
    StartLevel(0);
    run().Menu.LoadingDisc = false;
    LoadingScreenFrame(run());
    const tv::Image loading = Shot("loading");
    ExpectLayer("the loading disc", loading, loadingPicture, kLoadingDisc);
    ExpectSame("the loading picture", loading, loadingPicture, kAboveDisc);

    // Level 0 away from the banners with the HUD full, then nearly empty:
    // hearts, health and balls must go with it.
    PlaceHero(45);
    Pass(40);
    const tv::Image play0 = Shot("play_level0", false);
    game_->Progress.PlayerLives = 1;
    game_->World->Hero.PlayerHealth = 1;
    game_->World->Hero.PlayerAmmo = 0;
    Pass();
    const tv::Image emptyHud = Probe("play_level0_hud_empty");
    ExpectLayer("the HUD's hearts", play0, emptyHud, kHearts);
    ExpectLayer("the HUD's health", play0, emptyHud, kHealth);
    ExpectLayer("the HUD's balls", play0, emptyHud, kBalls);

    // The pause menu over its picture.
    run().GameState = State::Paused;
    Pointer(Wf() / 2, Hf() / 2);
    Pass(2);
    const tv::Image pause = Shot("pause");
    ExpectLayer("the pause buttons", pause, loadingPicture, kPauseButtons);
    ExpectSame("the pause picture", pause, loadingPicture, {0, 0, 0.3f, 0.4f});
}

// Kept apart from the HUD and the pause menu, so that each test stays short
// on a slow machine at the largest sizes.
TEST_P(EveryScreen, TutorialAndSceneLevel0) {
    StartLevel(0);

    // The first tutorial banner at the start of level 0, against the same
    // place with the banner closed.
    PlaceHero(6);
    Pass(20);
    const tv::Image banner = Shot("tutorial", false);
    game_->World->PopUp.Popups[1].Active = false;
    run().Play.PopupFades.PopupAlpha[1] = 0;
    run().Play.PopupFades.PopupState[1] = PopupFade::Hidden;
    Pass();
    const tv::Image noBanner = Probe("tutorial_closed");
    ExpectLayer("the tutorial banner", banner, noBanner, kBanner);
    ExpectSame("the scene beside the banner", banner, noBanner, kLeftEdge);

    // Here the sky shows only above the far hills, beside the score.
    ExpectSceneLayers("play_level0", {0.4f, 0, 0.6f, 0.05f});
}

// Level 1 at its start, then the mission-end picture at full strength over it.
TEST_P(EveryScreen, PlayLevel1) {
    StartLevel(1);
    Pass(30);
    const tv::Image play1 = Shot("play_level1", false);
    LevelWorld& w1 = *game_->World;
    w1.MissionComplete = true;
    w1.PopUp.MissionTimer = 100;
    Pass();
    const tv::Image missionEnd = Shot("mission_end", false);
    ExpectLayer("the mission-end picture", missionEnd, play1, kMiddle);
    ExpectSame("the scene round the mission-end picture", missionEnd, play1, kLeftEdge);
    w1.MissionComplete = false;
    Pass(40);
    ExpectSceneLayers("play_level1", kSky);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryScreen,
                         ::testing::Values(std::make_pair(1280, 1024), std::make_pair(800, 600),
                                           std::make_pair(1920, 1080), std::make_pair(2560, 1080)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace grumlet
