/*
 * Starts the game headless through TMainForm, with config.ini written into a TempDir, and checks
 * what FormCreate sets up. That covers screen geometry, detail level, the log, the first game
 * state, the world map table and the window centre. Config builds a [setup] section from size,
 * detail and log. Tests pass the folder to test::HeadlessOptions and read results from game.Run,
 * game.Progress and the engine's LogHistory.
 */
#include "TestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace grumlet {
namespace {

// Values are written as given with no checks, so an out-of-range detail such as 7 reaches the
// game.
std::string Config(int w, int h, int detail, int log = 1) {
    std::ostringstream s;
    s << "[setup]\nres_x=" << w << "\nres_y=" << h << "\ngfx_detail=" << detail
      << "\nlog=" << log << "\n";
    return s.str();
}

// The 2D screen is the largest 5:4 rectangle inside the frame, centred. For 1920x1080 the height
// stays 1080, the width is 1080*5/4 = 1350 and left is (1920-1350)/2 = 285; for 1000x1000 the
// height is 800 and top is 100.
struct DisplayCase {
    int w, h;
    const char* ratioLine;   // nullptr: no ratio line
    bool wide;
    int left, top, screenW, screenH;   // the 2D screen: the design's 5:4 shape, centred
};

// WideScreen holds for 16:10 and wider frames. The ratio line is logged once for the four known
// ratios and not at all for 2560x1080 or 1000x1000. Scale2D maps the 1280x1024 design onto the 2D
// screen; with the width rounded, 1680x1050 gives 1280/1313 against 1024/1050, still within 0.002.
TEST(Startup, DisplayRatioScaleAndFieldOfView) {
    const DisplayCase cases[] = {{1280, 1024, "screen ratio 5/4", false, 0, 0, 1280, 1024},
                                 {1024, 768, "screen ratio 4/3", false, 32, 0, 960, 768},
                                 {1680, 1050, "screen ratio 16/10", true, 183, 0, 1313, 1050},
                                 {1920, 1080, "screen ratio 16/9", true, 285, 0, 1350, 1080},
                                 {1366, 768, "screen ratio 16/9", true, 203, 0, 960, 768},
                                 {2560, 1080, nullptr, true, 605, 0, 1350, 1080},
                                 {800, 600, "screen ratio 4/3", false, 25, 0, 750, 600},
                                 {1000, 1000, nullptr, false, 0, 100, 1000, 800}};
    for (const auto& c : cases) {
        test::TempDir dir;
        dir.Write("config.ini", Config(c.w, c.h, 3));
        TMainForm game(test::HeadlessOptions(dir.str()));
        ASSERT_TRUE(game.FormCreate());
        EXPECT_EQ(game.Run.FrameWidth, c.w);
        EXPECT_EQ(game.Run.FrameHeight, c.h);
        EXPECT_EQ(game.Run.ScreenLeft, c.left) << c.w;
        EXPECT_EQ(game.Run.ScreenTop, c.top) << c.w;
        EXPECT_EQ(game.Run.ScreenWidth, c.screenW) << c.w;
        EXPECT_EQ(game.Run.ScreenHeight, c.screenH) << c.w;
        EXPECT_EQ(game.Run.WideScreen, c.wide) << c.w;
        EXPECT_FLOAT_EQ(game.Run.CameraFov, 25.0f);
        EXPECT_FLOAT_EQ(game.Run.CameraZBase, -10.0f);
        EXPECT_FLOAT_EQ(game.Run.Scale2DX, 1280.0f / c.screenW);
        EXPECT_FLOAT_EQ(game.Run.Scale2DY, 1024.0f / c.screenH);
        // The design keeps its proportions.
        EXPECT_NEAR(game.Run.Scale2DX / game.Run.Scale2DY, 1.0f, 0.002f) << c.w;
        const auto& log = game.Run.Engine->LogHistory();
        // The frame width is logged as '_xs :' followed by the number.
        EXPECT_NE(std::find(log.begin(), log.end(), "_xs :" + std::to_string(c.w)), log.end());
        const int ratioLines = static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string& l) {
            return l.rfind("screen ratio", 0) == 0;
        }));
        if (c.ratioLine) {
            EXPECT_EQ(ratioLines, 1) << c.w;
            EXPECT_NE(std::find(log.begin(), log.end(), c.ratioLine), log.end()) << c.w;
        } else {
            EXPECT_EQ(ratioLines, 0) << c.w;
        }
    }
}

// gfx_detail 3, 2, 1 and 0 give detail levels 4, 3, 1 and 0; the out-of-range 7 gives 0.
TEST(Startup, DetailTableByGfxDetail) {
    const struct {
        int gfxDetail;
        int detailLevel;
    } cases[] = {{3, 4}, {2, 3}, {1, 1}, {0, 0}, {7, 0}};
    for (const auto& c : cases) {
        test::TempDir dir;
        dir.Write("config.ini", Config(800, 600, c.gfxDetail));
        TMainForm game(test::HeadlessOptions(dir.str()));
        ASSERT_TRUE(game.FormCreate());
        EXPECT_EQ(game.Run.DetailLevel, c.detailLevel) << c.gfxDetail;
    }
}

// The game is created and destroyed inside its own scope before debug.log is read, so all lines
// have reached the file. at() gives the index of the first line with a prefix, or -1; all seven
// must be found and in increasing order.
TEST(Startup, LogLinesComeInOrderAndReachTheFile) {
    test::TempDir dir;
    dir.Write("config.ini", Config(800, 600, 3, 1));
    {
        TMainForm game(test::HeadlessOptions(dir.str()));
        ASSERT_TRUE(game.FormCreate());
        game.FormDestroy();
    }
    std::ifstream in(dir.str() + "debug.log");
    ASSERT_TRUE(in) << "debug.log is written beside the game with log=1";
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    auto at = [&](const std::string& prefix) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
        return -1;
    };
    const int order[] = {at("* Tamblewick"), at("* v.1.0.5"), at("screen ratio 4/3"),
                         at("_xs :800"), at("_ys :600"), at("Mem :"), at("game dir = ")};
    for (int i : order) EXPECT_GE(i, 0);
    EXPECT_TRUE(std::is_sorted(std::begin(order), std::end(order)));
    // The game dir line must hold the folder exactly as passed to HeadlessOptions.
    EXPECT_EQ(lines[static_cast<size_t>(at("game dir = "))], "game dir = " + dir.str());
}

// With log=0, no debug.log may be created at all.
TEST(Startup, NoLogFileWhenLogIsOff) {
    test::TempDir dir;
    dir.Write("config.ini", Config(800, 600, 3, 0));
    TMainForm game(test::HeadlessOptions(dir.str()));
    ASSERT_TRUE(game.FormCreate());
    game.FormDestroy();
    EXPECT_FALSE(std::ifstream(dir.str() + "debug.log").good());
}

// intro=1 starts with the logos, while 0 and 2 go to the main menu. A valid autorun of 3 starts
// level index 2, one less than the file's number. An unreadable or empty autorun leaves the intro
// choice in force.
TEST(Startup, FirstStateFollowsIntroSettingAndAutorun) {
    const struct {
        const char* intro;
        const char* autorun;   // nullptr: no file
        int state;
        int chosen;
    } cases[] = {{"1", nullptr, State::IntroLogos, 0},
                 {"0", nullptr, State::MainMenu, 0},
                 {"2", nullptr, State::MainMenu, 0},
                 {"1", "3\n", State::StartChosenLevel, 2},
                 {"1", "not a number\n", State::IntroLogos, 0},
                 {"0", "", State::MainMenu, 0}};
    for (const auto& c : cases) {
        test::TempDir dir;
        dir.Write("config.ini", std::string("[setup]\nintro=") + c.intro + "\n");
        if (c.autorun) dir.Write("autorun", c.autorun);
        TMainForm game(test::HeadlessOptions(dir.str()));
        ASSERT_TRUE(game.FormCreate());
        EXPECT_EQ(game.Run.GameState, c.state) << c.intro << " / " << (c.autorun ? c.autorun : "-");
        EXPECT_EQ(game.Progress.ChosenLevel, c.chosen);
    }
}

// Levels outside 1..101 must keep the menu state and ChosenLevel 0 and put ReadAutorun's reason
// into the log.
TEST(Startup, AutorunOutsideTheLevelsIsLoggedAndIgnored) {
    for (const char* text : {"-2147483648\n", "0\n", "102\n"}) {
        test::TempDir dir;
        dir.Write("config.ini", "[setup]\nintro=0\n");
        dir.Write("autorun", text);
        TMainForm game(test::HeadlessOptions(dir.str()));
        ASSERT_TRUE(game.FormCreate());
        EXPECT_EQ(game.Run.GameState, State::MainMenu) << text;
        EXPECT_EQ(game.Progress.ChosenLevel, 0) << text;
        const auto& log = game.Run.Engine->LogHistory();
        EXPECT_NE(std::find_if(log.begin(), log.end(),
                               [](const std::string& l) {
                                   return l.rfind("autorun: level ", 0) == 0 &&
                                          l.find("is not between 1 and 101") != std::string::npos;
                               }),
                  log.end())
            << text;
    }
}

TEST(Startup, StartFilesAreFoundIgnoringLetterCase) {
    // Data made on Windows: the files may be named in any letter case.
    const struct {
        const char* config;
        const char* global;
        const char* autorun;
    } cases[] = {{"config.ini", "lvl/global.rdi", "autorun"},
                 {"Config.ini", "lvl/Global.rdi", "Autorun"},
                 {"CONFIG.INI", "LVL/GLOBAL.RDI", "AUTORUN"}};
    for (const auto& c : cases) {
        test::TempDir dir;
        // autorun 2 gives ChosenLevel 1, and the l1_* keys fill entry 1 of the table.
        dir.Write(c.config, "[setup]\nres_x=1024\nres_y=768\nintro=0\n");
        dir.Write(c.global, "[levelinfo]\nl1_x=310.5\nl1_y=220\nl1_pic=hills\n");
        dir.Write(c.autorun, "2\n");
        TMainForm game(test::HeadlessOptions(dir.str()));
        ASSERT_TRUE(game.FormCreate());
        EXPECT_EQ(game.Run.Settings.ResX, 1024) << c.config;
        EXPECT_EQ(game.Run.FrameHeight, 768) << c.config;
        EXPECT_FLOAT_EQ(game.Run.LevelInfoTable[1].X, 310.5f) << c.global;
        EXPECT_FLOAT_EQ(game.Run.LevelInfoTable[1].Y, 220.0f) << c.global;
        EXPECT_EQ(game.Run.LevelInfoTable[1].Pic, "hills") << c.global;
        EXPECT_EQ(game.Run.GameState, State::StartChosenLevel) << c.autorun;
        EXPECT_EQ(game.Progress.ChosenLevel, 1) << c.autorun;
    }
}

// In windowed mode the 800x600 default window is used, and its centre is its position plus half
// its size: x + 400, y + 300.
TEST(Startup, WindowedModeStoresTheWindowCentre) {
    test::TempDir dir;
    dir.Write("config.ini", "[setup]\nfull_screen=0\n");
    TMainForm game(test::HeadlessOptions(dir.str()));
    ASSERT_TRUE(game.FormCreate());
    int x = 0, y = 0, w = 0, h = 0;
    game.Run.Engine->GetWindowRect(x, y, w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(game.WindowCentreX(), x + 400);
    EXPECT_EQ(game.WindowCentreY(), y + 300);
}

}  // namespace
}  // namespace grumlet
