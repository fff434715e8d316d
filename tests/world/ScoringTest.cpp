// Score, lives and the campaign's counters start from the saved profile,
// which may hold any number: the game's own steps hold them at the ends of
// their ranges instead of wrapping round (and saving the wrapped number).
#include "world/WorldFixture.h"

#include "progress/Scoring.h"

using namespace grumlet;
using grumlet::testing::WorldTest;

namespace {

class Scoring : public WorldTest {};

TEST_F(Scoring, AddingHoldsAtTheEndsOfTheRange) {
    EXPECT_EQ(SaturatingAdd(1, 2), 3);
    EXPECT_EQ(SaturatingAdd(INT32_MAX - 5, 10), INT32_MAX);
    EXPECT_EQ(SaturatingAdd(INT32_MAX, 1), INT32_MAX);
    EXPECT_EQ(SaturatingAdd(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(SaturatingAdd(INT32_MIN, 10), INT32_MIN + 10);
}

// A score near the top: a gem, a hit and a kill leave it at the top.
TEST_F(Scoring, GemsAndEnemiesNeverWrapTheScore) {
    TMainForm& g = game();
    LevelWorld& w = *g.World;
    TProfileData& profile = g.Progress.ProfileData;
    profile.Score = 2147483642;
    ASSERT_TRUE(w.Goodies->SpawnGoodie(w, Goodie::Gem, w.Hero.PlayerX, w.Hero.PlayerY));
    w.Goodies->CheckGoodiePickup(w, g.Progress);
    EXPECT_EQ(profile.Score, INT32_MAX);
    // A beaver takes three hits: two score 10 each, the third kills (100).
    ASSERT_TRUE(w.Enemies->SpawnEnemy(w, 0, 5, 60, 0, 0, 0));
    for (int hit = 1; hit <= 3; ++hit) {
        w.Enemies->MarkHit(1);
        w.Enemies->DrawEnemies(w, w.Goodies.get(), g.Progress);
        EXPECT_EQ(profile.Score, INT32_MAX) << "hit " << hit;
    }
    EXPECT_FALSE(w.Enemies->Slots[1].Active);
}

TEST_F(Scoring, LivesStayWithinWhatTheProfileHolds) {
    TMainForm& g = game();
    // No lives left: a death leaves none (never 255).
    g.Progress.PlayerLives = 0;
    g.Progress.ProfileData.SavedLives = 0;
    g.World->Hero.PlayerHealth = 1;
    g.World->Hero.HurtRequest = true;
    Frame();
    ASSERT_TRUE(g.World->Hero.PlayerDying);
    EXPECT_EQ(g.Progress.PlayerLives, 0);
    EXPECT_EQ(g.Progress.ProfileData.SavedLives, 0);
    // The most lives: a bonus life adds none (never 0).
    PlaceHero(20, kGround);
    g.World->Hero.PlayerDying = false;
    g.World->Hero.PlayerHealth = 5;
    g.Progress.PlayerLives = kMaxLives;
    g.Progress.ProfileData.Score = 10000;
    Frame();
    EXPECT_TRUE(g.Progress.ProfileData.Bonus10kGiven);
    EXPECT_EQ(g.Progress.PlayerLives, kMaxLives);
}

// The end of a level counts it; a count at the top stays there, and the
// profile saved then reads back within the levels there are (never negative).
TEST_F(Scoring, LevelEndNeverWrapsTheCount) {
    TMainForm& g = game();
    TProfileData& profile = g.Progress.ProfileData;
    profile.CurrentLevel = 0;
    profile.LevelsCompleted = INT32_MAX;
    g.Run.GameState = State::LevelCompleted;
    bool done = false;
    g.AppIdle(done);
    EXPECT_EQ(g.Run.GameState, State::WorldMap);
    EXPECT_EQ(profile.CurrentLevel, 1);
    EXPECT_EQ(profile.LevelsCompleted, INT32_MAX);
    TProgress reread;
    ASSERT_EQ(LoadProfile(g.Run, reread, 0), ProfileLoad::Read);
    EXPECT_EQ(reread.ProfileData.LevelsCompleted, 100);
}

}  // namespace
