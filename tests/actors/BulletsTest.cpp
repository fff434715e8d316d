// The hero's balls: where a flight ends, the pool, and the rule that only
// one ball ends per update.
#include "EnemyFixture.h"

#include <cmath>

namespace grumlet {
namespace {

using testing::EnemyTest;

class BulletsTest : public EnemyTest {
protected:
    TBullets& Balls() { return *game().World->Bullets; }
    TBullet& Ball(int slot) { return game().World->Bullets->Slots[slot]; }

    void Throw(float x, float y, float angle = 0) {
        Balls().FireBullet(tv::Globals::RGBA(1, 1, 1, 1), x, y, angle, 0.5f, 1, false);
    }
    // Updates (at most limit) until slot 1 ends; the number of updates it flew.
    int FlyUntilEnded(int limit = 200) {
        for (int n = 1; n <= limit; ++n) {
            game().Run.FrameTime = kFrameMs;
            Enemies().UpdateEnemies(World());   // who is on screen
            Balls().UpdateBullets(World(), World().Enemies.get());
            if (!Ball(1).Active) return n;
        }
        return 0;
    }
};

TEST_F(BulletsTest, AFlightEndsOnAWallTheGroundAnEnemyOrTheViewsEdge) {
    struct Case {
        const char* what;
        float fromY;       // height of the throw above the ground
        bool ground, wall;
        float enemyX;      // 0: none
        float cameraX;
        bool wide;
        int minUpdates, maxUpdates;
        bool enemyHit;
        float endX;        // where the ball was last shown
    };
    // Thrown from x 20 to the right: the flight starts at 21 and covers 0.24 a
    // frame; the samples lag a step behind.
    const Case cases[] = {
        {"wall", 1.5f, false, true, 0, 27, false, 2, 2, false, 21.24f},
        // Thrown low over open ground it sags onto the ground.
        {"ground", 0.5f, true, false, 0, 27, false, 55, 75, false, 0},
        {"enemy on screen", 1.5f, false, false, 30, 27, false, 33, 35, true, 28.92f},
        // On a 16:10 display a ball lives up to 14 from the camera, but an
        // enemy beyond 12.8 is not there for balls.
        {"enemy off screen", 1.5f, false, false, 23.5f, 10, true, 13, 15, false, 24.12f},
        {"view", 1.5f, false, false, 0, 20, false, 50, 52, false, 32.76f + 0.24f},
        {"view, 16:10", 1.5f, false, false, 0, 20, true, 55, 57, false, 34.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        if (!c.ground) World().Landscape = nullptr;   // no ground to end on
        game().Run.WideScreen = c.wide;
        World().CameraX = c.cameraX;
        if (c.wall) AddBox(22, kGround, 4, 1);   // 21..23
        int enemy = 0;
        if (c.enemyX != 0) {
            enemy = Spawn(5, c.enemyX, kGround + 1.5f);
            Enemy(enemy).Speed = 0;
        }
        Throw(20, kGround + c.fromY);
        const int updates = FlyUntilEnded();
        EXPECT_GE(updates, c.minUpdates);
        EXPECT_LE(updates, c.maxUpdates);
        if (enemy) {
            EXPECT_EQ(Enemy(enemy).Hit, c.enemyHit);
        }
        if (c.ground) {
            EXPECT_LT(Ball(1).SampleY[5], kGround + 0.1f);
            EXPECT_GT(Ball(1).SampleY[5], kGround - 0.1f);
        } else {
            EXPECT_NEAR(Ball(1).SampleX[5], c.endX, 0.13f);
        }
    }
}

TEST_F(BulletsTest, OnlyTheLowerSlotEndsInAnUpdate) {
    World().Landscape = nullptr;
    AddBox(22, kGround, 4, 1);
    World().CameraX = 20;
    Throw(20.5f, kGround + 1);   // both start inside the box
    Throw(20.5f, kGround + 1);
    Throw(10, kGround + 1, 180);
    Ball(3).Distance = Ball(3).PrevDistance = 10;   // already out of view
    Balls().UpdateBullets(World(), World().Enemies.get());
    EXPECT_FALSE(Ball(1).Active);
    EXPECT_TRUE(Ball(2).Active);   // tested in the next update
    EXPECT_TRUE(Ball(3).Active);   // and so is the cull
    Balls().UpdateBullets(World(), World().Enemies.get());
    EXPECT_FALSE(Ball(2).Active);
    EXPECT_TRUE(Ball(3).Active);
    Balls().UpdateBullets(World(), World().Enemies.get());
    EXPECT_FALSE(Ball(3).Active);
}

TEST_F(BulletsTest, TheLowestFreeSlotAndNoMoreThan100InFlight) {
    World().Landscape = nullptr;
    World().CameraX = 20;
    for (int k = 0; k < kBulletSlots; ++k) Throw(20, kGround + 1 + 0.01f * static_cast<float>(k));
    EXPECT_EQ(Balls().ActiveCount(), kBulletSlots);
    Throw(25, 9);   // lost
    for (int i = 1; i <= kBulletSlots; ++i) EXPECT_NE(Ball(i).OriginX, 26.0f);

    // A freed slot is the next one taken.
    Ball(37).Active = false;
    Throw(25, 9, 180);
    EXPECT_TRUE(Ball(37).Active);
    EXPECT_FLOAT_EQ(Ball(37).OriginX, 24);
    EXPECT_FLOAT_EQ(Ball(37).OriginY, 9.1f);
    EXPECT_FLOAT_EQ(Ball(37).Angle, 180);
}

// A ball keeps the cosine and sine of its angle between updates: an angle
// changed in flight (or a slot thrown again at another) must not fly on
// along the old one.
TEST_F(BulletsTest, AChangedAngleIsFollowedAtTheNextUpdate) {
    World().Landscape = nullptr;
    World().CameraX = 20;
    Throw(20, kGround + 1);
    auto update = [this] {
        game().Run.FrameTime = kFrameMs;
        Balls().UpdateBullets(World(), World().Enemies.get());
    };
    for (int n = 0; n < 3; ++n) update();
    for (const float angle : {90.0f, -0.0f, 200.0f}) {
        SCOPED_TRACE(angle);
        TBullet& b = Ball(1);
        b.Active = true;
        b.Angle = angle;
        const float step = (b.Distance - b.PrevDistance) / 5, d = b.PrevDistance + 5.0f * step;
        const float x = d * tv::Globals::CosDeg(angle) + b.OriginX;
        const float y = d * tv::Globals::SinDeg(angle) + b.OriginY;
        update();
        EXPECT_EQ(Ball(1).SampleX[5], x);
        EXPECT_EQ(Ball(1).SampleY[5], y);
    }
}

TEST_F(BulletsTest, TheHerosThrowFliesAndIsDrawnAtItsFarEnd) {
    TMainForm& g = game();
    g.World->Hero.PlayerAmmo = 3;
    Key(tv::Key::Space, true);
    Frame();
    Key(tv::Key::Space, false);
    int frames = 0;
    while (Balls().ActiveCount() == 0 && frames < 40) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(Balls().ActiveCount(), 1);
    EXPECT_EQ(g.World->Hero.PlayerAmmo, 2);
    const float startX = Ball(1).OriginX;
    EXPECT_FLOAT_EQ(startX, g.World->Hero.PlayerX + 1);
    Frames(5);
    const tv::Mesh& mesh = *Balls().Mesh;
    EXPECT_FLOAT_EQ(mesh.pos[0], Ball(1).SampleX[5]);
    EXPECT_FLOAT_EQ(mesh.pos[1], Ball(1).SampleY[5]);
    EXPECT_FLOAT_EQ(mesh.pos[2], 24.55f);
    EXPECT_GT(Ball(1).SampleX[5], startX + 1);
    EXPECT_LT(Ball(1).OriginY, g.World->Hero.PlayerY - 0.2f);   // sagging
}

}  // namespace
}  // namespace grumlet
