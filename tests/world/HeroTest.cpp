// The hero's movement through the real per-frame update at 16 ms frames.
#include "WorldFixture.h"

#include "engine/Image.h"

#include <cmath>
#include <vector>

namespace grumlet {
namespace {

using testing::WorldTest;

// Adds to the world fixture a way to measure how high a jump, hop or bounce carries the hero, with
// the hero run through whole frames.
class HeroTest : public WorldTest {
protected:
    // Highest feet height reached (relative to launch) until he stands again.
    float RiseUntilLanded(float launchFeet) {
        // Starting from the current feet, a launch that never rises gives 0. The 2000-frame bound
        // (32 s at 16 ms) stops a hero who never lands from hanging the test.
        float top = Feet();
        for (int i = 0; i < 2000; ++i) {
            Frame();
            top = std::max(top, Feet());
            // These tests read a vertical speed of exactly 0 as standing, so the loop ends in the
            // first frame after touch-down.
            if (game().World->Hero.PlayerSpeedY == 0) break;
        }
        // Relative to launchFeet: a peak feet height of kGround + 4 from a launch at kGround gives
        // 4.
        return top - launchFeet;
    }
};

TEST_F(HeroTest, LaunchHeights) {
    TMainForm& g = game();
    struct Case {
        const char* what;
        float expected, tolerance;
    };

    // Jump from flat ground: held at the ceiling 4 above the take-off.
    {
        // Up is held for a single frame. The ceiling is kept in PlayerY terms, so the expected
        // value adds the foot offset to the take-off feet height plus 4.
        Key(tv::Key::Up, true);
        Frame();
        Key(tv::Key::Up, false);
        EXPECT_FLOAT_EQ(g.World->Hero.PlayerJumpTopY, kGround + g.World->Hero.PlayerFootOffset + 4);
        EXPECT_FLOAT_EQ(RiseUntilLanded(kGround) + 0, 4.0f);
        EXPECT_FLOAT_EQ(Feet(), kGround);
    }
    // Hurt hop: a small hop without sideways push.
    {
        g.World->Hero.HurtRequest = true;
        // A stale ceiling far above, so the rise of about 1.01 below is the hop's own height and
        // not a leftover limit.
        g.World->Hero.PlayerJumpTopY = 100;
        const float x = g.World->Hero.PlayerX;
        EXPECT_NEAR(RiseUntilLanded(kGround), 1.01f, 0.1f);
        // His X is unchanged, so the hop has no sideways push. One hurt costs one point of health,
        // and knock-back stays on while he is in the air.
        EXPECT_FLOAT_EQ(g.World->Hero.PlayerX, x);
        EXPECT_EQ(g.World->Hero.PlayerHealth, 4);
        EXPECT_TRUE(g.World->Hero.PlayerKnockback);
        Frame();   // knock-back ends in the first frame on the ground
        EXPECT_FALSE(g.World->Hero.PlayerKnockback);
    }
    // Springboard: a box with surface 10 throws him up again, 8 at most.
    {
        PlaceHero(60, 3);
        // Surface 10 makes this box a springboard; his feet meet its top at kGround + 1.
        AddBox(60, kGround, 1, 2, false, 10);
        g.World->Hero.PlayerSpeedY = -1;
        // The landing relaunches him at once, again at every landing.
        for (int i = 0; i < 200 && g.World->Hero.PlayerSpeedY <= 0; ++i) Frame();
        // Each relaunch sets an upward speed of 6.3 and a ceiling 8 above his PlayerY at that
        // moment.
        EXPECT_FLOAT_EQ(g.World->Hero.PlayerSpeedY, 6.3f);
        EXPECT_FLOAT_EQ(Feet(), kGround + 1);
        EXPECT_FLOAT_EQ(g.World->Hero.PlayerJumpTopY, g.World->Hero.PlayerY + 8);
        float top = 0;
        // Tracks the peak of one flight, measured from the box top. A rise in speed between two
        // frames marks the next relaunch and ends the loop.
        for (int i = 0; i < 200; ++i) {
            const float speed = g.World->Hero.PlayerSpeedY;
            Frame();
            if (g.World->Hero.PlayerSpeedY > speed) break;   // relaunched
            top = std::max(top, Feet() - (kGround + 1));
        }
        // The flight peaks a little short of the ceiling of 8, within 0.1 of 7.94.
        EXPECT_NEAR(top, 7.94f, 0.1f);
    }
}

TEST_F(HeroTest, StompBouncesOffEveryEnemyUnderTheFall) {
    TMainForm& g = game();
    // Two enemies 0.1 apart, both within HalfWidth 1 of x 20, so one fall comes down on both.
    for (int slot : {1, 2}) {
        TEnemy& e = g.World->Enemies->Slots[slot];
        e.Active = true;
        e.X = 20 + 0.1f * static_cast<float>(slot);
        e.Y = kGround;
        e.HalfWidth = 1;
        e.StompLow = 0.5f;
        e.StompHigh = 2;
    }
    PlaceHero(20, 6);
    // Dropped from 6 with a downward speed, so he falls onto the enemies.
    g.World->Hero.PlayerSpeedY = -1;
    float bounceFeet = 0;
    for (int i = 0; i < 300 && !g.World->Enemies->Slots[1].Hit; ++i) Frame();
    ASSERT_TRUE(g.World->Enemies->Slots[1].Hit);
    EXPECT_TRUE(g.World->Enemies->Slots[2].Hit);   // both in the same frame
    // One bounce for both enemies: a speed of 2.7 and a ceiling 2.4 above PlayerY.
    EXPECT_FLOAT_EQ(g.World->Hero.PlayerSpeedY, 2.7f);
    bounceFeet = Feet();
    EXPECT_FLOAT_EQ(g.World->Hero.PlayerJumpTopY, g.World->Hero.PlayerY + 2.4f);
    // The enemies are switched off so no second stomp restarts the bounce; the measured rise of
    // about 1.46 belongs to this bounce alone.
    g.World->Enemies->Slots[1].Active = g.World->Enemies->Slots[2].Active = false;
    EXPECT_NEAR(RiseUntilLanded(bounceFeet), 1.46f, 0.1f);
}

TEST_F(HeroTest, FrictionStopsARunInAbout357ms) {
    TMainForm& g = game();
    g.World->Hero.PlayerSpeedX = 2.5f;
    const float x0 = g.World->Hero.PlayerX;
    int frames = 0;
    // The run counts as stopped only at a speed of exactly 0. The loop is bounded at 100 frames
    // (1.6 s).
    while (g.World->Hero.PlayerSpeedX != 0 && frames < 100) {
        Frame();
        ++frames;
    }
    // 357 ms is about 22.3 frames of 16 ms. A tolerance of 16 ms accepts 22 or 23 frames, and he
    // slides about 0.9 units.
    EXPECT_NEAR(frames * 16, 357, 16);
    EXPECT_NEAR(g.World->Hero.PlayerX - x0, 0.9f, 0.1f);
    // The standing animation is expected in the frame after the one in which the speed reached 0.
    Frame();
    EXPECT_EQ(GetAnimName(g.Run.Animation, 0), "stand");
}

TEST_F(HeroTest, SpeedLimitsOnTheGroundAndInTheAir) {
    TMainForm& g = game();
    Key(tv::Key::Right, true);
    // 30 frames (480 ms) of holding Right reach the ground limit of 2.5.
    Frames(30);
    EXPECT_FLOAT_EQ(g.World->Hero.PlayerSpeedX, 2.5f);
    EXPECT_EQ(GetAnimName(g.Run.Animation, 0), "walk");
    Key(tv::Key::Up, true);
    // In the air, with Right still held, his speed may pass 2.5 but never 3.0.
    Frames(10);
    EXPECT_GT(g.World->Hero.PlayerSpeedY, 0);
    EXPECT_LE(g.World->Hero.PlayerSpeedX, 3.0f);
    EXPECT_GT(g.World->Hero.PlayerSpeedX, 2.5f);
}

TEST_F(HeroTest, FallSpeedIsCappedAndHeWalksOffEdges) {
    TMainForm& g = game();
    PlaceHero(20, 80);
    // A fall from 80 lasts long enough to reach the fall-speed cap.
    g.World->Hero.PlayerSpeedY = -1;
    float worstStep = 0;
    for (int i = 0; i < 2000 && g.World->Hero.PlayerSpeedY != 0; ++i) {
        const float before = g.World->Hero.PlayerY;
        Frame();
        EXPECT_GE(g.World->Hero.PlayerSpeedY, -4.5f);
        worstStep = std::max(worstStep, before - g.World->Hero.PlayerY);
    }
    // The largest drop in one 16 ms frame is 0.018 × 16 = 0.288 units. He ends with his feet at
    // ground level.
    EXPECT_NEAR(worstStep, 0.018f * 16, 1e-3);
    EXPECT_FLOAT_EQ(Feet(), kGround);

    // Off the end of a box: down at speed -1, landing on the ground.
    AddBox(30, kGround, 2, 1);
    // He starts on the box and walks right. The first frame with downward speed marks leaving the
    // box, which happens past x 31.45.
    PlaceHero(30, kGround + 2);
    Key(tv::Key::Right, true);
    bool fell = false;
    for (int i = 0; i < 200 && !fell; ++i) {
        Frame();
        fell = g.World->Hero.PlayerSpeedY < 0;
    }
    Key(tv::Key::Right, false);
    ASSERT_TRUE(fell);
    EXPECT_GT(g.World->Hero.PlayerX, 31.45f);
    ASSERT_TRUE(RunUntilStanding());
    EXPECT_FLOAT_EQ(Feet(), kGround);
}

TEST_F(HeroTest, AttackFiresOnceOnFrame34AndJumpWaitsForItsEnd) {
    TMainForm& g = game();
    // Three balls, so the attack can fire once.
    g.World->Hero.PlayerAmmo = 3;
    Key(tv::Key::Space, true);
    Frame();
    Key(tv::Key::Space, false);
    EXPECT_TRUE(g.World->Hero.ShootRequest);
    // Up is held throughout the attack; its jump has to wait until the attack ends.
    Key(tv::Key::Up, true);   // a jump asked for during the attack
    // frames starts at 1 to count the frame that pressed Space.
    int shotAt = -1, frames = 1;
    while (g.World->Hero.ShootRequest && frames < 100) {
        Frame();
        ++frames;
        // During the attack he has no horizontal speed, and while ShootRequest lasts he has no
        // vertical speed either.
        EXPECT_EQ(g.World->Hero.PlayerSpeedX, 0);
        if (shotAt < 0 && g.World->Hero.PlayerAmmo == 2) shotAt = frames;
        if (g.World->Hero.ShootRequest) {
            EXPECT_EQ(g.World->Hero.PlayerSpeedY, 0);
        }
    }
    Key(tv::Key::Up, false);
    EXPECT_EQ(g.World->Hero.PlayerAmmo, 2);
    // The ball leaves about 260 ms in (about 16 frames, ±2 frames). The attack ends about 440 ms
    // in.
    EXPECT_NEAR(shotAt * 16, 260, 32);
    EXPECT_NEAR(frames * 16, 440, 40);
    EXPECT_GT(g.World->Hero.PlayerSpeedY, 0);   // the jump followed in the attack's last frame

    // More than 12 balls are cut back to 12.
    g.World->Hero.PlayerAmmo = 40;
    Frame();
    EXPECT_EQ(g.World->Hero.PlayerAmmo, 12);
}

TEST_F(HeroTest, HurtGivesGodModeThatBlinksAndEnds) {
    TMainForm& g = game();
    g.World->Hero.HurtRequest = true;
    // One hurt while he is not invulnerable starts god mode and costs one point of health.
    Frame();
    EXPECT_TRUE(g.Run.GodMode);
    EXPECT_EQ(g.World->Hero.PlayerHealth, 4);
    // A flash of 0.25 s, which the HUD of the same frame already counted down.
    EXPECT_FLOAT_EQ(g.World->Hero.FlashDuration, 0.25f);
    // After the HUD's countdown in the same frame, FlashTime is 0.25 − 0.016 = 0.234.
    EXPECT_FLOAT_EQ(g.World->Hero.FlashTime, 0.25f - kFrameMs / 1000);
    // Hurt again while invulnerable only clears the request.
    g.World->Hero.HurtRequest = true;
    Frame();
    EXPECT_FALSE(g.World->Hero.HurtRequest);
    EXPECT_EQ(g.World->Hero.PlayerHealth, 4);

    // Counts the frames in which the sprite colour differs from the frame before; this is god
    // mode's blink.
    int alphaChanges = 0;
    int32_t last = g.World->PlayerMesh->colour;
    int frames = 2;
    while (g.Run.GodMode && frames < 400) {
        Frame();
        ++frames;
        if (g.World->PlayerMesh->colour != last) ++alphaChanges;
        last = g.World->PlayerMesh->colour;
    }
    // God mode lasts about 3 s, around 188 frames. frames starts at 2 because two frames have
    // already run.
    EXPECT_NEAR(frames * 16, 3000, 40);
    // About 30 changes over 3 s, within a tolerance of 4.
    EXPECT_NEAR(alphaChanges, 3000 / 100, 4);   // a change every 0.1 s or so
    // When god mode ends, the sprite is opaque white again.
    EXPECT_EQ(g.World->PlayerMesh->colour, tv::Globals::RGBA(1, 1, 1, 1));
}

TEST_F(HeroTest, DeathEndsTheLevelAfterThreeSeconds) {
    struct Case {
        bool replay;
        int state;
        int livesAfter;
    };
    // Outside replay, a death takes a life (3 to 2) from both the live count and the saved
    // profile, and leads to LifeLost. In replay both counts stay at 3 and the chosen level
    // restarts.
    for (const Case& c : {Case{false, State::LifeLost, 2}, Case{true, State::RestartChosenLevel, 3}}) {
        TMainForm& g = game();
        g.Progress.ReplayMode = c.replay;
        g.Run.GameState = State::Playing;
        // With health 1 and god mode off, this single hurt kills him.
        g.World->Hero.PlayerHealth = 1;
        g.Progress.PlayerLives = 3;
        g.Progress.ProfileData.SavedLives = 3;
        g.Run.GodMode = false;
        g.World->Hero.HurtRequest = true;
        Frame();
        EXPECT_TRUE(g.World->Hero.PlayerDying);
        EXPECT_FALSE(g.Run.GodMode);
        // Dying drops god mode too, so the sprite stays opaque white instead of blinking.
        EXPECT_EQ(g.World->PlayerMesh->colour, tv::Globals::RGBA(1, 1, 1, 1));
        EXPECT_EQ(g.Progress.PlayerLives, c.livesAfter);
        EXPECT_EQ(g.Progress.ProfileData.SavedLives, c.livesAfter);
        EXPECT_EQ(GetAnimName(g.Run.Animation, 0), "stunned");
        // Held keys do nothing while he dies.
        Key(tv::Key::Right, true);
        int frames = 1;
        // While he dies the game stays in Playing for about 3 s, then moves to the case's state.
        while (g.Run.GameState == State::Playing && frames < 400) {
            Frame();
            ++frames;
        }
        Key(tv::Key::Right, false);
        EXPECT_EQ(g.Run.GameState, c.state);
        EXPECT_FALSE(g.World->Hero.PlayerDying);
        EXPECT_NEAR(frames * 16, 3000, 40);
        // Holding Right throughout left him with no horizontal speed.
        EXPECT_FLOAT_EQ(g.World->Hero.PlayerSpeedX, 0);
        // Puts a live hero back on the ground so the next case starts from the same point.
        PlaceHero(20, kGround);
        g.World->Hero.PlayerHealth = 5;
    }
}

TEST_F(HeroTest, BonusLivesAllArriveInOneFrame) {
    TMainForm& g = game();
    g.Progress.PlayerLives = 2;
    // 35000 passes the 10k, 20k and 30k thresholds at once: 2 + 3 = 5 lives.
    g.Progress.ProfileData.Score = 35000;
    Frame();
    EXPECT_EQ(g.Progress.PlayerLives, 5);
    Frame();
    EXPECT_EQ(g.Progress.PlayerLives, 5);   // once per threshold
    EXPECT_TRUE(g.Progress.ProfileData.Bonus10kGiven && g.Progress.ProfileData.Bonus20kGiven &&
                g.Progress.ProfileData.Bonus30kGiven);
}

TEST_F(HeroTest, SpriteFacesAndTextureFollowTheFrame) {
    TMainForm& g = game();
    // A 4×4 opaque white RGBA image (64 bytes of 255), written as grumlet0 to grumlet8 so that
    // every animation frame name finds a texture.
    std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    for (int n = 0; n <= 8; ++n) {
        const std::string name = "grumlet" + std::to_string(n);
        tv::WritePng(dir() + "/" + name + ".png", 4, 4, pixels.data());
        ASSERT_NE(g.Run.TextureFactory->LoadTexture(dir() + "/" + name + ".png", name), 0);
    }
    Key(tv::Key::Right, true);
    int steps = 0;
    for (int i = 0; i < 80; ++i) {
        // FootstepArmed before the frame. A change from true to false during the frame counts as
        // one step.
        const bool armed = g.World->Hero.FootstepArmed;
        Frame();
        EXPECT_EQ(g.World->PlayerMesh->texture, g.Run.Globals->GetTex("grumlet" + GetFrameName(g.Run.Animation, 0)));
        // A step sounds once each time the walk reaches position 1.
        const int pos = GetFramePos(g.Run.Animation, 0);
        if (pos == 0) {
            EXPECT_TRUE(g.World->Hero.FootstepArmed);
        }
        if (pos == 1) {
            EXPECT_FALSE(g.World->Hero.FootstepArmed);
        }
        steps += armed && !g.World->Hero.FootstepArmed;
    }
    // 80 frames (1.28 s) of walking give at least two steps.
    EXPECT_GE(steps, 2);
    // While walking he shows a frame other than the standing frame "0".
    EXPECT_NE(GetFrameName(g.Run.Animation, 0), "0");
    Key(tv::Key::Right, false);
    Frames(30);
    // Stretched while rising.
    Key(tv::Key::Up, true);
    Frame();
    Key(tv::Key::Up, false);
    // scale[1] is 1 − speed / 30; an upward speed of 3 gives 0.9.
    EXPECT_FLOAT_EQ(g.World->PlayerMesh->scale[1], 1 - g.World->Hero.PlayerSpeedY / 30);
    ASSERT_TRUE(RunUntilStanding());
    Key(tv::Key::Left, true);
    Frames(3);
    // Facing 1 is left: the mesh turns 180° about Y and sits 0.01 below PlayerZ.
    EXPECT_EQ(g.World->Hero.PlayerFacing, 1);
    EXPECT_FLOAT_EQ(g.World->PlayerMesh->rot[1], 180);
    EXPECT_FLOAT_EQ(g.World->PlayerMesh->pos[2], g.World->Hero.PlayerZ - 0.01f);
    Key(tv::Key::Left, false);
    // Breathing keeps the standing sprite within 1 % of its size.
    Frames(40);
    // Measured after 40 frames of standing; the tolerance of 0.0101 covers the 1 % plus float
    // error.
    EXPECT_NEAR(g.World->PlayerMesh->scale[0], 1, 0.0101);
    EXPECT_EQ(g.World->Hero.PlayerFacing, 1);   // standing still keeps the facing
}

TEST_F(HeroTest, SpriteLeansWithTheTerrainOnlyOnTheGround) {
    TMainForm& g = game();
    // Ground rising 40 over 400 units to the right: 5.71 degrees.
    testing::WriteTerrain(dir() + "/slope.rdl", -50, 400, 0, 40);
    ASSERT_TRUE(g.World->Landscape->LoadTerrain(dir() + "/slope.rdl", false));
    const float slope = static_cast<float>(std::atan(0.1) * 180 / M_PI);
    struct Case {
        int facing;
        float airborne;
        float tilt;
    };
    // Facing right tilts the sprite by +5.71°, and facing left by −5.71° because the sprite is
    // mirrored. At 2 above the ground there is no tilt.
    for (const Case& c : {Case{0, 0, slope}, Case{1, 0, -slope}, Case{0, 2, 0}}) {
        PlaceHero(20, g.World->Landscape->GetHeight(20, g.World->Hero.PlayerZ) + c.airborne);
        g.World->Hero.PlayerFacing = c.facing;
        // Set by hand because no frame runs before Player_SetPosition in this check.
        g.World->Hero.PlayerTerrainY = g.World->Landscape->GetHeight(20, g.World->Hero.PlayerZ) + g.World->Hero.PlayerFootOffset;
        g.Player_SetPosition();
        EXPECT_NEAR(g.World->PlayerMesh->rot[2], c.tilt, 0.05f) << c.facing << " " << c.airborne;
        EXPECT_FLOAT_EQ(g.World->PlayerMesh->rot[1], c.facing * 180.0f);
    }
    // Walking up the slope keeps his feet on the ground.
    PlaceHero(20, g.World->Landscape->GetHeight(20, g.World->Hero.PlayerZ));
    Key(tv::Key::Right, true);
    Frames(60);
    // After 60 frames (0.96 s) up the slope his feet match the terrain within 1e-4 and he has no
    // vertical speed.
    EXPECT_NEAR(Feet(), g.World->Landscape->GetHeight(g.World->Hero.PlayerX, g.World->Hero.PlayerZ), 1e-4);
    EXPECT_EQ(g.World->Hero.PlayerSpeedY, 0);
}

}  // namespace
}  // namespace grumlet
