// The campaign from the first click to the end, on the shipped data and the
// headless engine, driven by the mouse and keys the way grumlet-sim drives
// it; play events (a death, a finished level) are made on the world.
#include "SimRun.h"

#include "progress/Profiles.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace grumlet {
namespace {

// Layout positions at 800 x 600 (see MenuScriptTest.cpp).
struct Point {
    int x, y;
};
constexpr Point kMenuPlay{661, 500}, kMenuContinue{661, 465}, kMenuCredits{661, 535},
    kMenuQuit{661, 570}, kMapOk{700, 500}, kPauseRestart{400, 335}, kPauseLeave{400, 370};

class CampaignFlow : public ::testing::Test {
protected:
    void SetUp() override {
        dist_ = test::BuiltGame();
        if (dist_.empty()) GTEST_SKIP() << "no built game in $GRUMLET_DIST";
        folder_ = std::make_unique<test::SimFolder>(dist_);
        StartGame();
    }
    // A new start of the game on the folder.
    void StartGame() {
        game_.reset();
        GameOptions options = test::HeadlessOptions(folder_->str());
        options.forceWidth = 800;
        options.forceHeight = 600;
        game_ = std::make_unique<TMainForm>(options);
        ASSERT_TRUE(game_->FormCreate());
    }
    std::string FileBytes(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
    StartGame();
    EXPECT_EQ(profile().CurrentLevel, 1);
    Click(kMenuContinue);
    ASSERT_EQ(state(), State::WorldMap);
    Click(kMapOk);
    EXPECT_EQ(game_->Run.LoadedLevel, 1);
}

// A level started from the autorun file changes nothing of the campaign:
// not its lives, score or bonus marks in the game, nor the file.
TEST_F(CampaignFlow, AReplayLevelLeavesTheCampaignAsItWas) {
    folder_->WriteProfile(1, 4321, 2);
    std::ofstream(folder_->str() + "autorun") << "1\n";
    const std::string saved = FileBytes(folder_->ProfilePath());
    StartGame();
    ASSERT_EQ(state(), State::StartChosenLevel);
    Pass();
    ASSERT_EQ(state(), State::Playing);
    EXPECT_EQ(game_->Run.LoadedLevel, 0);
    EXPECT_EQ(game_->Progress.PlayerLives, 5);

    // What play changes: score, a bonus life, a death (which restarts it).
    game_->Progress.ProfileData.Score += 10000;
    game_->Progress.ProfileData.Bonus10kGiven = 1;
    game_->Progress.PlayerLives = 6;
    KillHero();
    ASSERT_TRUE(PassUntil(State::RestartChosenLevel, 400));
    ASSERT_TRUE(PassUntil(State::Playing, 10));
    Key(SDL_SCANCODE_ESCAPE);
    ASSERT_EQ(state(), State::Paused);
    Click(kPauseLeave);
    ASSERT_TRUE(PassUntil(State::MainMenu, 10));

    EXPECT_FALSE(game_->Progress.ReplayMode);
    EXPECT_EQ(profile().CurrentLevel, 1);
    EXPECT_EQ(profile().Score, 4321);
    EXPECT_EQ(profile().SavedLives, 2);
    EXPECT_EQ(profile().Bonus10kGiven, 0);
    EXPECT_EQ(FileBytes(folder_->ProfilePath()), saved);

    // Continue plays the campaign's level with the campaign's lives, and its
    // saves carry the campaign's values.
    std::remove((folder_->str() + "autorun").c_str());
    Click(kMenuContinue);
    ASSERT_EQ(state(), State::WorldMap);
    Click(kMapOk);
    ASSERT_EQ(state(), State::Playing);
    EXPECT_EQ(game_->Run.LoadedLevel, 1);
    EXPECT_EQ(game_->Progress.PlayerLives, 2);
    KillHero();
    ASSERT_TRUE(PassUntil(State::LifeLost, 400));
    Pass();
    EXPECT_EQ(SavedProfile().SavedLives, 1);
    EXPECT_EQ(SavedProfile().Score, 4321);
}

// The end of the campaign is one save of the new game's record; a record
// that names a level past the last (left by an earlier version killed
// between its two saves) finishes the campaign instead of failing to load.
TEST_F(CampaignFlow, TheCampaignEndsWithOneSaveAndALevelPastTheLastEndsIt) {
    folder_->WriteProfile(1, 900, 3);
    StartGame();
    Click(kMenuContinue);
    Click(kMapOk);
    ASSERT_EQ(game_->Run.LoadedLevel, 1);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, (folder_->str() + "profiles/profile0").c_str(), IN_MOVED_TO),
              0);
    FinishLevel();
    EXPECT_EQ(state(), State::EndSequence);
    alignas(inotify_event) char events[4096];
    int saves = 0;
    for (ssize_t got; (got = ::read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(at);
            saves += e->len > 0 && std::string(e->name) == "profile.rdf";
            at += sizeof(inotify_event) + e->len;
        }
    ::close(watch);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(SavedProfile().CurrentLevel, 0);
    EXPECT_EQ(SavedProfile().SavedLives, 5);

    folder_->WriteProfile(2, 900, 3);
    StartGame();
    Click(kMenuContinue);
    ASSERT_TRUE(PassUntil(State::MainMenu, 10));
    EXPECT_EQ(profile().CurrentLevel, 0);
    EXPECT_EQ(SavedProfile().CurrentLevel, 0);
    EXPECT_EQ(SavedProfile().Score, 900);
}

// The button that ends (or is held through) the end sequence or game over
// must be let go before the menu takes a click: it would otherwise act on
// the item under the pointer.
TEST_F(CampaignFlow, AButtonHeldIntoTheMenuActsOnlyAfterARelease) {
    for (const int screen : {State::EndSequence, State::GameOver}) {
        SCOPED_TRACE(screen);
        input().mouseX = kMenuQuit.x;
        input().mouseY = kMenuQuit.y;
        input().button[0] = true;
        game_->Run.GameState = screen;
        ASSERT_TRUE(PassUntil(State::MainMenu, 2000));
        for (int i = 0; i < 3; ++i) Pass();
        EXPECT_EQ(state(), State::MainMenu);
        EXPECT_FALSE(game_->Terminated());
        input().button[0] = false;
        Pass();
    }
    Click(kMenuQuit);   // a real click still works
    EXPECT_TRUE(game_->Terminated());
}

}  // namespace
}  // namespace grumlet
