// The large 2D pictures a level shows only now and then (the loading and
// pause picture, the mission-end picture, the tutorial banners) are
// registered while their screen is shown and drawn from its first frame.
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
    // Each banner's picture is registered exactly while the banner shows.
    void ExpectBannersWhileShown(const std::string& when) {
        const TPopUpUnit& unit = game_->World->PopUp;
        for (int n = 1; n <= kPopupSlots; ++n) {
            if (!unit.Popups[n].Active) continue;
            EXPECT_EQ(Registered(unit.Popups[n].Tex),
                      run().Play.PopupFades.PopupState[n] != PopupFade::Hidden)
                << when << ": banner " << n << " " << unit.Popups[n].Tex;
        }
    }
    void PlaceHero(float x) { test::StandHeroOnGround(*game_->World, x); }

    std::unique_ptr<test::SimFolder> folder_;
    std::unique_ptr<TMainForm> game_;
};

TEST_F(ScreenPictures, RegisteredOnlyWhileTheirScreenShows) {
    // The world map draws the loading picture; entering the level keeps it
    // for the load and lets it go with the first play frame.
    run().GameState = State::WorldMap;
    Pass();
    EXPECT_TRUE(Registered("TestTest"));
    EXPECT_EQ(Drawn("TestTest"), 1u);
    run().GameState = State::StartLevel;
    Pass();
    ASSERT_EQ(run().GameState, State::Playing);
    for (const char* name : {"TestTest", "End_Mission", "World", "MainMenuTex"})
        EXPECT_FALSE(Registered(name)) << name;
    ExpectBannersWhileShown("level entered");

    // Pause: the picture is there for the menu's first frame and goes when
    // play resumes.
    run().GameState = State::Paused;
    Pass();
    EXPECT_TRUE(Registered("TestTest"));
    EXPECT_EQ(Drawn("TestTest"), 1u);
    run().GameState = State::Playing;
    Pass();
    EXPECT_FALSE(Registered("TestTest"));

    // A banner: drawn in the frame it opens, gone once it has closed.
    const TPopup& banner = game_->World->PopUp.Popups[2];
    ASSERT_TRUE(banner.Active);
    PlaceHero(banner.X);
    Pass();
    ASSERT_NE(run().Play.PopupFades.PopupState[2], PopupFade::Hidden);
    EXPECT_TRUE(Registered(banner.Tex));
    EXPECT_EQ(Drawn(banner.Tex), 1u);
    ExpectBannersWhileShown("banner 2 open");
    PlaceHero(banner.X + 40);
    for (int i = 0; i < 40 && run().Play.PopupFades.PopupState[2] != PopupFade::Hidden; ++i) Pass();
    ASSERT_EQ(run().Play.PopupFades.PopupState[2], PopupFade::Hidden);
    EXPECT_FALSE(Registered(banner.Tex));
    ExpectBannersWhileShown("banner 2 closed");

    // The mission end: drawn from its first frame, gone with the level; the
    // map that follows has its picture again.
    game_->World->GiftsLeft = 0;
    Pass();
    EXPECT_TRUE(Registered("End_Mission"));
    EXPECT_EQ(Drawn("End_Mission"), 1u);
    game_->World->PopUp.MissionTimer = 249;
    for (int i = 0; i < 10 && run().GameState == State::Playing; ++i) Pass();
    ASSERT_EQ(run().GameState, State::LevelCompleted);
    Pass();
    ASSERT_EQ(run().GameState, State::WorldMap);
    EXPECT_FALSE(Registered("End_Mission"));
    EXPECT_TRUE(Registered("TestTest"));
}

}  // namespace
