#include "LevelFixture.h"

#include "levels/LevelFiles.h"

#include <cmath>

using namespace grumlet;
using namespace levels_test;

namespace {

uint8_t Alpha(int32_t colour) { return static_cast<uint8_t>(static_cast<uint32_t>(colour) >> 24); }

// A loaded fixture level whose objects each test replaces.
class ObjectPass : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.Write();
        game_ = folder_.MakeGame();
        game_->LoadLevelTex(0);
        ASSERT_TRUE(game_->LoadLevel(0));
        game_->World->CameraX = 10;
        game_->World->Hero.PlayerX = -100;   // far from everything unless a test moves him
        game_->World->Hero.PlayerY = 0;
        game_->Run.FrameTime = 16;
    }
    void TearDown() override {
        game_->UnLoadLevel();
        game_->UnLoadLevelTex(0);
    }
    // Objects 1..n in the given order (increasing Z); record 0 at depth 0.
    void SetObjects(const std::vector<TLevelObject>& objects) {
        game_->World->LevelObjects[0] = TLevelObject{};
        for (size_t i = 0; i < objects.size(); ++i) game_->World->LevelObjects[i + 1] = objects[i];
        game_->World->ObjectCount = static_cast<int32_t>(objects.size());
        game_->World->IndexObjectPlaces();
    }
    TLevelObject& Obj(int i) { return game_->World->LevelObjects[i]; }
    tv::Mesh& SlotMesh(int slot) { return *game_->World->ObjectSlots[slot].Mesh; }

    TinyLevel folder_;
    std::unique_ptr<TMainForm> game_;
};

}  // namespace

TEST_F(ObjectPass, LayersAreDrawnOnceBetweenTheirNeighbours) {
    TMainForm& g = *game_;
    SetObjects({Object(10, 0, 20, 1), Object(10, 0, 24, 1), Object(10, 0, 26, 3),
                Object(10, 0, 40, 3), Object(10, 0, 50, 3)});
    const int hero = g.World->PlayerMesh->renderCount, clouds = g.World->CloudsMesh->renderCount;
    g.RysujObiekty();
    EXPECT_EQ(g.World->PlayerMesh->renderCount, hero + 1);
    EXPECT_EQ(g.World->CloudsMesh->renderCount, clouds + 1);
    EXPECT_EQ(g.World->ObjectsDrawn, 5);

    // Everything in front of the hero's depth: no hero layer, no clouds.
    SetObjects({Object(10, 0, 10, 1), Object(10, 0, 24.6f, 1)});
    g.RysujObiekty();
    EXPECT_EQ(g.World->PlayerMesh->renderCount, hero + 1);
    EXPECT_EQ(g.World->CloudsMesh->renderCount, clouds + 1);

    // No objects: no layer at all.
    SetObjects({});
    g.RysujObiekty();
    EXPECT_EQ(g.World->PlayerMesh->renderCount, hero + 1);
    EXPECT_EQ(g.World->ObjectsDrawn, 0);
}

TEST_F(ObjectPass, CullingDetailAndMissingSlots) {
    TMainForm& g = *game_;
    TLevelObject hiddenByDetail = Object(10, 0, 30, 1);
    hiddenByDetail.MinDetail = 5;
    SetObjects({Object(10 + 13, 0, 10, 1),     // window at Z 10 is 12 wide: outside
                Object(10 + 11, 0, 11, 1),     // inside
                Object(10 - 55, 0, 100, 3),    // 50 wide, 60 on a wide screen
                hiddenByDetail,
                Object(10, 0, 31, 2),          // slot 2 has no picture
                Object(10, 0, 32, 0)});        // slot 0 neither
    std::sort(g.World->LevelObjects.begin() + 1, g.World->LevelObjects.begin() + 7,
              [](const TLevelObject& a, const TLevelObject& b) { return a.Z < b.Z; });
    g.World->IndexObjectPlaces();
    g.Run.DetailLevel = 4;
    g.Run.WideScreen = false;
    g.RysujObiekty();
    EXPECT_EQ(g.World->ObjectsDrawn, 1);
    g.Run.WideScreen = true;
    g.RysujObiekty();
    EXPECT_EQ(g.World->ObjectsDrawn, 3);   // 14 wide at Z 10 and 60 at Z 100
    g.Run.DetailLevel = 5;
    g.RysujObiekty();
    EXPECT_EQ(g.World->ObjectsDrawn, 4);
}

TEST_F(ObjectPass, SeeThroughNearTheHero) {
    TMainForm& g = *game_;
    SetObjects({Object(10, 0, 30, 3, "", 1, 4)});   // half width 2
    const struct {
        float playerX;
        int alpha;
    } cases[] = {{10, 0}, {11.9f, 0}, {12, 0}, {13.5f, 128}, {7.5f, 43}, {15, 255}, {5, 255}, {30, 255}};
    for (const auto& c : cases) {
        g.World->Hero.PlayerX = c.playerX;
        g.RysujObiekty();
        EXPECT_NEAR(Alpha(SlotMesh(3).colour), c.alpha, 1) << c.playerX;
    }
}

TEST_F(ObjectPass, HazardsHurtAndPulseInOppositePhase) {
    TMainForm& g = *game_;
    g.Run.Engine->Wait(1000);
    SetObjects({Object(10, 0, 30, 1, "", 2, 2), Object(20, 0, 31, 3, "", 2, 2)});
    g.World->Hero.HurtRequest = false;
    g.RysujObiekty();
    EXPECT_FALSE(g.World->Hero.HurtRequest);
    const float s = static_cast<float>(std::sin(g.Run.Engine->TickCount() * 0.001) / 4);
    ASSERT_GT(std::fabs(s), 0.01f);
    EXPECT_FLOAT_EQ(SlotMesh(1).scale[1], 2 + s);   // object 1: odd
    EXPECT_FLOAT_EQ(SlotMesh(3).scale[1], 2 - s);   // object 2: even
    EXPECT_EQ(SlotMesh(1).scale[0], 2);
    EXPECT_EQ(SlotMesh(1).scale[2], 1);

    // Hero's body within half the size + 0.55 of the hazard's middle.
    g.World->Hero.PlayerX = 10 + 1.5f;
    g.World->Hero.PlayerY = 1 - g.World->Hero.BodyOffset;
    g.RysujObiekty();
    EXPECT_TRUE(g.World->Hero.HurtRequest);
}

TEST_F(ObjectPass, DoorsOpenWithKeys) {
    TMainForm& g = *game_;
    SetObjects({Object(10, 0, 30, 1, "", 10), Object(16, 0, 31, 1, "", 10),
                Object(22, 0, 32, 1, "", 11)});
    g.World->CollisionBoxes[1] = Box(10, 0);
    g.World->CollisionBoxes[2] = Box(22, 0);
    g.World->BoxCount = 2;
    BuildDoors(*g.World, [&g](const std::string& l) { g.Log(l); });
    ASSERT_EQ(g.World->RedDoorCount, 2);
    ASSERT_EQ(g.World->RedDoors[1].BoxIndex, -1);
    ASSERT_EQ(g.World->GreenDoorCount, 1);

    // Near the first red door without a key: shut.
    g.World->Hero.PlayerX = 10;
    g.World->Hero.PlayerY = 1 - g.World->Hero.BodyOffset;
    g.RysujObiekty();
    EXPECT_EQ(Obj(1).Slot, 1);

    g.World->Hero.HasRedKey = true;
    g.RysujObiekty();
    EXPECT_EQ(Obj(1).Slot, 210);
    EXPECT_EQ(Obj(1).Kind, 0);
    EXPECT_EQ(g.World->CollisionBoxes[1].Y, -100);
    EXPECT_FALSE(g.World->Hero.HasRedKey);
    EXPECT_EQ(SlotMesh(210).pos[0], 10);   // drawn open in the same frame

    // The second red door needs a second key; it has no box and opens all the same.
    g.World->Hero.PlayerX = 16;
    g.RysujObiekty();
    EXPECT_EQ(Obj(2).Slot, 1);
    g.World->Hero.HasRedKey = true;
    g.World->Hero.HasGreenKey = true;
    g.RysujObiekty();
    EXPECT_EQ(Obj(2).Slot, 210);
    EXPECT_FALSE(g.World->Hero.HasRedKey);
    EXPECT_EQ(g.World->CollisionBoxes[2].Y, 0);   // no box moved
    EXPECT_TRUE(g.World->Hero.HasGreenKey);            // green door too far away
    EXPECT_EQ(Obj(3).Kind, 11);
}

TEST_F(ObjectPass, VegetationSwaysOnlyWithDetail) {
    TMainForm& g = *game_;
    SetObjects({Object(10, 0, 30, 3, "krzak"), Object(11, 0, 95, 3, "krzak"),
                Object(12, 0, 96, 3, "skala")});
    InitVegetation(*g.World, g.Run.Rng);

    g.Run.Settings.GfxDetail = 1;
    g.Run.Play.Sky.WindDirection = 1;
    for (int frame = 0; frame < 200; ++frame) g.RysujObiekty();
    // Fields of the packed records are compared as values (float{...}): a
    // reference to one would be misaligned.
    EXPECT_EQ(float{Obj(1).RotZ}, 0);
    EXPECT_EQ(g.Run.Play.Sky.WindDirection, 1);

    g.Run.Settings.GfxDetail = 3;
    bool wasLeft = false, wasRight = false, changed = false;
    for (int frame = 0; frame < 2000; ++frame) {
        g.RysujObiekty();
        const float r = Obj(1).RotZ;
        EXPECT_LE(std::fabs(r), 4.0f);
        changed = changed || r != 0;
        wasLeft = wasLeft || g.Run.Play.Sky.WindDirection == 0;
        wasRight = wasRight || g.Run.Play.Sky.WindDirection == 1;
        const int32_t dir = g.Run.Play.Sky.WindDirection == 0 ? -1 : 1;
        EXPECT_EQ(Obj(3).SwayDir, dir);   // every drawn object follows the wind
        if (HasFailure()) break;
    }
    EXPECT_TRUE(changed);
    EXPECT_TRUE(wasLeft && wasRight);
    EXPECT_EQ(float{Obj(2).RotZ}, 0);   // 90 and further away: still
    EXPECT_EQ(float{Obj(3).RotZ}, 0);   // not a plant
}
