#include "TestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace grumlet {
namespace {

class MainLoop : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.Write("config.ini", "[setup]\nintro=0\n");
        game_ = std::make_unique<TMainForm>(test::HeadlessOptions(dir_.str()));
        ASSERT_TRUE(game_->FormCreate());
    }
    void Pass() {
        bool done = true;
        game_->AppIdle(done);
        EXPECT_FALSE(done);
    }
    test::TempDir dir_;
    std::unique_ptr<TMainForm> game_;
};

TEST_F(MainLoop, FrameTimeIsASmoothedAverage) {
    game_->Run.GameState = 42;   // a state that does nothing
    game_->Run.FrameTime = 0;
    Pass();
    // The fixed clock advances 16 ms per pass: 16 * 0.04 after one pass.
    EXPECT_NEAR(game_->Run.FrameTime, 16 * 0.04, 1e-4);
    for (int i = 0; i < 300; ++i) Pass();
    EXPECT_NEAR(game_->Run.FrameTime, 16.0, 0.01);
    EXPECT_EQ(game_->Run.GameState, 42) << "an unlisted state changes nothing";
}

// The profile is read at start-up (ProfileTest); the end of the intro
// leads to the menu with that record as it is.
TEST_F(MainLoop, IntroEndLeadsToTheMenuWithTheProgressReadAtStart) {
    game_->Run.GameState = State::IntroDone;
    game_->Progress.ProfileData.Score = 1234;
    Pass();
    EXPECT_EQ(game_->Progress.ProfileData.Score, 1234);
    EXPECT_NE(game_->Run.GameState, State::IntroDone);
}

TEST_F(MainLoop, APlayerAwayFindsTheLevelWaitingInThePauseMenu) {
    // In the menus nothing needs to wait.
    game_->Run.GameState = State::MainMenu;
    game_->Run.Engine->MarkPlayerAway();
    Pass();
    EXPECT_EQ(game_->Run.GameState, State::MainMenu);

    game_->Run.GameState = State::Playing;
    Pass();
    EXPECT_EQ(game_->Run.GameState, State::Playing) << "the notice was for the menu";
    game_->Run.Engine->MarkPlayerAway();
    Pass();
    EXPECT_EQ(game_->Run.GameState, State::Paused);
    for (int i = 0; i < 200; ++i) Pass();
    EXPECT_EQ(game_->Run.GameState, State::Paused) << "only the player resumes";
    const auto& log = game_->Run.Engine->LogHistory();
    EXPECT_EQ(std::count(log.begin(), log.end(), "paused: the player is away"), 1);
}

TEST_F(MainLoop, QuitStateEndsTheGame) {
    game_->Run.GameState = State::Quit;
    Pass();
    EXPECT_TRUE(game_->Terminated());
}

TEST_F(MainLoop, CompletingLevelZeroLeadsToTheMapWithLevelOne) {
    game_->Progress.ProfileData.CurrentLevel = 0;
    game_->Progress.PlayerLives = 4;
    game_->Run.GameState = State::LevelCompleted;
    Pass();
    EXPECT_EQ(game_->Progress.ProfileData.CurrentLevel, 1);
    EXPECT_EQ(game_->Progress.ProfileData.LevelsCompleted, 1);
    EXPECT_EQ(game_->Progress.ProfileData.SavedLives, 4);
}

TEST_F(MainLoop, CompletingTheLastLevelResetsTheProfileAndPlaysTheEnd) {
    game_->Progress.ProfileData.CurrentLevel = 1;
    game_->Progress.ProfileData.LevelsCompleted = 1;
    game_->Progress.ProfileData.Bonus10kGiven = 1;
    game_->Progress.PlayerLives = 2;
    game_->Run.GameState = State::LevelCompleted;
    Pass();
    EXPECT_EQ(game_->Run.GameState, State::EndSequence);
    EXPECT_EQ(game_->Progress.ProfileData.CurrentLevel, 0);
    EXPECT_EQ(game_->Progress.ProfileData.LevelsCompleted, 0);
    EXPECT_EQ(game_->Progress.ProfileData.SavedLives, 5);
    EXPECT_EQ(game_->Progress.ProfileData.Bonus10kGiven, 0);
    Pass();   // the end sequence runs inside one pass and returns to the menu
    EXPECT_NE(game_->Run.GameState, State::EndSequence);
}

TEST_F(MainLoop, LosingTheLastLifeRestartsTheCampaign) {
    const struct {
        int level;
        int restartAt;
    } cases[] = {{7, 6}, {3, 0}, {6, 6}, {5, 0}};
    for (const auto& c : cases) {
        game_->Progress.ProfileData.CurrentLevel = c.level;
        game_->Progress.ProfileData.SavedLives = 0;
        game_->Progress.ProfileData.Score = 999;
        game_->Progress.PlayerLives = 0;
        game_->Run.GameState = State::LifeLost;
        Pass();
        EXPECT_EQ(game_->Progress.ProfileData.CurrentLevel, c.restartAt) << c.level;
        EXPECT_EQ(game_->Progress.ProfileData.Score, 0);
        EXPECT_EQ(game_->Progress.PlayerLives, 5);
        EXPECT_NE(game_->Run.GameState, State::LifeLost);
    }
}

TEST_F(MainLoop, ALevelThatCannotBeLoadedReturnsToTheMenu) {
    // The test folder has no levels at all.
    game_->Progress.ChosenLevel = 0;
    game_->Run.GameState = State::StartChosenLevel;
    game_->Progress.ProfileData.SavedLives = 2;
    Pass();
    EXPECT_FALSE(game_->LevelLoaded());
    // The replay is over: the campaign's record is back.
    EXPECT_FALSE(game_->Progress.ReplayMode);
    EXPECT_EQ(game_->Progress.ProfileData.SavedLives, 2);
    EXPECT_NE(game_->Run.GameState, State::Playing);
    EXPECT_NE(game_->Run.GameState, State::StartChosenLevel);
}

TEST_F(MainLoop, QuittingALevelWithNothingLoadedIsSafe) {
    game_->Run.GameState = State::QuitLevel;
    Pass();
    EXPECT_NE(game_->Run.GameState, State::QuitLevel);
}

TEST(MainLoopTiming, FirstFramesAfterALoadMoveAtTheRealFrameTime) {
    // Loading draws frames of its own (the loading screen); none of that time
    // may reach the first play frames, which go on from the frame time of the
    // frames before the load: started from 0, the first seconds of a level
    // would run in slow motion at a low frame rate.
    const char* dist = std::getenv("GRUMLET_DIST");
    if (!dist || !std::filesystem::exists(std::string(dist) + "/lvl/level0/merged.obj"))
        GTEST_SKIP() << "no shipped level 0 in $GRUMLET_DIST";
    const test::ShippedDataFolder folder(dist);
    TMainForm game(test::HeadlessOptions(folder.str(), 0, 0, 50));   // 20 frames a second
    ASSERT_TRUE(game.FormCreate());
    bool done = false;
    game.Run.GameState = 42;   // a state that does nothing
    for (int pass = 0; pass < 300; ++pass) game.AppIdle(done);
    ASSERT_NEAR(game.Run.FrameTime, 50, 0.1);
    const struct {
        const char* what;
        int state;
    } loads[] = {{"first load", State::StartChosenLevel},
                 {"restart in replay mode", State::RestartChosenLevel},
                 {"restart after a lost life", State::LifeLost}};
    game.Progress.ChosenLevel = 0;
    for (const auto& load : loads) {
        game.Progress.ProfileData.CurrentLevel = 0;
        game.Progress.ProfileData.SavedLives = 3;
        game.Run.GameState = load.state;
        game.AppIdle(done);
        ASSERT_EQ(game.Run.GameState, State::Playing) << load.what;
        ASSERT_TRUE(game.LevelLoaded()) << load.what;
        for (int pass = 1; pass <= 5; ++pass) {
            game.AppIdle(done);
            EXPECT_NEAR(game.Run.FrameTime, 50, 0.1) << load.what << ", pass " << pass;
        }
        for (int pass = 0; pass < 30; ++pass) game.AppIdle(done);
    }
}

TEST(MainLoopClose, TwoGamesLiveSideBySide) {
    test::TempDir a, b;
    a.Write("config.ini", "[setup]\nres_x=1024\nres_y=768\n");
    b.Write("config.ini", "[setup]\nres_x=640\nres_y=480\n");
    TMainForm first(test::HeadlessOptions(a.str()));
    TMainForm second(test::HeadlessOptions(b.str()));
    ASSERT_TRUE(first.FormCreate());
    ASSERT_TRUE(second.FormCreate());
    EXPECT_EQ(first.Run.FrameWidth, 1024);
    EXPECT_EQ(second.Run.FrameWidth, 640);
}

}  // namespace
}  // namespace grumlet
