// Enemies through the game's own play frames at 16 ms: spawning, patrols,
// walls and edges, contact with the hero, stomps and ball hits, the fade.
#include "EnemyFixture.h"

#include "world/WorldSteps.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

namespace grumlet {
namespace {

using testing::EnemyTest;

// The colour's top byte read as alpha; the value is made unsigned before the shift so that a
// colour with alpha 128 or more, negative as int32_t, still yields that byte, e.g. 0x80FFFFFF
// gives 128 rather than a sign-filled result.
uint8_t Alpha(int32_t colour) { return static_cast<uint8_t>(static_cast<uint32_t>(colour) >> 24); }

// Each case spawns one enemy with direction 1, patrol range 2 and goodie 3, which reappear below
// as Direction, PatrolRange and DropGoodie.
TEST_F(EnemyTest, SpawnTakesTheValuesOfItsSpecies) {
    struct Case {
        int t;
        const char* name;
        float size, baseSpeed;
        int hitPoints;
        bool flying;
        float foot, stompHigh, halfWidth, lift;
    };
    const Case cases[] = {
        {1, "greenbug", 3.0f, 0.9f, 1, false, 1.47f, 1.2f, 1.0f, 0},
        {2, "mis", 2.9f, 0.7f, 2, false, 1.421f, 1.15f, 1.0f, 1},   // the bear starts higher
        {3, "osa", 3.5f, 0.75f, 1, true, 1.47f, 1.1f, 1.0f, 0},
        {4, "wiewiora", 2.5f, 0.7f, 2, false, 1.225f, 0.8f, 1.0f, 0},
        {5, "bobr", 2.8f, 0.75f, 3, false, 1.372f, 1.05f, 1.2f, 0},
        // Outside 1..5: all zeros, so invisible and killed by its first hit.
        {0, "", 0, 0, 0, false, 0, 0, 0, 0},
        {9, "", 0, 0, 0, false, 0, 0, 0, 0},
    };
    // Spawns go 4 apart, from x 40 to 64 for the seven cases.
    float x = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const int slot = Spawn(c.t, x, 6, 1, 2, 3);
        ASSERT_NE(slot, 0);
        const TEnemy& e = Enemy(slot);
        EXPECT_EQ(e.Name, c.name);
        EXPECT_FLOAT_EQ(e.Size, c.size);
        // Speed may lie up to 0.125 above the species' base, e.g. a greenbug between 0.9 and
        // 1.025.
        EXPECT_GE(e.Speed, c.baseSpeed);
        EXPECT_LE(e.Speed, c.baseSpeed + 0.125f);
        EXPECT_EQ(e.HitPoints, c.hitPoints);
        EXPECT_EQ(e.Flying, c.flying);
        EXPECT_NEAR(e.FootOffset, c.foot, 1e-5);
        EXPECT_FLOAT_EQ(e.StompHigh, c.stompHigh);
        EXPECT_FLOAT_EQ(e.HalfWidth, c.halfWidth);
        // Spawned at height 6, so only the bear, with lift 1, starts at 7.
        EXPECT_FLOAT_EQ(e.Y, 6 + c.lift);
        EXPECT_FLOAT_EQ(e.OldY, e.Y);
        EXPECT_FLOAT_EQ(e.HomeX, x);
        // The depth drops by 1/10000 per slot, so slot 1 is at 24.8499 and slot 2 at 24.8498, and
        // no two enemies share a depth.
        EXPECT_FLOAT_EQ(e.Z, 24.85f - static_cast<float>(slot) / 10000);
        EXPECT_EQ(e.Direction, 1);
        EXPECT_EQ(e.PatrolRange, 2);
        EXPECT_EQ(e.DropGoodie, 3);
        EXPECT_FLOAT_EQ(e.SpeedY, -0.1f);
        EXPECT_EQ(GetAnimName(game().Run.Animation, slot), "walk");
        x += 4;
    }

    // An unknown species stands where it lands and dies of one hit.
    const int odd = 6;
    // 60 frames to land, then 30 more in which X must not change: it has no speed.
    Frames(60);
    const float oddX = Enemy(odd).X;
    Frames(30);
    EXPECT_FLOAT_EQ(Enemy(odd).X, oddX);
    // The hit takes effect in the next frame; with zero hit points the first hit kills, scoring
    // the 100 of a kill.
    Enemies().MarkHit(odd);
    const int32_t score = Score();
    Frame();
    EXPECT_TRUE(Enemy(odd).Dying);
    EXPECT_EQ(Score(), score + 100);
}

TEST_F(EnemyTest, SpawnOnTheGroundDirectionsAndAFullPool) {
    // y 0: on the ground, settled on its feet by the first update.
    const int slot = Spawn(1, 40, 0);
    EXPECT_FLOAT_EQ(Enemy(slot).Y, kGround);
    Frame();
    EXPECT_FLOAT_EQ(Enemy(slot).Y, kGround + Enemy(slot).FootOffset);
    EXPECT_FLOAT_EQ(Enemy(slot).SpeedY, 0);

    // -1 picks each direction now and then.
    int right = 0, left = 0;
    for (int k = 0; k < 40; ++k) {
        // Direction -1 draws 0 or 1 at random; 40 draws must give each side more than 5 times.
        const int s = Spawn(1, 60, 0, -1);
        (Enemy(s).Direction == 0 ? right : left) += 1;
        EXPECT_TRUE(Enemy(s).Direction == 0 || Enemy(s).Direction == 1);
    }
    EXPECT_GT(right, 5);
    EXPECT_GT(left, 5);

    while (Enemies().ActiveCount() < kEnemySlots) ASSERT_NE(Spawn(1, 80), 0);
    EXPECT_FALSE(Enemies().SpawnEnemy(World(), 0, 1, 90, 0, 0, 0));   // dropped silently
    EXPECT_EQ(Enemies().ActiveCount(), kEnemySlots);
}

TEST_F(EnemyTest, LoadEnemiesReadsSections1To100OfTheSpawnFile) {
    const std::filesystem::path folder = dir() + "/lvl/level3";
    std::filesystem::create_directories(folder);
    // Only sections [1] and [3] are read: [0], [other] and [101] lie outside 1..100; [3] holds
    // only t=257.
    std::ofstream(folder / "cpu.rdi") << "[0]\nx=1\n\n[1]\nx=40.5\ny=6.25\nd=1\nt=5\np=whatever\n"
                                         "v=3\ng=4\n\n[other]\nx=2\n\n[3]\nt=257\n\n[101]\nx=9\n";
    // Level 4 has no spawn file.
    Enemies().LoadEnemies(World(), 4);   // no file: no enemies
    EXPECT_EQ(Enemies().ActiveCount(), 0);
    Enemies().LoadEnemies(World(), 3);
    ASSERT_EQ(Enemies().ActiveCount(), 2);
    const TEnemy& first = Enemy(1);
    EXPECT_FLOAT_EQ(first.X, 40.5f);
    EXPECT_FLOAT_EQ(first.Y, 6.25f);
    EXPECT_EQ(first.Direction, 1);
    EXPECT_EQ(first.Species, 5);
    EXPECT_EQ(first.PatrolRange, 3);
    EXPECT_EQ(first.DropGoodie, 4);
    // Defaults, and the species taken as a byte: 257 is a greenbug.
    const TEnemy& second = Enemy(2);
    EXPECT_FLOAT_EQ(second.X, 0);
    // Without x and y the enemy stands at x 0 on the ground, and 257 taken as a byte is 1.
    EXPECT_FLOAT_EQ(second.Y, kGround);
    EXPECT_EQ(second.Species, 1);
    EXPECT_EQ(second.Name, "greenbug");
    EXPECT_EQ(second.PatrolRange, 0);
    EXPECT_EQ(second.DropGoodie, 0);
}

// Three hits kill a beaver, by stomps or by balls: +10, +10, then +100, the
// kill and its goodie; then it fades for 4 s and its slot is free.
TEST_F(EnemyTest, ThreeHitsKillABeaver) {
    enum class By { Stomps, Balls };
    for (By by : {By::Stomps, By::Balls}) {
        SCOPED_TRACE(by == By::Stomps ? "stomps" : "balls");
        Restart();
        TMainForm& g = game();
        // A beaver with goodie kind 4, the kind the kill log names below.
        const int slot = SpawnStill(5, 30, 4);
        ASSERT_EQ(slot, 1);
        if (by == By::Stomps) {
            // Stomps: the hero starts 5 above the beaver, already falling.
            PlaceHero(30, kGround + 5);
            g.World->Hero.PlayerSpeedY = -1;
        } else {
            // Balls: the hero stands 6 to the left and throws to the right at angle 0.
            PlaceHero(24, kGround);
        }
        std::vector<int32_t> scores;
        // Stop after three score changes, or after 1000 frames.
        for (int i = 0; i < 1000 && scores.size() < 3; ++i) {
            // A new ball only when none is in flight, so each ball is one hit.
            if (by == By::Balls && World().Bullets->ActiveCount() == 0)
                World().Bullets->FireBullet(tv::Globals::RGBA(1, 1, 1, 1), 24,
                                            World().Hero.PlayerY - 0.3f, 0, 0.5f, 1, false);
            const int32_t before = Score();
            Frame();
            if (Score() != before) {
                scores.push_back(Score());
                // The glow is checked only after the first two hits, which leave the beaver alive.
                if (scores.size() < 3) {
                    // The hit glows: additive blending while the flash lasts.
                    EXPECT_GT(Enemy(slot).HitFlash, 0.25f);
                    EXPECT_TRUE(Enemies().Mesh->customBlend && Enemies().Mesh->blendDst == 2);
                }
            }
        }
        // Running totals: +10, +10, then +100 for the kill.
        EXPECT_EQ(scores, (std::vector<int32_t>{10, 20, 120}));
        EXPECT_FALSE(Enemy(slot).Active);
        EXPECT_TRUE(Enemy(slot).Dying);
        EXPECT_EQ(World().Hero.PlayerHealth, 5);   // neither way touches the beaver
        EXPECT_TRUE(LogHas("enemy 1 killed, drops goodie kind 4"));
        EXPECT_EQ(Enemies().ActiveCount(), 0);

        int frames = 0;
        bool fading = false;
        while (Enemy(slot).Dying && frames < 400) {
            Frame();
            ++frames;
            EXPECT_EQ(GetAnimName(g.Run.Animation, slot), "stunned");
            fading = fading || Alpha(Enemies().Mesh->colour) < 255;
        }
        // At 16 ms a frame, 4 s is about 250 frames; two frames of slack.
        EXPECT_NEAR(frames * 16, 4000, 32);
        EXPECT_TRUE(fading);
    }
}

TEST_F(EnemyTest, PatrolSnapsToTheEndsOfItsPath) {
    // Passing an end puts it on the end point, walking back.
    struct Case {
        int direction;
        float past, end;
        int turned;
    };
    // Direction 0 walks right: past the right end 55 it is set on 55, turned to 1 and given
    // negative SpeedX; past the left end 45 the reverse.
    for (const Case& c : {Case{0, 55.3f, 55, 1}, Case{1, 44.6f, 45, 0}}) {
        const int slot = Spawn(1, 50, 0, c.direction, 5);
        Enemy(slot).X = c.past;
        Enemies().UpdateEnemies(World());
        EXPECT_FLOAT_EQ(Enemy(slot).X, c.end);
        EXPECT_EQ(Enemy(slot).Direction, c.turned);
        EXPECT_FLOAT_EQ(Enemy(slot).SpeedX, c.turned == 0 ? Enemy(slot).Speed : -Enemy(slot).Speed);
        // Frees the slot so the next case walks alone.
        Enemy(slot).Active = false;
    }

    // Walking to and fro between x - 5 and x + 5.
    const int slot = Spawn(1, 50, 0, 0, 5);
    // A bound on one frame's walk, used as the tolerance for reaching each end.
    const float step = 0.002f * 1.1f * kFrameMs;
    float low = 50, high = 50;
    for (int i = 0; i < 1500; ++i) {
        Frame();
        low = std::min(low, Enemy(slot).X);
        high = std::max(high, Enemy(slot).X);
    }
    EXPECT_NEAR(high, 55, step);
    EXPECT_NEAR(low, 45, step);
}

// An edge always turns an enemy; a wall turns only one with a patrol path,
// one without stops at the wall and keeps pushing against it.
TEST_F(EnemyTest, EdgesTurnWallsStopOrTurnByPatrolRange) {
    struct Case {
        const char* what;
        bool wall;
        int patrol;
        bool turns;
    };
    const Case cases[] = {
        {"edge without a path", false, 0, true},
        {"edge with a path", false, 30, true},
        {"wall without a path", true, 0, false},
        {"wall with a path", true, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        int slot = 0;
        float limit = 0;
        if (c.wall) {
            // A wall 3 high on the ground, in the path of an enemy walking right from 44.
            AddBox(50, kGround, 3, 1);   // 49..51, 3 high
            slot = Spawn(1, 44, 0, 0, c.patrol);
            // Its X stops 0.45 short of the wall face at 49.
            limit = 49 - 0.45f;
        } else {
            AddBox(44, kGround, 2, 4);   // a bank from 40 to 48, top 2 above the ground
            // Spawned above the bank so it lands on its top.
            slot = Spawn(1, 44, kGround + 4, 0, c.patrol);
            limit = 48 + 0.45f;
        }
        float high = 0, lowAfterTurn = 1000;
        int turns = 0, previous = 0;
        for (int i = 0; i < 600; ++i) {
            Frame();
            const TEnemy& e = Enemy(slot);
            high = std::max(high, e.X);
            // Counts changes of direction; previous starts at 0, the direction it was spawned
            // with.
            if (e.Direction != previous) ++turns;
            previous = e.Direction;
            if (turns > 0) lowAfterTurn = std::min(lowAfterTurn, e.X);
            // After it has landed, Y stays on the bank top: it never walks off the edge.
            if (!c.wall && i > 100) {
                EXPECT_FLOAT_EQ(e.Y, kGround + 2 + e.FootOffset);
            }
        }
        EXPECT_LT(high, limit);
        EXPECT_GT(high, limit - 0.1f);
        if (c.turns) {
            EXPECT_GE(turns, 1);
            EXPECT_LT(lowAfterTurn, limit - 2);   // walked back
        } else {
            EXPECT_EQ(turns, 0);   // still facing the wall, pressed against it
            EXPECT_GT(Enemy(slot).X, limit - 0.1f);
            // Pressed against the wall, its walk animation stands still.
            EXPECT_FLOAT_EQ(game().Run.Animation.Animations[slot].Speed, 0);
        }
    }
}

TEST_F(EnemyTest, LandsOnBoxesAndPlatformsWithTheirSurface) {
    struct Case {
        const char* what;
        bool box, platform;
        int surface;
        float top;
    };
    const Case cases[] = {
        {"terrain", false, false, 0, kGround},
        {"solid box", true, false, 2, kGround + 2},
        {"platform", true, true, 3, kGround + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        // Both boxes have their top at kGround + 2 (1.7 + 0.3); only the third case is a platform,
        // with surface 3.
        if (c.box) AddBox(40, kGround + 1.7f, 0.3f, 4, c.platform, c.surface);
        const int slot = Spawn(4, 40, kGround + 6, 0, 2);
        for (int i = 0; i < 200; ++i) Frame();
        // After 200 frames of falling from kGround + 6 it rests on the top, and takes its surface.
        EXPECT_FLOAT_EQ(Enemy(slot).Y, c.top + Enemy(slot).FootOffset);
        EXPECT_EQ(Enemy(slot).Surface, c.surface);
        EXPECT_FLOAT_EQ(Enemy(slot).SpeedY, 0);
    }
}

TEST_F(EnemyTest, ContactHurtsOnlyWhileGiftsAreLeftOutsideGodModeAndDebug) {
    struct Case {
        const char* what;
        int gifts;
        bool god;
        int debug;
        bool hurts;
    };
    const Case cases[] = {
        {"in play", 256, false, 0, true},
        {"no gifts left", 0, false, 0, false},
        {"god mode", 256, true, 0, false},
        {"debug", 256, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        TMainForm& g = game();
        World().GiftsLeft = c.gifts;
        g.Run.Settings.Debug = c.debug;
        // God mode, as GodModeOn with 3 sets it, blocks the hurt.
        if (c.god) GodModeOn(g.Run, 3);
        Spawn(1, 20.5f);
        Frame();
        // Contact only requests the hurt in this frame; the health drops from 5 to 4 in the next.
        EXPECT_EQ(World().Hero.HurtRequest, c.hurts);
        Frame();   // the hero's next update takes the hurt
        EXPECT_EQ(World().Hero.PlayerHealth, c.hurts ? 4 : 5);
    }
}

TEST_F(EnemyTest, TheWaspFliesThroughBoxesAndFallsWhenKilled) {
    AddBox(45, kGround, 6, 1);   // in its way, up to its flying height
    // Its path runs from 32 to 48 at height kGround + 3, through the box at 45.
    const int slot = Spawn(3, 40, kGround + 3, 0, 8);
    float high = 0;
    for (int i = 0; i < 600; ++i) {
        Frame();
        EXPECT_FLOAT_EQ(Enemy(slot).Y, kGround + 3);
        EXPECT_FLOAT_EQ(Enemy(slot).SpeedY, 0);
        high = std::max(high, Enemy(slot).X);
    }
    // Past 47.9 means it reached the end of its path beyond the box.
    EXPECT_GT(high, 47.9f);   // through the box to the end of its path

    // Once hit it falls: while above the ground each frame's drop is at least the one before, so
    // the fall speeds up.
    Enemies().MarkHit(slot);
    float previousDrop = 0, y = Enemy(slot).Y;
    for (int i = 0; i < 60; ++i) {
        Frame();
        const float drop = y - Enemy(slot).Y;
        if (Enemy(slot).Y > kGround + Enemy(slot).FootOffset) {
            EXPECT_GE(drop, previousDrop);
        }
        previousDrop = drop;
        y = Enemy(slot).Y;
    }
    EXPECT_FLOAT_EQ(Enemy(slot).Y, kGround + Enemy(slot).FootOffset);   // on the ground
}

}  // namespace
}  // namespace grumlet
