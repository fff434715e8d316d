// The campaign from the first click to the end, on the shipped data and the
// headless engine, driven by the mouse and keys the way grumlet-sim drives
// it; play events (a death, a finished level) are made on the world.
#include "SimRun.h"

#include "progress/Profiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace grumlet {
namespace {

// Layout positions at 800 x 600 (see MenuScriptTest.cpp).
struct Point {
    int x, y;
};
constexpr Point kMenuPlay{661, 500}, kMenuContinue{661, 465}, kMenuCredits{661, 535},
    kMenuQuit{661, 570}, kMapOk{700, 500}, kPauseRestart{400, 335};

class CampaignFlow : public ::testing::Test {
protected:
    void SetUp() override {
        dist_ = test::BuiltGame();
        if (dist_.empty()) GTEST_SKIP() << "no built game in $GRUMLET_DIST";
        folder_ = std::make_unique<test::SimFolder>(dist_);
        GameOptions options = test::HeadlessOptions(folder_->str());
        options.forceWidth = 800;
        options.forceHeight = 600;
        game_ = std::make_unique<TMainForm>(options);
        ASSERT_TRUE(game_->FormCreate());
    }
    tv::InputSnapshot& input() { return game_->Run.Engine->inputSnapshot(); }
    int state() const { return game_->Run.GameState; }
    const TProfileData& profile() const { return game_->Progress.ProfileData; }
    void Pass() {
        bool done = false;
        game_->AppIdle(done);
    }
    // Pointer onto the point, a pass, a press, a pass, a release, a pass.
    void Click(Point p) {
        input().mouseX = p.x;
        input().mouseY = p.y;
        Pass();
        input().button[0] = true;
        Pass();
        input().button[0] = false;
        Pass();
    }
    void Key(SDL_Scancode key) {
        input().keys[key] = true;
        Pass();
        input().keys[key] = false;
        Pass();
    }
    // Passes until the state is reached; false when it never comes.
    bool PassUntil(int wanted, int maxPasses = 2000) {
        for (int i = 0; i < maxPasses && state() != wanted && !game_->Terminated(); ++i) Pass();
        return state() == wanted;
    }
    // What the mission-end screen does when it has been shown: hand the
    // finished level to the main loop.
    void FinishLevel() {
        game_->World->GiftsLeft = 0;
        Pass();
        ASSERT_TRUE(game_->World->MissionComplete);
        game_->Run.GameState = State::LevelCompleted;
        Pass();
    }
    void KillHero() { game_->World->Hero.PlayerHealth = 0; }
    TProfileData SavedProfile() const {
        TProgress saved;
        EXPECT_EQ(LoadProfile(game_->Run, saved, 0), ProfileLoad::Read);
        return saved.ProfileData;
    }

    std::string dist_;
    std::unique_ptr<test::SimFolder> folder_;
    std::unique_ptr<TMainForm> game_;
};

TEST_F(CampaignFlow, FromTheFirstClickToTheEndAndOver) {
    ASSERT_EQ(state(), State::MainMenu);

    // New game: the splashes, the map, level 0 with five lives.
    Click(kMenuPlay);
    ASSERT_EQ(state(), State::WorldMap);
    Click(kMapOk);
    ASSERT_EQ(state(), State::Playing);
    EXPECT_EQ(game_->Run.LoadedLevel, 0);
    EXPECT_EQ(game_->Progress.PlayerLives, 5);

    // A death costs a life, is saved and reloads the level.
    KillHero();
    ASSERT_TRUE(PassUntil(State::LifeLost, 400));
    Pass();
    ASSERT_EQ(state(), State::Playing);
    EXPECT_EQ(game_->Progress.PlayerLives, 4);
    EXPECT_EQ(SavedProfile().SavedLives, 4);
    EXPECT_EQ(SavedProfile().CurrentLevel, 0);

    // Level 0 done: saved, and the map shows level 1.
    FinishLevel();
    ASSERT_EQ(state(), State::WorldMap);
    EXPECT_FALSE(game_->LevelLoaded());
    EXPECT_EQ(SavedProfile().CurrentLevel, 1);
    EXPECT_EQ(SavedProfile().LevelsCompleted, 1);
    EXPECT_EQ(SavedProfile().SavedLives, 4);
    Click(kMapOk);
    ASSERT_EQ(state(), State::Playing);
    EXPECT_EQ(game_->Run.LoadedLevel, 1);
    EXPECT_EQ(game_->Progress.PlayerLives, 4);

    // Restarting from the pause menu reloads the level and costs no life.
    Key(SDL_SCANCODE_ESCAPE);
    ASSERT_EQ(state(), State::Paused);
    Click(kPauseRestart);
    ASSERT_EQ(state(), State::Playing);
    EXPECT_EQ(game_->Run.LoadedLevel, 1);
    EXPECT_EQ(game_->Progress.PlayerLives, 4);

    // The last level done: the end sequence, then the menu with the profile
    // of a new game.
    FinishLevel();
    EXPECT_EQ(state(), State::EndSequence);
    Pass();
    ASSERT_EQ(state(), State::MainMenu);
    const TProfileData reset = SavedProfile();
    EXPECT_EQ(reset.CurrentLevel, 0);
    EXPECT_EQ(reset.LevelsCompleted, 0);
    EXPECT_EQ(reset.SavedLives, 5);

    // Back in: the last life goes, game over, the menu again.
    Click(kMenuPlay);
    ASSERT_EQ(state(), State::WorldMap);
    Click(kMapOk);
    ASSERT_EQ(state(), State::Playing);
    game_->Progress.PlayerLives = 1;
    game_->Progress.ProfileData.Score = 1234;
    KillHero();
    ASSERT_TRUE(PassUntil(State::GameOver, 400));
    EXPECT_FALSE(game_->LevelLoaded());
    EXPECT_EQ(SavedProfile().Score, 0);
    EXPECT_EQ(SavedProfile().SavedLives, 5);
    ASSERT_TRUE(PassUntil(State::MainMenu, 1200));

    // Credits and back, then quit.
    Click(kMenuCredits);
    ASSERT_EQ(state(), State::Credits);
    Click({10, 10});
    ASSERT_EQ(state(), State::MainMenu);
    Click(kMenuQuit);
    EXPECT_TRUE(game_->Terminated());
}

TEST_F(CampaignFlow, LeavingALevelKeepsTheSavedGameForContinue) {
    Click(kMenuPlay);
    Click(kMapOk);
    ASSERT_EQ(state(), State::Playing);
    FinishLevel();
    ASSERT_EQ(state(), State::WorldMap);
    Click(kMapOk);
    ASSERT_EQ(game_->Run.LoadedLevel, 1);

    // A new start of the game continues where the last one was saved.
    game_.reset();
    GameOptions options = test::HeadlessOptions(folder_->str());
    options.forceWidth = 800;
    options.forceHeight = 600;
    game_ = std::make_unique<TMainForm>(options);
    ASSERT_TRUE(game_->FormCreate());
    EXPECT_EQ(profile().CurrentLevel, 1);
    Click(kMenuContinue);
    ASSERT_EQ(state(), State::WorldMap);
    Click(kMapOk);
    EXPECT_EQ(game_->Run.LoadedLevel, 1);
}

}  // namespace
}  // namespace grumlet
