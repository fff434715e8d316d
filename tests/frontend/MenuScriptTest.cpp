// The main menu, the world map and the pause menu clicked through grumlet-sim
// input scripts at their layout positions (800 x 600, the sim's size).
//
// At 800 x 600 the menus are drawn 750 x 600 (their 5:4 shape) from x = 25,
// with Scale2DX = Scale2DY = 1.7067; in frame pixels:
//   main menu column x = 25 + 750/1.18 = 661, items at y0 = H/1.2 = 500
//     plus i * 60/Scale2DY: continue (-1) 465, play or new game (0) 500,
//     credits (1) 535, quit (2) 570;
//   new-game panel: cancel (25 + 375 - 750 div 16, H/2) = (354, 300),
//     delete (25 + 375 + 750 div 16, H/2) = (446, 300);
//   world map: OK (25 + 750 - 750 div 10, H - H/6) = (700, 500), cancel 94
//     pixels to its left at (606, 500);
//   pause menu: resume (400, 300), restart (400, 335), leave (400, 370).
#include "SimRun.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace grumlet {
namespace {

using test::SimFolder;
using test::SimResult;

// Fixture for tests that each run the built game's sim once, with a script of input events at
// given passes, and then check the states it went through, pass by pass.
class MenuScript : public ::testing::Test {
protected:
    // The test is skipped when no built game is found, and folder_ is made only after that check,
    // so a skipped test never creates its folder.
    void SetUp() override {
        dist_ = test::BuiltGame();
        if (dist_.empty()) GTEST_SKIP() << "no built game with grumlet-sim in $GRUMLET_DIST";
        folder_ = std::make_unique<SimFolder>(dist_);
    }
    // Runs the sim for the given number of passes, given as "--frames N". A non-zero exit is an
    // EXPECT failure rather than an ASSERT, so the result is still returned and its states can
    // still be checked.
    SimResult Run(const std::string& script, long frames) {
        SimResult r = test::RunSim(dist_, *folder_, script, "--frames " + std::to_string(frames));
        EXPECT_EQ(r.exitStatus, 0) << r.summary;
        return r;
    }
    // Matches a whole log line exactly, not a part of one.
    static bool Logged(const SimResult& r, const std::string& line) {
        return std::find(r.log.begin(), r.log.end(), line) != r.log.end();
    }

    std::string dist_;
    std::unique_ptr<SimFolder> folder_;
};

// A new game goes from play, through the splashes and the map's OK at (700, 500), into level 0.
// Escape pauses it twice: the first pause is resumed at (400, 300) and the second leaves at (400,
// 370). Quit at (661, 570) then ends the run.
TEST_F(MenuScript, NewGameThroughTheMapIntoPlayPauseAndQuit) {
    const SimResult r = Run(R"(
5 mouse 661 500     # play
10 press
12 release
40 mouse 700 500    # the map's OK
45 press
47 release
100 down esc        # pause ...
102 up esc
110 mouse 400 300   # ... and resume
115 press
117 release
150 down esc        # pause again ...
152 up esc
160 mouse 400 370   # ... and leave the level
165 press
167 release
200 mouse 661 570   # quit
205 press
)",
                            400);
    // Each screen appears once for each time it is entered, so Playing and Paused are each listed
    // twice.
    const std::vector<int> expected = {State::MainMenu, State::IntroSequence, State::WorldMap,
                                       State::StartLevel, State::Playing,   State::Paused,
                                       State::Playing,    State::Paused,    State::QuitLevel,
                                       State::MainMenu,   State::Quit};
    EXPECT_EQ(r.States(), expected);
    // The press at pass 10 already changes the screen in that pass, two passes before its release.
    EXPECT_EQ(r.At(10).state, State::IntroSequence) << "the click acts in its own pass";
    EXPECT_EQ(r.At(45).state, State::StartLevel);
    // Pass 46 is one pass after the OK press; a new game loads level 0.
    EXPECT_TRUE(r.At(46).levelLoaded);
    EXPECT_EQ(r.At(46).loadedLevel, 0);
    EXPECT_EQ(r.At(115).state, State::Playing) << "resume plays on in the same pass";
    // Pass 170 is three passes after the leave button's release at 167.
    EXPECT_FALSE(r.At(170).levelLoaded) << "leaving unloads the level";
    // The quit press at 205 ends the run well before its 400 passes.
    EXPECT_TRUE(r.Terminated());
}

TEST_F(MenuScript, NewGamePanelKeepsOrDeletesTheSavedGame) {
    // This saved game is read back on level 1 with 3 lives, as the next tests check.
    folder_->WriteProfile(1, 500, 3);
    const SimResult r = Run(R"(
5 mouse 661 500     # new game: the panel opens
10 press
12 release
15 mouse 661 570    # the items are hidden: quit does nothing
17 press
19 release
20 mouse 354 300    # cancel
25 press
27 release
30 mouse 446 300    # the panel is closed: nothing here now
32 press
34 release
35 mouse 661 500    # new game again ...
40 press
42 release
50 mouse 446 300    # ... and delete
55 press
57 release
65 mouse 661 465    # where continue was: nothing any more
70 press
72 release
80 mouse 661 500    # play
85 press
87 release
)",
                            100);
    // The screen stays on the main menu until the play press at 85. So the hidden quit item, the
    // cancel, and the clicks on the closed panel change no screen.
    for (long pass = 0; pass < 85; ++pass) ASSERT_EQ(r.At(pass).state, State::MainMenu) << pass;
    // The delete press comes at pass 55, so pass 54 still has the saved level.
    EXPECT_EQ(r.At(54).currentLevel, 1) << "cancel keeps the saved game";
    EXPECT_EQ(r.At(55).currentLevel, 0) << "delete starts a new game";
    EXPECT_EQ(r.At(85).state, State::IntroSequence) << "a new game starts with the splashes";
    // The profile's path is logged when it is deleted. With no quit in the script the run is not
    // terminated, and with no level played the file stays gone.
    EXPECT_TRUE(Logged(r, folder_->ProfilePath()));
    EXPECT_FALSE(r.Terminated());
    EXPECT_FALSE(std::filesystem::exists(folder_->ProfilePath()))
        << "nothing was played, so nothing was saved again";
}

// Continue, at y = 465 above play, starts from the saved level. The map's cancel, 94 pixels left
// of OK, goes back to the menu.
TEST_F(MenuScript, ContinueShowsTheMapOfTheSavedLevel) {
    folder_->WriteProfile(1, 500, 3);
    const SimResult r = Run(R"(
5 mouse 661 465     # continue
10 press
12 release
20 mouse 606 500    # the map's cancel
25 press
27 release
35 mouse 661 465    # continue again
40 press
42 release
50 mouse 700 500    # OK
55 press
57 release
)",
                            80);
    const std::vector<int> expected = {State::MainMenu, State::WorldMap, State::MainMenu,
                                       State::WorldMap, State::StartLevel, State::Playing};
    EXPECT_EQ(r.States(), expected);
    EXPECT_EQ(r.At(10).state, State::WorldMap) << "continue skips the splashes";
    // Pass 56 is one pass after the OK press.
    EXPECT_EQ(r.At(56).loadedLevel, 1);
    EXPECT_EQ(r.At(56).lives, 3) << "the saved lives";
}

// The press at 40 goes back to the menu with the pointer still over credits. Its release at 60
// must not reopen the credits; only the fresh press at 70 does.
TEST_F(MenuScript, AHeldButtonActsOnlyAfterARelease) {
    const SimResult r = Run(R"(
5 mouse 661 535     # credits
10 press
30 release
40 press            # back to the menu, pointer still over credits ...
60 release          # ... the held button does nothing there
70 press            # credits again
80 release
90 down esc         # Escape leaves the credits too
92 up esc
)",
                            100);
    for (long pass = 10; pass < 40; ++pass) ASSERT_EQ(r.At(pass).state, State::Credits) << pass;
    for (long pass = 40; pass < 70; ++pass) ASSERT_EQ(r.At(pass).state, State::MainMenu) << pass;
    EXPECT_EQ(r.At(70).state, State::Credits);
    EXPECT_EQ(r.At(90).state, State::MainMenu);
}

TEST_F(MenuScript, CancelOnTheMapDoesNotClickTheMenuBelow) {
    // The map's cancel button lies over the main menu's play item; the click
    // that leaves the map must not start a game when it is held a while.
    const SimResult r = Run(R"(
5 mouse 661 500     # play
10 press
12 release
20 mouse 606 500    # the map's cancel, held for a long time
25 press
60 release
)",
                            80);
    // The cancel press at 25 shows the menu at once. The loop then checks that neither the long
    // hold nor the release at 60 starts a game through the play item below.
    EXPECT_EQ(r.At(25).state, State::MainMenu);
    for (long pass = 25; pass < 80; ++pass) ASSERT_EQ(r.At(pass).state, State::MainMenu) << pass;
}

// The whole way from the menu into a level and back by keyboard alone: no
// pointer event at all. The focus starts on each screen's first item
// (play; the map's choose; resume), arrows move it, Enter acts and Escape
// goes back.
TEST_F(MenuScript, KeyboardAloneFromTheMenuIntoPlayPauseResumeAndQuit) {
    // Each key event is a down/up pair two passes apart. Two downs at 160 and 164 move the focus
    // from resume to leave.
    const SimResult r = Run(R"(
5 down enter        # play
7 up enter
40 down enter       # the map's choose
42 up enter
100 down esc        # pause ...
102 up esc
110 down esc        # ... Escape resumes
112 up esc
150 down esc        # pause again
152 up esc
160 down down       # resume, restart, leave
162 up down
164 down down
166 up down
170 down enter      # leave the level
172 up enter
200 down up         # the menu starts on play; up wraps round to quit
202 up up
205 down enter
207 up enter
)",
                            400);
    const std::vector<int> expected = {State::MainMenu, State::IntroSequence, State::WorldMap,
                                       State::StartLevel, State::Playing,   State::Paused,
                                       State::Playing,    State::Paused,    State::QuitLevel,
                                       State::MainMenu,   State::Quit};
    EXPECT_EQ(r.States(), expected);
    EXPECT_EQ(r.At(5).state, State::IntroSequence);
    EXPECT_EQ(r.At(40).state, State::StartLevel);
    EXPECT_EQ(r.At(100).state, State::Paused);
    EXPECT_EQ(r.At(101).state, State::Paused) << "the Escape that paused does not resume";
    EXPECT_EQ(r.At(110).state, State::Playing);
    EXPECT_EQ(r.At(111).state, State::Playing) << "the Escape that resumed does not pause again";
    // Pass 169 comes after both downs, so the focus has moved twice while the screen stays paused.
    EXPECT_EQ(r.At(169).state, State::Paused) << "arrows only move the focus";
    EXPECT_FALSE(r.At(172).levelLoaded);
    // The lives after leaving are compared with those at pass 150, before the second pause.
    EXPECT_EQ(r.At(172).lives, r.At(150).lives) << "leaving is not a restart";
    EXPECT_TRUE(r.Terminated());
}

TEST_F(MenuScript, KeyboardGoesBackFromEveryScreenAndAnswersThePanel) {
    // With a saved game the menu's focus starts on continue, so two downs reach credits.
    folder_->WriteProfile(1, 500, 3);
    const SimResult r = Run(R"(
5 down down         # continue, new game, credits
7 up down
9 down down
11 up down
15 down enter       # the credits ...
17 up enter
25 down space       # ... end on Space
27 up space
35 down down        # new game (the focus came back to continue)
37 up down
40 down enter       # the panel opens on cancel ...
42 up enter
50 down esc         # ... and Escape keeps the saved game
52 up esc
60 down down        # new game again
62 up down
68 down enter
70 up enter
75 down right       # delete
77 up right
80 down enter
82 up enter
90 down enter       # play, then the splashes, then the map
92 up enter
120 down esc        # Escape leaves the map for the menu
122 up esc
)",
                            160);
    EXPECT_EQ(r.At(15).state, State::Credits);
    EXPECT_EQ(r.At(25).state, State::MainMenu);
    // Pass 49 is before the Escape, with the panel still open; the panel is part of the main
    // menu's state.
    EXPECT_EQ(r.At(49).state, State::MainMenu);
    // The Escape at pass 50 answers the panel in that pass, and the saved level 1 stays.
    EXPECT_EQ(r.At(50).currentLevel, 1) << "Escape on the panel keeps the saved game";
    EXPECT_EQ(r.At(80).currentLevel, 0) << "delete starts a new game";
    EXPECT_EQ(r.At(90).state, State::IntroSequence);
    // Pass 119 is after the splashes that started at 90, so the map is showing before the Escape
    // at 120.
    EXPECT_EQ(r.At(119).state, State::WorldMap);
    EXPECT_EQ(r.At(120).state, State::MainMenu);
}

}  // namespace
}  // namespace grumlet
