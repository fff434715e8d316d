// A busy moment on the snow level drawn by the real GL renderer offscreen at
// 1280 x 1024: goodies with their glow, sparks, dust and score marks in their
// bands, the yellow door opened by its key, snow all over. The picture is kept
// beside the test program (screens/1280x1024/) for a look by eye; the test
// checks that goodies, particles and snow really change the frame.
#include "frontend/ScreenShots.h"
#include "shell/TestGame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace grumlet;
namespace fs = std::filesystem;

namespace {

bool Differs(const tv::Image& a, const tv::Image& b, size_t i) {
    int d = 0;
    for (size_t c = 0; c < 3; ++c) d += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
    return d > 24;
}

// Share of pixels that differ clearly between a and b while staying the
// same from b to c (two frames in a row of one scene).
double Changed(const tv::Image& a, const tv::Image& b, const tv::Image& c) {
    size_t changed = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
        changed += Differs(a, b, i) && !Differs(b, c, i) ? 1 : 0;
    return static_cast<double>(changed) / static_cast<double>(a.rgba.size() / 4);
}

TEST(BusyScene, GoodiesParticlesSnowAndAnOpenDoor) {
    const char* dist = std::getenv("GRUMLET_DIST");
    if (!dist || !fs::exists(fs::path(dist) / "lvl/level1/merged.obj"))
        GTEST_SKIP() << "no shipped levels in $GRUMLET_DIST/lvl";
    TMainForm game(test::GlOptions(dist, 1280, 1024, 40));
    if (!game.FormCreate()) GTEST_SKIP() << "the GL backend cannot open a display";

    game.Progress.ChosenLevel = 1;
    game.Run.GameState = State::StartChosenLevel;
    bool done = false;
    for (int pass = 0; pass < 10 && !game.Terminated(); ++pass) game.AppIdle(done);
    ASSERT_TRUE(game.LevelLoaded());
    ASSERT_EQ(game.World->LevelInfo.Snowing, 1);
    LevelWorld& w = *game.World;
    w.LevelIntroTime = 5;   // past the level's fade-in and title
    THero& hero = w.Hero;

    // The hero at the yellow door with its key; the camera settled on him.
    int door = 0;
    for (int i = 1; i <= w.ObjectCount; ++i)
        if (w.LevelObjects[static_cast<size_t>(i)].Kind == 12) door = i;
    ASSERT_NE(door, 0);
    const TLevelObject& d = w.LevelObjects[static_cast<size_t>(door)];
    hero.HasYellowKey = true;
    hero.PlayerX = hero.PlayerOldX = d.X - 2.5f;
    hero.PlayerY = hero.PlayerOldY = w.Landscape->GetHeight(hero.PlayerX, hero.PlayerZ) + 1.715f;
    hero.PlayerSpeedX = hero.PlayerSpeedY = 0;
    w.CameraX = w.CameraTargetX = hero.PlayerX + 7;
    w.CameraY = w.CameraTargetY = hero.PlayerY + 2;

    // Goodies round him, out of his reach.
    const float ground = d.Y;
    for (int k = 0; k < 6; ++k) w.Goodies->SpawnGoodie(w, 1, d.X + 1.8f + 1.3f * k, ground + 3.2f);
    w.Goodies->SpawnGoodie(w, 5, d.X + 4.5f, ground + 5.6f);
    w.Goodies->SpawnGoodie(w, 4, d.X + 11.8f, ground + 1.6f);
    w.Goodies->SpawnGoodie(w, 3, d.X + 13.3f, ground + 1.4f);
    w.Goodies->SpawnGoodie(w, 2, d.X + 10.0f, 0);

    const float feet = hero.PlayerY - hero.PlayerFootOffset;
    const int32_t dust = tv::Globals::RGBA(0.3f, 0.3f, 0.3f, 1);
    for (int pass = 0; pass < 12; ++pass) {
        game.Run.GameState = State::Playing;
        TParticleSystem& p = *w.Particles;
        if (pass % 3 == 0) p.Emit("smokeflat", 2, hero.PlayerX, feet, 1, 1, dust, 1);
        if (pass == 4) p.Emit("smokeflat_onside", 5, hero.PlayerX, feet, 1, 1, dust, 0.8f);
        if (pass == 6) {
            p.Emit("goodie_get_smoke", 15, d.X + 8, ground + 3.2f, 1, 1,
                   tv::Globals::RGBA255(255, 0, 255, 255), 0.8f);
            p.Emit("p10", 1, d.X + 8, ground + 3.2f, 2, 2, -1, 1);
        }
        if (pass == 8) {
            p.Emit("goodie_get_smoke", 15, hero.PlayerX + 1, ground + 3.5f, 1, 1, -1, 0.8f);
            p.Emit("p100", 1, hero.PlayerX + 1, ground + 4, 2, 2, -1, 1);
        }
        game.AppIdle(done);
    }
    ASSERT_EQ(game.Run.GameState, State::Playing);
    EXPECT_EQ(d.Slot, 210) << "the door is open";
    EXPECT_GT(w.Particles->DrawnCount, 60);

    const fs::path out = fs::current_path() / "screens" / "1280x1024";
    tv::Image busy;
    ASSERT_TRUE(test::SaveFrame(game, out / "busy_scene_level1.png", busy));
    ASSERT_EQ(busy.width, 1280);

    // The same frame once more without goodies, particles and snow: a clear
    // share of the picture changes.
    for (int i = 1; i <= kGoodieSlots; ++i) w.Goodies->Items[i].Active = 0;
    w.LevelInfo.Snowing = 0;
    for (int i = 1; i <= kParticleSlots; ++i) w.Particles->Slots[i].Active = 0;
    game.Run.GameState = State::Playing;
    game.AppIdle(done);
    tv::Image bare;
    ASSERT_TRUE(test::SaveFrame(game, out / "probes" / "busy_scene_level1_bare.png", bare));
    ASSERT_EQ(bare.rgba.size(), busy.rgba.size());
    // What changes anyway from one frame to the next (the hero breathes,
    // plants sway, the sky drifts) does not count.
    game.AppIdle(done);
    tv::Image bare2;
    ASSERT_TRUE(test::SaveFrame(game, out / "probes" / "busy_scene_level1_bare2.png", bare2));
    const double share = Changed(busy, bare, bare2);
    std::printf("busy scene: goodies, particles and snow change %.1f %% of the picture\n",
                share * 100);
    EXPECT_GT(share, 0.03);
    game.FormDestroy();
}

}  // namespace
