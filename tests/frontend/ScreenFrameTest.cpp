// Single screens frame by frame: the hover sound, the game-over clock and the
// pause menu's choices (800 x 600, positions as in MenuScriptTest.cpp).
#include "SimRun.h"

#include "frontend/Menu.h"

#include <gtest/gtest.h>

namespace grumlet {
namespace {

// Forces an 800 x 600 screen so the fixed pointer positions in these tests land on the menu
// layout. EXPECT_TRUE, not ASSERT_TRUE, is used because the helper returns a value, so a failed
// FormCreate is reported but the game is still handed back.
std::unique_ptr<TMainForm> HeadlessGame(const std::string& dir) {
    GameOptions options = test::HeadlessOptions(dir);
    options.forceWidth = 800;
    options.forceHeight = 600;
    auto game = std::make_unique<TMainForm>(options);
    EXPECT_TRUE(game->FormCreate());
    return game;
}

TEST(MenuHover, SoundOncePerNewItemUnderThePointer) {
    const std::string dist = test::BuiltGame();
    // BuiltGame returns empty when $GRUMLET_DIST is unset or lacks grumlet-sim or level 1, so the
    // test is skipped instead of failing.
    if (dist.empty()) GTEST_SKIP() << "no built game in $GRUMLET_DIST";
    const test::SimFolder folder(dist);
    auto game = HeadlessGame(folder.str());
    const TSound* ontop = game->Run.SoundManager->FindSound("menu_ontop");
    ASSERT_NE(ontop, nullptr);
    tv::InputSnapshot& input = game->Run.Engine->inputSnapshot();
    // The sound is expected only on entering a different item. Moving within credits (661,535 to
    // 673,540) plays nothing. Going back to quit after empty space plays it again.
    const struct {
        const char* where;
        int x, y;
        bool sound;
    } moves[] = {
        {"empty space", 100, 100, false}, {"credits", 661, 535, true},
        {"still credits", 673, 540, false}, {"quit", 661, 570, true},
        {"empty space", 100, 100, false}, {"quit again", 661, 570, true},
    };
    for (const auto& move : moves) {
        // A play of menu_ontop is detected as a change of its ChannelId across one frame.
        const int channelBefore = ontop->ChannelId;
        input.mouseX = move.x;
        input.mouseY = move.y;
        bool done = false;
        game->AppIdle(done);
        // This is asserted so a stray click cannot move the game off the main menu and make the
        // hover checks meaningless.
        ASSERT_EQ(game->Run.GameState, State::MainMenu);
        EXPECT_EQ(ontop->ChannelId != channelBefore, move.sound) << move.where;
    }
}

class ScreenFrame : public ::testing::Test {
protected:
    // Unlike the hover test, this fixture starts on an empty TempDir rather than the shipped data,
    // so it is never skipped.
    void SetUp() override { game_ = HeadlessGame(dir_.str()); }
    RunContext& run() { return game_->Run; }
    test::TempDir dir_;
    std::unique_ptr<TMainForm> game_;
};

TEST_F(ScreenFrame, GameOverLastsItsTimeAndRunsWholeEveryTime) {
    // At 16 ms a frame the clock rises by 0.48: past 400 at the 834th frame.
    for (int round = 0; round < 2; ++round) {
        run().GameState = State::GameOver;
        run().FrameTime = 16;
        int frames = 0;
        // The 2000 cap ends the loop if the state never leaves GameOver, which then shows up as a
        // wrong frame count.
        while (run().GameState == State::GameOver && frames < 2000) {
            GameOverFrame(run(), game_->Progress);
            ++frames;
        }
        EXPECT_EQ(frames, 834) << "round " << round;
        EXPECT_EQ(run().GameState, State::MainMenu);
        EXPECT_EQ(run().Menu.GameOverTime, 0.0f) << "the next game over starts from the beginning";
    }
    // No time, no change.
    run().GameState = State::GameOver;
    // With FrameTime 0 the clock must not advance from 120, and the screen must not end on its
    // own.
    run().Menu.GameOverTime = 120;
    run().FrameTime = 0;
    for (int i = 0; i < 10; ++i) GameOverFrame(run(), game_->Progress);
    EXPECT_EQ(run().Menu.GameOverTime, 120.0f);
    EXPECT_EQ(run().GameState, State::GameOver);
}

// Each item is at x 400 with y 300, 335 and 370. Restart goes to LifeLost in normal play and to
// RestartChosenLevel in replay mode.
TEST_F(ScreenFrame, PauseMenuActsOnAHeldButtonAndRestartsByHowTheLevelBegan) {
    tv::InputSnapshot& input = run().Engine->inputSnapshot();
    const struct {
        const char* item;
        int y;
        bool replay;
        int next;
    } choices[] = {
        {"resume", 300, false, State::Playing},
        {"restart", 335, false, State::LifeLost},
        {"restart", 335, true, State::RestartChosenLevel},
        {"leave", 370, true, State::QuitLevel},
    };
    for (const auto& c : choices) {
        run().GameState = State::Paused;
        run().Menu.ClickLatch = true;   // the button has been held since before the pause
        game_->Progress.ReplayMode = c.replay;
        input.mouseX = 400;
        input.mouseY = c.y;
        // The item is taken on this frame even though ClickLatch was already set. Afterwards the
        // latch must still be set.
        input.button[0] = true;
        PauseMenuFrame(run(), game_->Progress);
        EXPECT_EQ(run().GameState, c.next) << c.item << (c.replay ? " in replay" : "");
        EXPECT_TRUE(run().Menu.ClickLatch) << "the next screen waits for a release";
    }
    // Off the items a click does nothing.
    run().GameState = State::Paused;
    // The button is still held from the loop, and y 200 is above the first item at 300.
    input.mouseY = 200;
    PauseMenuFrame(run(), game_->Progress);
    EXPECT_EQ(run().GameState, State::Paused);
}

}  // namespace
}  // namespace grumlet
