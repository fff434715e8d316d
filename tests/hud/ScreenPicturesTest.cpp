// The large 2D pictures a level shows only now and then (the loading and
// pause picture, the mission-end picture, the tutorial banners) are
// registered while their screen can be shown (the ones a play frame shows,
// from the level's load) and drawn from its first frame.
#include "HudFixture.h"

#include "frontend/SimRun.h"

#include <SDL.h>

using namespace grumlet;
using namespace grumlet::hudtest;

namespace {

class ScreenPictures : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string dist = test::BuiltGame();
        if (dist.empty()) GTEST_SKIP() << "no built game in $GRUMLET_DIST";
        folder_ = std::make_unique<test::SimFolder>(dist);
        game_ = std::make_unique<TMainForm>(test::HeadlessOptions(folder_->str(), 800, 600));
        ASSERT_TRUE(game_->FormCreate());
    }
    RunContext& run() { return game_->Run; }
    void Pass(int n = 1) {
        bool done = false;
        for (int i = 0; i < n; ++i) game_->AppIdle(done);
    }
    bool Registered(const std::string& name) { return run().Globals->GetTex(name) != 0; }
    // Draws of the picture in the last frame.
    size_t Drawn(const std::string& name) { return Only(Draws(run(), {name}), name).size(); }
    // Every banner's picture is registered with the level.
    void ExpectBannersLoaded(const std::string& when) {
        const TPopUpUnit& unit = game_->World->PopUp;
        for (int n = 1; n <= kPopupSlots; ++n) {
            if (!unit.Popups[n].Active) continue;
            EXPECT_TRUE(Registered(unit.Popups[n].Tex))
                << when << ": banner " << n << " " << unit.Popups[n].Tex;
        }
    }
    void PlaceHero(float x) { test::StandHeroOnGround(*game_->World, x); }

    std::unique_ptr<test::SimFolder> folder_;
    std::unique_ptr<TMainForm> game_;
};

TEST_F(ScreenPictures, RegisteredWhileTheyCanBeShown) {
    // The world map draws the loading picture; the level keeps it, as a
    // pause, a restart or a lost life shows it again.
    run().GameState = State::WorldMap;
    Pass();
    EXPECT_TRUE(Registered("TestTest"));
    EXPECT_EQ(Drawn("TestTest"), 1u);
    run().GameState = State::StartLevel;
    Pass();
    ASSERT_EQ(run().GameState, State::Playing);
    for (const char* name : {"World", "MainMenuTex"}) EXPECT_FALSE(Registered(name)) << name;
    const int loading = run().Globals->GetTex("TestTest");
    ASSERT_NE(loading, 0);
    ExpectBannersLoaded("level entered");
    // Shown in a play frame, so decoded with the level as the banners are.
    EXPECT_TRUE(Registered("End_Mission"));

    // Pause and restart: the picture is never decoded again.
    for (int round = 0; round < 2; ++round) {
        run().GameState = State::Paused;
        Pass();
        EXPECT_EQ(Drawn("TestTest"), 1u);
        run().GameState = State::LifeLost;   // what the pause menu's restart does
        Pass();
        ASSERT_EQ(run().GameState, State::Playing);
        Pass();
        EXPECT_EQ(run().Globals->GetTex("TestTest"), loading) << "round " << round;
    }

    // A banner: drawn in the frame it opens, its picture there before.
    const TPopup& banner = game_->World->PopUp.Popups[2];
    ASSERT_TRUE(banner.Active);
    const std::string bannerPicture = banner.Tex;   // the banner goes with the level
    EXPECT_TRUE(Registered(bannerPicture));
    PlaceHero(banner.X);
    Pass();
    ASSERT_NE(run().Play.PopupFades.PopupState[2], PopupFade::Hidden);
    EXPECT_EQ(Drawn(banner.Tex), 1u);

    // The mission end: drawn from its first frame, gone with the level; the
    // map that follows has its picture again.
    game_->World->GiftsLeft = 0;
    const uint64_t decoded = run().Engine->PicturesDecoded();
    Pass();
    EXPECT_EQ(run().Engine->PicturesDecoded(), decoded) << "no picture decoded in a play frame";
    EXPECT_TRUE(Registered("End_Mission"));
    EXPECT_EQ(Drawn("End_Mission"), 1u);
    game_->World->PopUp.MissionTimer = 249;
    for (int i = 0; i < 10 && run().GameState == State::Playing; ++i) Pass();
    ASSERT_EQ(run().GameState, State::LevelCompleted);
    Pass();
    ASSERT_EQ(run().GameState, State::WorldMap);
    EXPECT_FALSE(Registered("End_Mission"));
    EXPECT_FALSE(Registered(bannerPicture)) << "the banners go with their level";
    EXPECT_TRUE(Registered("TestTest"));

    // The main menu draws none of the large pictures of the other screens.
    run().GameState = State::MainMenu;
    Pass();
    for (const char* name : {"TestTest", "World", "End_Mission", "Game_Over"})
        EXPECT_FALSE(Registered(name)) << name;
    EXPECT_TRUE(Registered("MainMenuTex"));
}

}  // namespace
