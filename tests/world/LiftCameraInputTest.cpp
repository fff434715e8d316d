// Lifts, camera and input.
#include "WorldFixture.h"

#include <cmath>
#include <vector>

namespace grumlet {
namespace {

using testing::WorldTest;

// Adds to the world fixture lifts built from a level object and an optional collision box, and a
// way to read a lift's top surface.
class LiftTest : public WorldTest {
protected:
    // A lift object at x with its box (or none), moving amplitude up (sign +1)
    // or down (sign -1) from baseY.
    int AddLift(float x, float baseY, float amplitude, float sign, bool withBox) {
        TMainForm& g = game();
        // Objects and lifts are numbered from 1; the pre-incremented count is the new index.
        const int object = ++g.World->ObjectCount;
        g.World->LevelObjects[static_cast<size_t>(object)].X = x;
        g.World->LevelObjects[static_cast<size_t>(object)].Y = baseY;
        // Called after the position is set, so the index includes the new object where it stands.
        g.World->IndexObjectPlaces();
        // The box is 0.2 thick, so a lift at its base has its surface at baseY + 0.2. A BoxIndex
        // of -1 marks a lift without a box.
        const int box = withBox ? AddBox(x, baseY, 0.4f, 2, true, 5, 0.2f) : -1;
        TLift& lift = g.World->Lifts[++g.World->LiftCount];
        lift.BaseY = baseY;
        lift.Amplitude = amplitude;
        lift.Sign = sign;
        lift.ObjectIndex = object;
        lift.BoxIndex = box;
        return g.World->LiftCount;
    }
    // Only for lifts made with a box: the top is the box's Y plus its Thickness.
    float Surface(int lift) {
        const TCollisionBox& b = game().World->CollisionBoxes[static_cast<size_t>(game().World->Lifts[lift].BoxIndex)];
        return b.Y + b.Thickness;
    }
};

TEST_F(LiftTest, CarriesAStandingHeroUpAndDownThenHeWalksOff) {
    TMainForm& g = game();
    // Base kGround + 3, amplitude 4 and sign +1: the surface swings between kGround + 3.2 and
    // kGround + 7.2.
    const int lift = AddLift(20, kGround + 3, 4, 1, true);
    PlaceHero(20, Surface(lift));
    float lowest = 1e9f, highest = -1e9f;
    // One full period of the shared sine (about 6.28 s).
    for (int i = 0; i < 400; ++i) {
        Frame();
        // In every frame he has no vertical speed, his feet are on the surface, and his jump
        // ceiling 4 above PlayerY moves with him.
        ASSERT_EQ(g.World->Hero.PlayerSpeedY, 0) << "frame " << i;
        EXPECT_NEAR(Feet(), Surface(lift), 1e-4) << "frame " << i;
        EXPECT_TRUE(g.World->Hero.PlayerOnLift);
        EXPECT_FLOAT_EQ(g.World->Hero.PlayerJumpTopY, g.World->Hero.PlayerY + 4);
        lowest = std::min(lowest, Surface(lift));
        highest = std::max(highest, Surface(lift));
    }
    EXPECT_NEAR(lowest, kGround + 3 + 0.2f, 0.01f);
    EXPECT_NEAR(highest, kGround + 3 + 4 + 0.2f, 0.01f);
    // Fields of the packed records are compared as values (float{...}): a
    // reference to one would be misaligned.
    EXPECT_FLOAT_EQ(float{g.World->LevelObjects[1].Y}, g.World->CollisionBoxes[1].Y);

    // Walking off the edge: he falls to the ground and is no longer carried.
    Key(tv::Key::Right, true);
    // 80 frames of walking right take him off the box.
    Frames(80);
    Key(tv::Key::Right, false);
    ASSERT_TRUE(RunUntilStanding());
    EXPECT_FLOAT_EQ(Feet(), kGround);
    EXPECT_FALSE(g.World->Hero.PlayerOnLift);
}

TEST_F(LiftTest, HeroInTheAirIsNotCarried) {
    TMainForm& g = game();
    // Sign -1: this lift moves down from its base.
    const int lift = AddLift(20, kGround + 3, 4, -1, true);
    PlaceHero(20, Surface(lift) + 0.3f);   // inside the window, but jumping
    g.World->Hero.PlayerSpeedY = 0.5f;
    const float y = g.World->Hero.PlayerY;
    // Moves the lifts once, outside a full frame. Rising at 0.5, he is not carried and his PlayerY
    // stays exactly the same.
    g.PoruszajPlatformami();
    EXPECT_FALSE(g.World->Hero.PlayerOnLift);
    EXPECT_EQ(g.World->Hero.PlayerY, y);
}

TEST_F(LiftTest, ALiftWithoutBoxMovesItsObjectOnly) {
    TMainForm& g = game();
    AddBox(100, 0, 1, 1);   // an unrelated box that must stay put
    AddLift(60, 5, 2, -1, false);
    // 200 frames advance the engine clock, so the sine is away from its start.
    for (int i = 0; i < 200; ++i) Frame();
    const float expected =
        5 - 1 - static_cast<float>(std::sin(g.Run.Engine->TickCount() * 0.001)) * 1;
    g.PoruszajPlatformami();
    EXPECT_NEAR(float{g.World->LevelObjects[1].Y}, expected, 1e-4);
    // No collision box follows a lift without a box; both box slots keep Y 0.
    EXPECT_EQ(g.World->CollisionBoxes[1].Y, 0);
    EXPECT_EQ(g.World->CollisionBoxes[0].Y, 0);
}

TEST_F(LiftTest, LiftsKeepMovingWhileTheHeroDies) {
    TMainForm& g = game();
    AddLift(60, 5, 2, 1, true);
    g.World->Hero.PlayerDying = true;
    g.World->MissionComplete = true;
    // Even with the hero dying and the mission complete, the object's Y differs between frame 50
    // and frame 100.
    Frames(50);
    const float before = g.World->LevelObjects[1].Y;
    Frames(50);
    EXPECT_NE(float{g.World->LevelObjects[1].Y}, before);
}

TEST_F(LiftTest, LiftSoundStartsNearALift) {
    TMainForm& g = game();
    SoundManagerConfig config;
    config.gameDir = dir() + "/";
    g.Run.SoundManager = std::make_unique<TVelmoraSoundSystem>(config);
    // Counts the log lines equal to this marker. The test reads each one as a request for the lift
    // sound.
    auto count = [&] {
        int n = 0;
        for (const auto& line : g.Run.Engine->LogHistory()) n += line == "aaaaa";
        return n;
    };
    Frame();
    EXPECT_EQ(count(), 0);   // no lifts, no lift sound
    AddLift(60, 5, 2, 1, true);
    Frame();
    // The lift is at x 60 and the hero at x 20.
    EXPECT_EQ(count(), 0);   // 40 away
    PlaceHero(45, kGround);
    Frame();
    // At x 45, 15 from the lift, the sound is asked for once.
    EXPECT_EQ(count(), 1);
    // This folder has no lift sound: it never plays, and the game does not ask
    // again every frame while the hero stays near.
    Frames(30);
    EXPECT_EQ(count(), 1);
    PlaceHero(0, kGround);   // away from the lift, then back
    Frame();
    PlaceHero(45, kGround);
    Frame();
    // Leaving and coming back asks again, so a request comes on entering range, not once per
    // frame.
    EXPECT_EQ(count(), 2);
    // Drops the sound system made for this test.
    g.Run.SoundManager.reset();
}

using CameraTest = WorldTest;

// Each case sets the hero and the camera, runs one camera update, and checks the target and the
// step taken.
TEST_F(CameraTest, TargetsLimitsAndCatchUp) {
    struct Case {
        const char* what;
        int facing;
        float playerX, playerY, altitude;
        int debug;
        float cameraX, cameraY;   // before the update
        float targetX, targetY;
        float stepX, stepY;       // movement in one 16 ms update
    };
    // For x 50 the X target is 7 ahead in his facing (57 or 43), and Y is 2 above him. Each 16 ms
    // update moves 0.024 of the gap, with the gap capped at 4 unless Debug is on: a 14-unit turn
    // moves 0.096, or 0.336 in debug. At the level ends the X target stops at 7 and 193, altitude
    // 8 lowers Y by 4, the Y target stops at 19, and Y eases at 0.048 of its gap.
    const Case cases[] = {
        {"settled", 0, 50, 5, 0, 0, 57, 7, 57, 7, 0, 0},
        {"turn: capped", 1, 50, 5, 0, 0, 57, 7, 43, 7, -4 * 0.024f, 0},
        {"catch up right: capped", 0, 50, 5, 0, 0, 40, 7, 57, 7, 4 * 0.024f, 0},
        {"debug: no cap", 1, 50, 5, 0, 1, 57, 7, 43, 7, -14 * 0.024f, 0},
        {"left level end", 1, 3, 5, 0, 0, 10, 7, 7, 7, -3 * 0.024f, 0},
        {"right level end", 0, 198, 5, 0, 0, 190, 7, 193, 7, 3 * 0.024f, 0},
        {"half the altitude", 0, 50, 10, 8, 0, 57, 8, 57, 8, 0, 0},
        {"y cap", 0, 50, 40, 0, 0, 57, 19, 57, 19, 0, 0},
        {"vertical ease", 0, 50, 5, 0, 0, 57, 0, 57, 7, 0, 7 * 0.048f},
    };
    for (const Case& c : cases) {
        TMainForm& g = game();
        g.Run.Settings.Debug = c.debug;
        g.World->Hero.PlayerFacing = c.facing;
        g.World->Hero.PlayerX = c.playerX;
        g.World->Hero.PlayerY = c.playerY;
        g.World->Hero.PlayerAltitude = c.altitude;
        g.World->CameraX = c.cameraX;
        g.World->CameraY = c.cameraY;
        g.Obsluga_Kamery();
        EXPECT_FLOAT_EQ(g.World->CameraTargetX, c.targetX) << c.what;
        EXPECT_FLOAT_EQ(g.World->CameraTargetY, c.targetY) << c.what;
        EXPECT_NEAR(g.World->CameraX - c.cameraX, c.stepX, 1e-4) << c.what;
        EXPECT_NEAR(g.World->CameraY - c.cameraY, c.stepY, 1e-4) << c.what;
        // Depth is -10 in every case.
        EXPECT_FLOAT_EQ(g.World->CameraZ, -10) << c.what;
    }
}

TEST_F(CameraTest, StandsStillWhileTheHeroDies) {
    TMainForm& g = game();
    g.World->Hero.PlayerHealth = 1;
    g.World->Hero.HurtRequest = true;
    Frame();
    ASSERT_TRUE(g.World->Hero.PlayerDying);
    g.World->Hero.PlayerFacing = 1;   // would swing the view 14 units
    const float x = g.World->CameraX, y = g.World->CameraY;
    // After 20 frames of dying, camera X and Y are exactly unchanged.
    Frames(20);
    EXPECT_EQ(g.World->CameraX, x);
    EXPECT_EQ(g.World->CameraY, y);
}

using InputTest = WorldTest;

TEST_F(InputTest, KeyCombinations) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        float speedY;
        int ammo;
        bool jump, shoot;
        float speedXChange;
    };
    // Each case starts at speed X 0.5, so speedXChange is the change from one call: ±0.8 for a
    // single direction, 0 when Left and Right cancel. A jump needs Up without Down at vertical
    // speed 0. A shot needs balls and Space while not rising.
    const Case cases[] = {
        {"up jumps", {tv::Key::Up}, 0, 0, true, false, 0},
        {"up with down", {tv::Key::Up, tv::Key::Down}, 0, 0, false, false, 0},
        {"up in the air", {tv::Key::Up}, -1, 0, false, false, 0},
        {"left", {tv::Key::Left}, 0, 0, false, false, -0.8f},
        {"right", {tv::Key::Right}, 0, 0, false, false, 0.8f},
        {"left with right", {tv::Key::Left, tv::Key::Right}, 0, 0, false, false, 0},
        {"space", {tv::Key::Space}, 0, 3, false, true, 0},
        {"space in the air", {tv::Key::Space}, 0.5f, 3, false, false, 0},
        {"space without balls", {tv::Key::Space}, 0, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        TMainForm& g = game();
        g.World->Hero.JumpRequest = g.World->Hero.ShootRequest = false;
        g.World->Hero.PlayerSpeedX = 0.5f;
        g.World->Hero.PlayerSpeedY = c.speedY;
        g.World->Hero.PlayerAmmo = c.ammo;
        // Clearing the shoot timer lets each case start with the cool-down passed.
        ClearTimer(g.Run.Status, 0, TimerSlot("shoot"));
        for (int k : c.keys) Key(k, true);
        // Input alone; the keys are released at once so the next case starts with none held.
        g.Input();
        for (int k : c.keys) Key(k, false);
        EXPECT_EQ(g.World->Hero.JumpRequest, c.jump) << c.what;
        EXPECT_EQ(g.World->Hero.ShootRequest, c.shoot) << c.what;
        EXPECT_FLOAT_EQ(g.World->Hero.PlayerSpeedX - 0.5f, c.speedXChange) << c.what;
    }
}

TEST_F(InputTest, EmptyClickEveryFourTenthsWhileSpaceIsHeld) {
    TMainForm& g = game();
    g.World->Hero.PlayerAmmo = 0;
    Key(tv::Key::Space, true);
    int clicks = 0;
    float last = 0;
    for (int i = 0; i < 51; ++i) {   // 0.816 s
        Frame();
        // Each empty click restarts the shoot timer, so a rise in Remaining marks a click.
        const float now = GetTimer(g.Run.Status, 0, "shoot").Remaining;
        if (now > last) ++clicks;
        last = now;
        EXPECT_FALSE(g.World->Hero.ShootRequest);
    }
    EXPECT_EQ(clicks, 3);   // at 0, 0.4 and 0.8 s
}

TEST_F(InputTest, EscapePausesOnlyWhilePlayingAndButtonUpReleasesTheLatch) {
    TMainForm& g = game();
    g.Run.Menu.ClickLatch = true;
    // The latch stays set while the button is held and clears once it is released.
    g.Run.Engine->inputSnapshot().button[0] = true;
    g.Input();
    EXPECT_TRUE(g.Run.Menu.ClickLatch);
    g.Run.Engine->inputSnapshot().button[0] = false;
    g.Input();
    EXPECT_FALSE(g.Run.Menu.ClickLatch);

    Key(tv::Key::Escape, true);
    // Escape leaves the world map as it is; only Playing turns into Paused.
    g.Run.GameState = State::WorldMap;
    g.Input();
    EXPECT_EQ(g.Run.GameState, State::WorldMap);
    g.Run.GameState = State::Playing;
    g.Input();
    EXPECT_EQ(g.Run.GameState, State::Paused);
}

TEST_F(InputTest, DebugCursorFollowsTheMouseWithinItsBounds) {
    TMainForm& g = game();
    g.Run.Settings.Debug = 1;
    // With sensitivity 2, 100 counts of motion move the cursor 2 units. A positive relY moves it
    // down, to a negative Y offset.
    g.Run.Settings.MouseSens = 2;
    g.World->CursorOffsetX = 5;
    auto move = [&](int dx, int dy) {
        g.Run.Engine->inputSnapshot().relX = dx;
        g.Run.Engine->inputSnapshot().relY = dy;
        Frame();
    };
    move(100, 100);   // 2 units right, 2 down
    EXPECT_FLOAT_EQ(g.World->CursorOffsetX, 7);
    EXPECT_FLOAT_EQ(g.World->CursorOffsetY, -2);
    // The cursor sits at the hero's X plus its offset, and at the camera's Y plus its offset.
    EXPECT_FLOAT_EQ(g.World->CursorX, g.World->Hero.PlayerX + 7);
    EXPECT_FLOAT_EQ(g.World->CursorY, g.World->CameraY - 2);
    EXPECT_FLOAT_EQ(g.World->CursorMesh->pos[0], g.World->CursorX);
    // The cursor mesh is drawn at depth 25.
    EXPECT_FLOAT_EQ(g.World->CursorMesh->pos[2], 25);
    Key(tv::Key::X, true);   // horizontal only
    move(-100, 100);
    Key(tv::Key::X, false);
    EXPECT_FLOAT_EQ(g.World->CursorOffsetX, 5);
    EXPECT_FLOAT_EQ(g.World->CursorOffsetY, -2);
    // Huge moves show the bounds: the X offset runs from −19 to 22 and the Y offset from −9 to 9.
    move(100000, -100000);
    EXPECT_FLOAT_EQ(g.World->CursorOffsetX, 22);
    EXPECT_FLOAT_EQ(g.World->CursorOffsetY, 9);
    move(-100000, 100000);
    EXPECT_FLOAT_EQ(g.World->CursorOffsetX, -19);
    EXPECT_FLOAT_EQ(g.World->CursorOffsetY, -9);
}

}  // namespace
}  // namespace grumlet
