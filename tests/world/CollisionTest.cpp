// Boxes and platforms against the hero, through the real update.
#include "WorldFixture.h"

namespace grumlet {
namespace {

using testing::WorldTest;

using CollisionTest = WorldTest;

// Walks right into a solid box standing on the ground; height decides
// between a step up and a wall.
TEST_F(CollisionTest, StepsUpSmallLedgesAndStopsAtWalls) {
    struct Case {
        float height;
        bool blocks;
    };
    for (const Case& c : {Case{0.09f, false}, Case{0.2f, true}, Case{3.0f, true}}) {
        TMainForm& g = game();
        g.World->BoxCount = 0;
        AddBox(30, kGround, c.height, 2);   // left edge at 28
        PlaceHero(24, kGround);
        Key(tv::Key::Right, true);
        bool sideHit = false;
        for (int i = 0; i < 150; ++i) {
            Frame();
            sideHit = sideHit || g.World->Hero.CollisionSideHit;
        }
        if (c.blocks) {
            EXPECT_TRUE(sideHit) << c.height;
            EXPECT_LE(g.World->Hero.PlayerX, 28 - 0.45f) << c.height;
            EXPECT_GT(g.World->Hero.PlayerX, 28 - 0.45f - 0.09f) << c.height;
            EXPECT_EQ(g.World->Hero.PlayerFacing, 0);
            EXPECT_EQ(g.Run.Animation.Animations[0].Speed, 0) << "walk should freeze against a wall";
            EXPECT_FLOAT_EQ(Feet(), kGround);
        } else {
            EXPECT_FALSE(sideHit) << c.height;
            EXPECT_GT(g.World->Hero.PlayerX, 32) << c.height;   // over it and beyond
        }
        Key(tv::Key::Right, false);
    }
}

TEST_F(CollisionTest, StandsOnTheBoxTopWhileCrossingIt) {
    TMainForm& g = game();
    AddBox(30, kGround, 0.09f, 2, false, 7);
    PlaceHero(29, kGround + 0.09f);
    Frame();
    EXPECT_FLOAT_EQ(g.World->Hero.PlayerSupportY, kGround + 0.09f);
    EXPECT_EQ(g.World->Hero.PlayerSurface, 7);
    EXPECT_FLOAT_EQ(Feet(), kGround + 0.09f);
}

TEST_F(CollisionTest, HeadBumpStopsTheRiseAndTheRun) {
    TMainForm& g = game();
    // A ceiling 3 above the ground: the head (1.35 above the origin) meets
    // it on the way up.
    const float bottom = kGround + g.World->Hero.PlayerFootOffset + 3;
    AddBox(20, bottom, 1, 3);
    Key(tv::Key::Right, true);
    Key(tv::Key::Up, true);
    Frame();
    Key(tv::Key::Up, false);
    float highestHead = 0;
    bool bumped = false;
    for (int i = 0; i < 200 && !bumped; ++i) {
        Frame();
        highestHead = std::max(highestHead, g.World->Hero.PlayerY + g.World->Hero.PlayerHeadOffset);
        bumped = g.World->Hero.CollisionSideHit;
    }
    Key(tv::Key::Right, false);
    // Put back to the previous height, falling, run speed gone.
    EXPECT_LT(g.World->Hero.PlayerSpeedY, 0);
    EXPECT_EQ(g.World->Hero.PlayerSpeedX, 0);
    ASSERT_TRUE(RunUntilStanding());
    EXPECT_TRUE(bumped);
    EXPECT_LT(highestHead, bottom + 0.1f + 0.3f);   // at most one frame's rise past the tolerance
    EXPECT_EQ(g.World->Hero.PlayerSpeedY, 0);
    EXPECT_FLOAT_EQ(Feet(), kGround);
}

TEST_F(CollisionTest, PlatformsAreOnlyFloors) {
    TMainForm& g = game();
    // A platform 2.5 above the ground, jumped through from below.
    const float top = kGround + 2.5f;
    AddBox(20, top - 0.3f, 0.3f, 3, true, 3);
    Key(tv::Key::Up, true);
    Frame();
    Key(tv::Key::Up, false);
    bool passedAbove = false;
    for (int i = 0; i < 300 && !(passedAbove && g.World->Hero.PlayerSpeedY == 0); ++i) {
        Frame();
        passedAbove = passedAbove || Feet() > top;
    }
    EXPECT_TRUE(passedAbove);
    EXPECT_EQ(g.World->Hero.PlayerSpeedY, 0);
    EXPECT_FLOAT_EQ(Feet(), top);   // landed on it from above
    EXPECT_EQ(g.World->Hero.PlayerSurface, 3);
    // Walking along it: no side hit.
    Key(tv::Key::Right, true);
    Frames(5);
    EXPECT_FALSE(g.World->Hero.CollisionSideHit);
    Key(tv::Key::Right, false);
}

TEST_F(CollisionTest, OnlyBoxesNearTheCameraCount) {
    struct Case {
        bool platform;
        float cameraOffset;   // camera x minus box x
        bool counts;
    };
    const Case cases[] = {{false, 12.7f, true}, {false, 12.9f, false}, {true, 16.7f, true},
                          {true, 16.9f, false}};
    for (const Case& c : cases) {
        TMainForm& g = game();
        g.World->BoxCount = 0;
        AddBox(40, kGround, 0.5f, 1, c.platform, 2);
        PlaceHero(40, kGround + 0.5f);
        g.World->CameraX = 40 + c.cameraOffset;
        g.Obsluga_Kolizji();
        EXPECT_EQ(g.World->Hero.PlayerSupportY != 0, c.counts) << c.platform << " " << c.cameraOffset;
    }
}

TEST_F(CollisionTest, WithoutBoxesTheTerrainIsTheFloor) {
    TMainForm& g = game();
    g.World->LevelInfo.Snowing = 1;
    Key(tv::Key::Right, true);
    Frames(20);
    EXPECT_EQ(g.World->Hero.PlayerSupportY, 0);
    EXPECT_EQ(g.World->Hero.PlayerSurface, 4);   // snow under his feet
    EXPECT_FLOAT_EQ(Feet(), kGround);
    Key(tv::Key::Right, false);
}

}  // namespace
}  // namespace grumlet
