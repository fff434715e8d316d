// Game controllers in a real game run: SDL's virtual joysticks stand in for
// controllers plugged into the machine, and the game reads them through its
// window's event loop as it would real ones.
#include "SimRun.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace grumlet {
namespace {

// One virtual controller, in SDL's game-controller button and axis order.
class VirtualPad {
public:
    VirtualPad() {
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                           SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool Ok() const { return joystick_ != nullptr; }
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
    }
    void Axis(SDL_GameControllerAxis a, int16_t value) {
        SDL_JoystickSetVirtualAxis(joystick_, a, value);
    }
    void Unplug() {
        if (!joystick_) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

class Controller : public ::testing::Test {
protected:
    void SetUp() override {
        dist_ = test::BuiltGame();
        if (dist_.empty()) GTEST_SKIP() << "no built game with grumlet-sim in $GRUMLET_DIST";
        folder_ = std::make_unique<test::SimFolder>(dist_);
        folder_->WriteProfile(1, 500, 3);   // continue goes straight to the map
        // The real window's events, not a script: that is where controllers come in.
        GameOptions options = test::GlOptions(folder_->str(), 320, 240);
        options.scriptedInput = false;
        // SDL passes controllers on only to a window with the keyboard focus,
        // which an offscreen window never gets.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        game_ = std::make_unique<TMainForm>(options);
        ASSERT_TRUE(game_->FormCreate());
    }

    void Step(int passes = 1) {
        bool done = false;
        for (int i = 0; i < passes && !game_->Terminated(); ++i) game_->AppIdle(done);
    }
    // Presses and lets go with two passes each, as a quick finger would.
    void Tap(VirtualPad& pad, SDL_GameControllerButton b) {
        pad.Button(b, true);
        Step(2);
        pad.Button(b, false);
        Step(2);
    }
    // Passes until the game is in `state` (a level load is one pass).
    bool StepUntil(int state, int bound = 400) {
        for (int i = 0; i < bound; ++i) {
            if (game_->Run.GameState == state) return true;
            Step();
        }
        return game_->Run.GameState == state;
    }
    // Passes until the hero stands on something.
    bool Landed(int bound = 600) {
        for (int i = 0; i < bound; ++i) {
            if (game_->World && game_->World->Hero.PlayerSpeedY == 0) return true;
            Step();
        }
        return false;
    }
    int State() const { return game_->Run.GameState; }
    THero& Hero() { return game_->World->Hero; }

    std::string dist_;
    std::unique_ptr<test::SimFolder> folder_;
    std::unique_ptr<TMainForm> game_;
};

TEST_F(Controller, DrivesTheMenusAndPlaysUntilItIsUnplugged) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Ok()) << SDL_GetError();
    Step(3);
    ASSERT_EQ(State(), State::MainMenu);

    Tap(pad, SDL_CONTROLLER_BUTTON_A);   // continue
    ASSERT_EQ(State(), State::WorldMap);
    Tap(pad, SDL_CONTROLLER_BUTTON_B);   // back to the menu
    ASSERT_EQ(State(), State::MainMenu);
    Tap(pad, SDL_CONTROLLER_BUTTON_A);   // continue again
    ASSERT_EQ(State(), State::WorldMap);
    Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);    // the map's cancel ...
    Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);   // ... and back to choose
    Tap(pad, SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(StepUntil(State::Playing));
    ASSERT_TRUE(Landed());

    // A drifting stick does not walk the hero; a pushed one does.
    const float x0 = Hero().PlayerX;
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 6000);
    Step(30);
    EXPECT_NEAR(Hero().PlayerX, x0, 1e-3f) << "a stick at 18 % is still at rest";
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    Step(30);
    EXPECT_GT(Hero().PlayerX, x0 + 0.5f) << "pushed right";
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 12000);   // between the thresholds: still pushed
    const float x1 = Hero().PlayerX;
    Step(5);
    EXPECT_GT(Hero().PlayerX, x1);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    ASSERT_TRUE(Landed());

    // A jumps.
    const float y0 = Hero().PlayerY;
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    Step(6);
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_GT(Hero().PlayerY, y0 + 0.1f) << "A jumps";
    ASSERT_TRUE(Landed());

    // X shoots (the ball leaves the hand a few frames into the throw).
    Hero().PlayerAmmo = 5;
    Tap(pad, SDL_CONTROLLER_BUTTON_X);
    for (int i = 0; i < 200 && Hero().PlayerAmmo == 5; ++i) Step();
    EXPECT_EQ(Hero().PlayerAmmo, 4) << "X throws a ball";
    Step(60);   // the throw and its cool-down are over

    // Start pauses; B resumes, and the B still held does not shoot.
    Tap(pad, SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(State(), State::Paused);
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    Step(60);
    EXPECT_EQ(State(), State::Playing);
    EXPECT_EQ(Hero().PlayerAmmo, 4) << "the B that resumed is no shot";
    pad.Button(SDL_CONTROLLER_BUTTON_B, false);
    Step(2);

    // Unplugged during play: the pause menu.
    pad.Unplug();
    Step(2);
    EXPECT_EQ(State(), State::Paused);
    EXPECT_TRUE(game_->LevelLoaded());
}

TEST_F(Controller, TheLastControllerUsedDrivesAndOnlyItsUnplugPauses) {
    VirtualPad first, second;
    ASSERT_TRUE(first.Ok() && second.Ok()) << SDL_GetError();
    Step(3);
    Tap(second, SDL_CONTROLLER_BUTTON_A);   // continue
    Tap(first, SDL_CONTROLLER_BUTTON_A);    // choose
    ASSERT_TRUE(StepUntil(State::Playing));
    ASSERT_TRUE(Landed());

    first.Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    Step(10);
    const float pushed = Hero().PlayerX;
    // The second one takes over: the first's stick, still pushed, counts no more.
    Tap(second, SDL_CONTROLLER_BUTTON_Y);
    Step(60);
    const float x = Hero().PlayerX;
    Step(20);
    EXPECT_GT(x, pushed);
    EXPECT_NEAR(Hero().PlayerX, x, 1e-3f) << "the hero has stopped";

    first.Unplug();   // not the driving one
    Step(3);
    EXPECT_EQ(State(), State::Playing);
    second.Unplug();
    Step(3);
    EXPECT_EQ(State(), State::Paused);
}

// A mapping file beside the game is handed to SDL, and the log says what
// came of it.
TEST(ControllerMappings, AFileBesideTheGameIsReadAndLogged) {
    const std::string dist = test::BuiltGame();
    if (dist.empty()) GTEST_SKIP() << "no built game with grumlet-sim in $GRUMLET_DIST";
    test::SimFolder folder(dist);
    std::ofstream(folder.str() + "gamecontrollerdb.txt")
        << "# a controller SDL does not know\n"
           "03000000aaaa0000bbbb000000000000,Tamblewick Test Pad,a:b0,b:b1,x:b2,start:b3,"
           "leftx:a0,lefty:a1,platform:Linux,\n";
    GameOptions options = test::GlOptions(folder.str(), 320, 240);
    options.scriptedInput = false;
    TMainForm game(options);
    ASSERT_TRUE(game.FormCreate());
    const auto& log = game.Run.Engine->LogHistory();
    EXPECT_NE(std::find(log.begin(), log.end(), "gamecontrollerdb.txt: 1 controller mappings"),
              log.end());
}

}  // namespace
}  // namespace grumlet
