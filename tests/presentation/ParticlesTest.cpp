// Particles: what each named effect spawns and where, the pool's limits, the
// update with its culling and overload ageing, drawing once per frame in the
// bands, and the snow of a snowing level.
#include "world/WorldFixture.h"

#include "engine/Image.h"

#include <cmath>
#include <vector>

using namespace grumlet;
using grumlet::testing::WorldTest;

namespace {

class Particles : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        PlaceHero(20, kGround);
    }

    LevelWorld& world() { return *game().World; }
    TParticleSystem& particles() { return *world().Particles; }
    float camX() { return world().CameraX; }
    float camY() { return world().CameraY; }

    // A fresh system; with pictures (any picture will do) it can draw.
    void Fresh(bool pictures = false) {
        if (pictures) {
            // The same 8 by 8 opaque white PNG bytes go under every name, whatever extension the
            // name carries.
            const std::vector<uint8_t> rgba(8 * 8 * 4, 255);
            for (const char* f : {"pBubble.dds", "snowpar.bmp", "snowpar2.bmp", "pFlare.dds",
                                  "pSmoke.dds", "p10.dds", "p100.dds"}) {
                const auto path = std::filesystem::path(dir()) / "gfx/particles" / f;
                std::filesystem::create_directories(path.parent_path());
                ASSERT_TRUE(tv::WritePng(path.string(), 8, 8, rgba.data()));
            }
        }
        world().Particles.reset();   // it releases its pictures by name
        // The reset comes first because assigning straight away would build the new system before
        // the old one is destroyed, and the old one releases its pictures by name.
        world().Particles = std::make_unique<TParticleSystem>(game().Run);
    }

    // Counts slots 1 to kParticleSlots. By default only non-snow particles count, so snow never
    // mixes into the counts of spawned ones.
    int Active(bool snow = false) {
        int n = 0;
        for (int i = 1; i <= kParticleSlots; ++i)
            n += particles().Slots[i].Active && particles().Slots[i].Snow == (snow ? 1 : 0);
        return n;
    }

    // Makes one particle with texture 4 at the given place and depth. Returns false when nothing
    // was made, as with a full pool or no lifetime.
    bool Spawn(float x, float y, float z = 0, float life = 1, bool glow = false) {
        return particles().SpawnParticle(4, -1, x, y, z, life, 1, 0, 1, 0, 0, glow, 0);
    }

    // Each call is one frame that the tests see as 0.016 s of age, so 125 updates use up a 2 s
    // life.
    void Update() {
        game().Run.FrameTime = kFrameMs;
        particles().UpdateParticles(world());
    }
};

TEST_F(Particles, EffectsSpawnTheirCountsInTheirBands) {
    struct Row {
        const char* name;
        int count;
        int spawned;
        int texture;
        float depth;
    };
    const float far = ParticleDepth::Far, mid = ParticleDepth::Middle, front = ParticleDepth::Front;
    // Each row lists an effect name and count, the particles that come of it, and the texture and
    // band of slot 1. A non-positive count spawns nothing for p10. smokeflat adds two to its
    // count: 2 gives 4, 0 gives 2, -1 gives 1, and -2 gives 0. Names match exactly, so P10, an
    // unknown name and the empty name give nothing.
    const Row rows[] = {
        {"p10", 1, 1, 6, mid},          {"p10", 0, 0, 0, 0},          {"p10", -3, 0, 0, 0},
        {"p100", 3, 3, 7, mid},         {"bulletsmoke", 4, 4, 1, front},
        {"goodie_get_smoke", 15, 15, 4, mid}, {"goodie_smoke", 1, 1, 4, mid},
        {"elev_smoke", 2, 2, 5, far},   {"smokeflat", 2, 4, 5, front}, {"smokeflat", 0, 2, 5, front},
        {"smokeflat", -1, 1, 5, front}, {"smokeflat", -2, 0, 0, 0},
        {"smokeflat_onside", 5, 7, 5, front},
        {"P10", 1, 0, 0, 0},            {"sparkle", 5, 0, 0, 0},      {"", 1, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " x " + std::to_string(r.count));
        Fresh();
        particles().Emit(r.name, r.count, camX(), camY(), 1, 1, -1, 1);
        EXPECT_EQ(Active(), r.spawned);
        if (r.spawned == 0) continue;
        const TParticle& p = particles().Slots[1];
        EXPECT_EQ(p.Texture, r.texture);
        // A particle's Z is its band depth less 0.0001 per slot number, so slot 1 lies 0.0001 in
        // front of its band.
        EXPECT_NEAR(p.Z, r.depth - 0.0001f, 1e-5);
    }
}

TEST_F(Particles, SparksFlyOutFromTheGoodie) {
    // The colour is cyan with alpha byte 10. The last argument, 0.8, is what becomes ColourA.
    particles().Emit("goodie_get_smoke", 15, 30, 6, 1, 1, tv::Globals::RGBA255(0, 255, 255, 10), 0.8f);
    for (int i = 1; i <= 15; ++i) {
        const TParticle& p = particles().Slots[i];
        EXPECT_FLOAT_EQ(p.X, 30);
        EXPECT_FLOAT_EQ(p.Y, 6);
        EXPECT_LE(std::hypot(p.VelX, p.VelY), 4.5f);
        // The colour's own alpha byte is not used.
        EXPECT_FLOAT_EQ(p.ColourR, 0);
        EXPECT_FLOAT_EQ(p.ColourB, 1);
        EXPECT_FLOAT_EQ(p.ColourA, 0.8f);
    }
}

TEST_F(Particles, PoolDepthsAndThe601st) {
    ASSERT_TRUE(Spawn(camX(), camY(), 0));   // depth 0: the front band
    EXPECT_NEAR(particles().Slots[1].Z, 24.7499f, 1e-5);
    // Slots 2 to 599 go far and slot 600 goes in the middle band. Slot 600 comes out at 24.89,
    // which is 0.06 in front of the band by its slot number. Once every slot is taken, the 601st
    // spawn fails.
    for (int i = 2; i < kParticleSlots; ++i) ASSERT_TRUE(Spawn(camX(), camY(), ParticleDepth::Far));
    ASSERT_TRUE(Spawn(camX(), camY(), ParticleDepth::Middle));
    EXPECT_NEAR(particles().Slots[600].Z, 24.89f, 1e-5);
    EXPECT_FALSE(Spawn(camX(), camY()));
    EXPECT_EQ(Active(), kParticleSlots);

    // A freed slot is the next one taken.
    particles().KillParticle(37);
    ASSERT_TRUE(Spawn(camX(), camY(), ParticleDepth::Front));
    // 24.75 less 37 times 0.0001 confirms that the new particle took slot 37.
    EXPECT_NEAR(particles().Slots[37].Z, 24.75f - 0.0037f, 1e-5);
}

TEST_F(Particles, NoLifeNoParticle) {
    // A random lifetime can come out as 0: no particle, no division by it.
    for (float life : {0.0f, -1.0f, 1e-39f, std::nanf("")}) {
        SCOPED_TRACE(life);
        EXPECT_FALSE(Spawn(camX(), camY(), 0, life));
    }
    EXPECT_EQ(Active(), 0);
    // A lifetime shorter than a frame ends at the first update, before it is drawn.
    ASSERT_TRUE(Spawn(camX(), camY(), 0, 1e-6f));
    const TParticle& p = particles().Slots[1];
    EXPECT_TRUE(std::isfinite(p.FadeRate) && std::isfinite(p.SizeRate));
    Update();
    EXPECT_EQ(Active(), 0);
}

TEST_F(Particles, UpdateMovesAgesAndCulls) {
    ASSERT_TRUE(particles().SpawnParticle(5, -1, camX(), camY(), 0, 2, 1, -0.5f, 1, 1, 2, false, 0));
    Update();
    const TParticle& p = particles().Slots[1];
    // After one 0.016 s frame, X gains 0.016 and Y gains 0.032. Alpha drops 0.008, as from 1 to 0
    // over the 2 s life, Size drops 0.004, and ColourA follows Alpha.
    EXPECT_FLOAT_EQ(p.Life, 2 - 0.016f);
    EXPECT_FLOAT_EQ(p.Alpha, 1 - 0.008f);
    EXPECT_FLOAT_EQ(p.ColourA, p.Alpha);
    EXPECT_FLOAT_EQ(p.Size, 1 - 0.004f);
    EXPECT_FLOAT_EQ(p.X, camX() + 0.016f);
    EXPECT_FLOAT_EQ(p.Y, camY() + 0.032f);
    EXPECT_EQ(particles().LiveCount, 1);
    // 124 frames leave 2 - 124 × 0.016 = 0.016 s of life, so the 125th frame ends it.
    for (int i = 0; i < 123; ++i) Update();
    EXPECT_EQ(Active(), 1);
    Update();   // 2 s are up
    EXPECT_EQ(Active(), 0);

    struct Row {
        float dx, dy;
        bool wide;
        bool lives;
    };
    // The cull box around the camera reaches 14 across on a narrow screen, 18 on a wide one, and
    // 10 below. Each row checks a point just inside or just outside an edge.
    const Row rows[] = {
        {13.9f, 0, false, true},  {-14.1f, 0, false, false}, {14.1f, 0, true, true},
        {-17.9f, 0, true, true},  {18.1f, 0, true, false},
        // Dust at the hero's feet on low ground stays; what sinks out of the
        // bottom of the picture goes.
        {0, kGround - 5.715f, false, true}, {0, -9.9f, false, true}, {0, -10.1f, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.dx) + ", " + std::to_string(r.dy) + (r.wide ? " wide" : ""));
        Fresh();
        game().Run.WideScreen = r.wide;
        ASSERT_TRUE(Spawn(camX() + r.dx, camY() + r.dy, 0, 5));
        Update();
        EXPECT_EQ(Active() == 1, r.lives);
    }
}

TEST_F(Particles, OverloadAgesTheOldestByDetail) {
    struct Row {
        int detail;
        int cap;
    };
    // The live cap grows with GfxDetail. At the cap, an update ages each particle by one frame.
    // One particle over the cap makes slot 2 lose seven frames (0.4 - 0.112 = 0.288), while slot 1
    // still loses one. Nothing dies in that update.
    const Row rows[] = {{1, 350}, {2, 450}, {3, 550}};
    for (const Row& r : rows) {
        for (int extra : {0, 1}) {
            SCOPED_TRACE("detail " + std::to_string(r.detail) + ", " + std::to_string(r.cap + extra) +
                         " live");
            Fresh();
            game().Run.Settings.GfxDetail = r.detail;
            ASSERT_TRUE(Spawn(camX(), camY(), 0, 5));   // slot 1 has long to live
            for (int i = 1; i < r.cap + extra; ++i) ASSERT_TRUE(Spawn(camX(), camY(), 0, 0.4f));
            Update();
            EXPECT_EQ(particles().LiveCount, r.cap + extra);
            EXPECT_FLOAT_EQ(particles().Slots[1].Life, 5 - 0.016f);
            EXPECT_FLOAT_EQ(particles().Slots[2].Life, extra ? 0.4f - 7 * 0.016f : 0.4f - 0.016f);
        }
    }
}

TEST_F(Particles, DrawnOncePerFrameInItsBand) {
    Fresh(true);
    ASSERT_TRUE(Spawn(camX(), camY(), ParticleDepth::Middle, 5, true));   // glowing
    ASSERT_TRUE(Spawn(camX(), camY(), ParticleDepth::Front, 5, false));   // plain
    Update();
    tv::Mesh* flare = particles().Meshes[4];
    particles().BeginParticleFrame();
    particles().DrawParticleLayer(25.05f, 25.15f);   // far: neither
    EXPECT_EQ(flare->renderCount, 0);
    particles().DrawParticleLayer(24.85f, 24.95f);
    EXPECT_EQ(flare->renderCount, 1);
    EXPECT_TRUE(flare->customBlend);   // glow: additive
    EXPECT_EQ(flare->blendDst, 2);
    particles().DrawParticleLayer(24.65f, 25.15f);   // overlaps: only the front one is new
    // The front particle already drew in the overlapping call, so this call adds nothing.
    particles().DrawParticleLayer(24.65f, 24.75f);
    EXPECT_EQ(flare->renderCount, 2);
    EXPECT_FALSE(flare->customBlend);   // plain
    EXPECT_EQ(particles().DrawnCount, 2);

    // A new frame clears the drawn marks, so one wide range draws both particles again and
    // renderCount goes from 2 to 4.
    particles().BeginParticleFrame();
    EXPECT_EQ(particles().DrawnCount, 0);
    particles().DrawParticleLayer(24.65f, 25.15f);
    EXPECT_EQ(flare->renderCount, 4);
}

TEST_F(Particles, SnowFallsAllOverTheViewWhileTheCameraMoves) {
    struct Row {
        int detail;
        int flakes;
    };
    const Row rows[] = {{1, 60}, {2, 100}, {3, 140}};
    for (const Row& r : rows) {
        SCOPED_TRACE("detail " + std::to_string(r.detail));
        Fresh();
        game().Run.Settings.GfxDetail = r.detail;
        world().LevelInfo.Snowing = 0;
        Update();
        EXPECT_EQ(Active(true), 0);   // no snow on other levels

        world().LevelInfo.Snowing = 1;
        Update();
        ASSERT_EQ(Active(true), r.flakes);
        // Ten seconds with the camera running right and climbing: the flakes
        // stay with it, all over the view.
        float lowest = 1e9f, highest = -1e9f;
        // 625 frames of 0.016 s make the ten seconds, in which the camera moves 50 across and 6.25
        // up. Every hundredth frame, each flake must lie within 14 across and 9 up or down of the
        // camera, with more than a fifth of the flakes on each side.
        for (int frame = 0; frame < 625; ++frame) {
            world().CameraX += 0.08f;
            world().CameraY += 0.01f;
            Update();
            if (frame % 100 != 99) continue;
            int above = 0, below = 0, left = 0, right = 0;
            for (int i = 1; i <= kParticleSlots; ++i) {
                const TParticle& p = particles().Slots[i];
                if (!p.Active || !p.Snow) continue;
                ASSERT_TRUE(p.Visible);
                ASSERT_GE(p.X, camX() - 14);
                ASSERT_LE(p.X, camX() + 14);
                ASSERT_GE(p.Y, camY() - 9);
                ASSERT_LE(p.Y, camY() + 9);
                EXPECT_TRUE(p.Texture == 2 || p.Texture == 3);
                (p.Y > camY() ? above : below) += 1;
                (p.X > camX() ? right : left) += 1;
                lowest = std::min(lowest, p.Y);
                highest = std::max(highest, p.Y);
            }
            EXPECT_GT(above, r.flakes / 5);
            EXPECT_GT(below, r.flakes / 5);
            EXPECT_GT(left, r.flakes / 5);
            EXPECT_GT(right, r.flakes / 5);
        }
        EXPECT_EQ(Active(true), r.flakes);
    }

    // Flakes lost to a full pool come back, a few at a time.
    Fresh();
    game().Run.Settings.GfxDetail = 1;
    world().LevelInfo.Snowing = 1;
    // These particles fill all 600 slots, so the first snowing update finds none free. At 0.1 s of
    // life they end on the seventh update, since 0.1 - 7 × 0.016 < 0, and 41 updates bring all 60
    // flakes back.
    for (int i = 0; i < kParticleSlots; ++i) ASSERT_TRUE(Spawn(camX(), camY(), 0, 0.1f));
    Update();
    EXPECT_EQ(Active(true), 0);
    for (int i = 0; i < 40; ++i) Update();
    EXPECT_EQ(Active(true), 60);
}

}  // namespace
