// The title screen's demo: shown after 30 s without input in the main menu,
// ended by a key or a click, with nothing of the player's game changed; and
// a recorded run that showed it replays exactly.
#include "TestGame.h"

#include "base/Recording.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace grumlet {
namespace {

namespace fs = std::filesystem;

// True when any log line so far contains text; order and count of matches do not matter.
bool LogHas(const TMainForm& game, const std::string& text) {
    const auto& log = game.Run.Engine->LogHistory();
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Works in a test::ShippedDataFolder made from $GRUMLET_DIST. Tests are skipped, not failed, when
// demo/level0.rec is absent, and folder_ is set only after that check.
class Demo : public ::testing::Test {
protected:
    void SetUp() override {
        const char* dist = std::getenv("GRUMLET_DIST");
        if (!dist || !fs::exists(std::string(dist) + "/demo/level0.rec"))
            GTEST_SKIP() << "no shipped demo in $GRUMLET_DIST";
        folder_ = std::make_unique<test::ShippedDataFolder>(dist);
    }
    // A game on the frame clock with 16 ms steps, in the main menu with a
    // saved game of level 1 and 12 345 points.
    GameOptions Options(const std::string& record = {}) const {
        GameOptions o = test::HeadlessOptions(folder_->str(), 1024, 768);
        o.fixedClock = false;
        o.frameStepMs = 16;
        o.recordPath = record;
        return o;
    }
    // Menu state with progress the demo must leave untouched, including 3 lives.
    static void Setup(TMainForm& game) {
        game.Run.GameState = State::MainMenu;
        game.Progress.ProfileData.CurrentLevel = 1;
        game.Progress.ProfileData.Score = 12345;
        game.Progress.PlayerLives = 3;
    }
    // Passes until the demo starts (or a bound well past 30 s).
    static int IdleUntilDemo(TMainForm& game) {
        bool done = false;
        int passes = 0;
        // 2500 passes of 16 ms make 40 s, the bound past 30 s; the loop stops on the first pass
        // where the demo plays.
        while (!game.DemoPlaying() && passes < 2500) {
            game.AppIdle(done);
            ++passes;
        }
        return passes;
    }
    std::unique_ptr<test::ShippedDataFolder> folder_;
};

TEST_F(Demo, ShownAfterThirtySecondsAndEndedByAKeyWithNothingChanged) {
    TMainForm game(Options());
    ASSERT_TRUE(game.FormCreate());
    Setup(game);
    const int passes = IdleUntilDemo(game);
    ASSERT_TRUE(game.DemoPlaying()) << "no demo after " << passes << " passes";
    // Each pass is one 16 ms step, so a 30 s delay expects about 1875 passes, within 100 ms.
    EXPECT_NEAR(passes * 16, TMainForm::kDemoAfterMs, 100);

    bool done = false;
    // 300 more passes, about 4.8 s of demo, give the recorded play time to move the hero.
    for (int i = 0; i < 300; ++i) game.AppIdle(done);
    ASSERT_TRUE(game.DemoPlaying());
    EXPECT_EQ(game.Run.GameState, State::Playing);
    ASSERT_TRUE(game.World);
    // The demo plays level 0 even though the profile is on level 1.
    EXPECT_EQ(game.Run.LoadedLevel, 0);
    EXPECT_GT(game.World->Hero.PlayerX, 10.0f) << "the recorded play runs right from the start";

    // A key of the player (not of the demo) returns to the menu.
    game.Run.Engine->liveInput().keys[SDL_SCANCODE_A] = true;
    // One pass takes the live key and ends the demo.
    game.AppIdle(done);
    EXPECT_FALSE(game.DemoPlaying());
    EXPECT_EQ(game.Run.GameState, State::MainMenu);
    // The demo world is gone, and every profile field still matches what Setup wrote.
    EXPECT_FALSE(game.World);
    EXPECT_EQ(game.Progress.ProfileData.CurrentLevel, 1);
    EXPECT_EQ(game.Progress.ProfileData.Score, 12345);
    EXPECT_EQ(game.Progress.PlayerLives, 3);
    EXPECT_FALSE(game.Run.ProfilesInMemory);
    EXPECT_TRUE(LogHas(game, "demo stopped by the player"));
    EXPECT_FALSE(LogHas(game, "replay differs"));
    EXPECT_FALSE(fs::exists(folder_->str() + "profiles")) << "the demo saves no profile";
}

TEST_F(Demo, PlaysToItsEndMatchingAndReturnsToTheMenu) {
    TMainForm game(Options());
    ASSERT_TRUE(game.FormCreate());
    Setup(game);
    IdleUntilDemo(game);
    ASSERT_TRUE(game.DemoPlaying());
    bool done = false;
    // 40000 passes, about 640 s, bound a demo that never ends; the loop stops as soon as the demo
    // does.
    for (int i = 0; i < 40000 && game.DemoPlaying(); ++i) game.AppIdle(done);
    EXPECT_FALSE(game.DemoPlaying());
    EXPECT_TRUE(LogHas(game, "demo over")) << "the whole recorded level replays matching";
    EXPECT_FALSE(LogHas(game, "replay differs"));
    EXPECT_EQ(game.Run.GameState, State::MainMenu);
    EXPECT_EQ(game.Progress.ProfileData.Score, 12345);
    EXPECT_FALSE(fs::exists(folder_->str() + "profiles"));
}

TEST_F(Demo, ARunThatShowedTheDemoReplaysExactly) {
    const std::string file = folder_->str() + "with-demo.rec";
    {
        // The recorded run idles into the demo, watches 200 passes, ends it with a mouse button,
        // stays 30 passes in the menu, then quits. The inner scope ends this game before the file
        // is read back.
        TMainForm game(Options(file));
        ASSERT_TRUE(game.FormCreate());
        Setup(game);
        IdleUntilDemo(game);
        ASSERT_TRUE(game.DemoPlaying());
        bool done = false;
        for (int i = 0; i < 200; ++i) game.AppIdle(done);
        game.Run.Engine->liveInput().button[0] = true;
        game.AppIdle(done);
        ASSERT_FALSE(game.DemoPlaying());
        game.Run.Engine->inputSnapshot().button[0] = false;
        for (int i = 0; i < 30; ++i) game.AppIdle(done);
        // A quit request in the input snapshot makes the next pass terminate the game.
        game.Run.Engine->inputSnapshot().quitRequested = true;
        game.AppIdle(done);
        ASSERT_TRUE(game.Terminated());
        game.FormDestroy();
    }
    std::string error;
    auto rec = ReadRecordingFile(file, error);
    ASSERT_TRUE(rec) << error;
    GameOptions o = Options();
    // The replaying game gets the same options without a record path, plus the parsed recording.
    o.replay = std::make_shared<const Recording>(std::move(*rec));
    TMainForm replay(o);
    ASSERT_TRUE(replay.FormCreate());
    bool done = false;
    // Up to 5000 passes, stopping once the replay is over or the game quits.
    for (int i = 0; i < 5000 && !replay.ReplayOver() && !replay.Terminated(); ++i) replay.AppIdle(done);
    ASSERT_TRUE(replay.Run.Replayer);
    EXPECT_FALSE(replay.Run.Replayer->Failed()) << replay.Run.Replayer->Failure();
    EXPECT_TRUE(replay.Run.Replayer->Finished());
    // The replay must reproduce the click that ended the demo, not just the demo itself.
    EXPECT_TRUE(LogHas(replay, "demo stopped by the player"));
}

}  // namespace
}  // namespace grumlet
