/*
 * Loads the TinyLevel folder through a headless game and checks what the load builds: textures and
 * their ratios, start values, scene meshes, fog and log lines. It then checks that unloading
 * brings mesh, geometry, texture and material counts back to a baseline taken before the load.
 * Further tests cover god mode carried over a restart, a kept start height, a hundred load cycles,
 * damaged or oversized level files, a texture path that leaves the game folder, and the frame-rate
 * measure that lowers the detail level. The tests that load directly call LoadLevelTex before
 * LoadLevel, and UnLoadLevel before UnLoadLevelTex.
 */
#include "LevelFixture.h"

#include "base/IniFile.h"

#include <cstdlib>

using namespace grumlet;
using namespace levels_test;

namespace {

// Live counts taken after the game starts and before any level; counts taken later are compared
// against it.
struct Baseline {
    int meshes, geometry, textures;
};

Baseline Snapshot(TMainForm& game) {
    return {game.Run.Scene->LiveMeshCount(), game.Run.Engine->renderer().LiveGeometryCount(),
            game.Run.Engine->renderer().LiveTextureCount()};
}

// The tests read 0 as "no texture of that name".
int Tex(TMainForm& game, const std::string& name) { return game.Run.Globals->GetTex(name); }

// Textures are not compared here: they come from LoadLevelTex and stay until UnLoadLevelTex.
void ExpectNothingOfALevel(TMainForm& game, const Baseline& before) {
    EXPECT_FALSE(game.LevelLoaded());
    EXPECT_EQ(game.Run.Scene->LiveMeshCount(), before.meshes);
    EXPECT_EQ(game.Run.Engine->renderer().LiveGeometryCount(), before.geometry);
    // The world held the camera, atmosphere, terrain, managers, meshes and the
    // level's sound names; it is gone with all of them.
    EXPECT_EQ(game.World, nullptr);
    EXPECT_EQ(game.Run.Engine->MaterialCount(), 0);
}

}  // namespace

TEST(LevelLoad, BuildsTheLevel) {
    TinyLevel folder;
    folder.Write();
    auto game = folder.MakeGame();
    game->Run.FrameTime = 16;
    game->Progress.ProfileData.SavedLives = 3;

    game->LoadLevelTex(0);
    EXPECT_NE(Tex(*game, "ObjTex1"), 0);
    // Slot 2 is + in the texture list, so no texture is made for it.
    EXPECT_EQ(Tex(*game, "ObjTex2"), 0);
    EXPECT_NE(Tex(*game, "ObjTex3"), 0);
    for (const char* name : {"WaterTex", "HugeLandTex", "DetailLandTex", "ObjTex151", "ObjTex163",
                             "ObjTex173", "Skybox", "ObjTex210"})
        EXPECT_NE(Tex(*game, name), 0) << name;
    // Slot 1 is blok_sciana_dol.dds, whose ratio section sets x 1.5 and y 3.
    EXPECT_EQ(game->Run.Pictures.SlotRatios[1].Width, 1.5f);
    EXPECT_EQ(game->Run.Pictures.SlotRatios[1].Height, 3.0f);
    EXPECT_EQ(game->Run.Pictures.SlotRatios[3].Width, 2.0f);   // only x in its ratio section
    EXPECT_EQ(game->Run.Pictures.SlotRatios[3].Height, 1.0f);
    float x = 0, y = 0;
    game->GetTexInfo("krzak.dds", x, y);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(y, 1.0f);
    // A name with no ratio section gives 1 by 1.
    game->GetTexInfo("none.dds", x, y);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);

    ASSERT_TRUE(game->LoadLevel(0));
    EXPECT_TRUE(game->LevelLoaded());
    EXPECT_EQ(game->Run.LoadedLevel, 0);
    EXPECT_EQ(game->World->ObjectCount, 4);
    EXPECT_EQ(game->World->BoxCount, 1);

    // Start values: start_y 0 stands the hero on the terrain (height 12).
    EXPECT_FLOAT_EQ(game->World->Hero.PlayerX, 10);
    // The terrain is 12 high and the hero stands 1.715 above it, so 12 + 1.715 = 13.715. The
    // camera sits 3 higher, at 16.715, and 7 past start_x 10, at 17.
    EXPECT_FLOAT_EQ(game->World->Hero.PlayerY, 13.715f);
    EXPECT_FLOAT_EQ(game->World->CameraY, 16.715f);
    EXPECT_FLOAT_EQ(game->World->CameraTargetY, 16.715f);
    EXPECT_FLOAT_EQ(game->World->CameraX, 17);
    EXPECT_EQ(game->World->Hero.PlayerSpeedY, -1);
    EXPECT_EQ(game->World->Hero.PlayerJumpTopY, 100);
    EXPECT_EQ(game->World->Hero.PlayerHealth, 5);
    // SavedLives, set to 3 above, becomes the lives count; startac 7 becomes the ammo.
    EXPECT_EQ(game->Progress.PlayerLives, 3);
    EXPECT_EQ(game->World->Hero.PlayerAmmo, 7);
    EXPECT_EQ(game->World->CursorOffsetX, 5);
    EXPECT_EQ(game->World->GiftsLeft, 256);   // no gifts placed
    EXPECT_EQ(game->Run.FrameTime, 16);   // no frame timed yet: the nominal one, never 0

    // Scene.
    ASSERT_NE(game->World->ObjectSlots[1].Mesh, nullptr);
    EXPECT_EQ(game->World->ObjectSlots[2].Mesh, nullptr);
    ASSERT_NE(game->World->ObjectSlots[3].Mesh, nullptr);
    EXPECT_FLOAT_EQ(game->World->ObjectSlots[1].Mesh->shiftV, -0.0025f);   // blok...dol.dds
    // Listed pictures whose names are blocks with dol are shifted down by 0.0025 in v, and other
    // listed pictures are shifted up by the same amount. Slot 3 also gets alpha testing.
    EXPECT_FLOAT_EQ(game->World->ObjectSlots[3].Mesh->shiftV, 0.0025f);
    EXPECT_TRUE(game->World->ObjectSlots[3].Mesh->alphaTest);
    for (int slot : {151, 152, 153, 161, 162, 163, 171, 172, 173, 210})
        EXPECT_NE(game->World->ObjectSlots[slot].Mesh, nullptr) << slot;
    // Slots 161 and 171 get their own larger shifts.
    EXPECT_FLOAT_EQ(game->World->ObjectSlots[161].Mesh->shiftV, 0.01f);
    EXPECT_FLOAT_EQ(game->World->ObjectSlots[171].Mesh->shiftV, 0.04f);
    EXPECT_EQ(game->World->ObjectSlots[210].Mesh->texture, Tex(*game, "ObjTex210"));
    ASSERT_NE(game->World->SkyMesh, nullptr);
    EXPECT_EQ(game->World->SkyMesh->texture, Tex(*game, "Skybox"));
    EXPECT_TRUE(game->World->SkyMesh->textureShift);   // move_sky 1
    EXPECT_TRUE(game->World->CloudsMesh->textureShift);
    EXPECT_NE(game->World->SunMesh, nullptr);
    EXPECT_NE(game->World->PlayerMesh, nullptr);
    EXPECT_NE(game->World->CursorMesh, nullptr);
    ASSERT_TRUE(game->World->Landscape);
    EXPECT_TRUE(game->World->Landscape->waterEnabled());
    EXPECT_FLOAT_EQ(game->World->Landscape->waterHeight(), 3.5f);
    EXPECT_TRUE(game->Run.Engine->Fog().enabled);
    EXPECT_FLOAT_EQ(game->Run.Engine->Fog().g, 0.75f);
    for (const char* m : {"soldiermat", "treemat", "objmat", "landmat_bs"})
        EXPECT_NE(game->Run.Globals->GetMat(m), 0) << m;
    EXPECT_TRUE(game->World->Bullets && game->World->Particles && game->World->Goodies && game->World->Enemies);

    // Progress lines.
    for (const char* line :
         {"-------------- Laduje level :0 --------------", "ladowanie muzyki :music_level0",
          "r door : 0", "g door : 0", "y door : 0", "znaleziono wind:0", "fog0.5 0.75 1",
          "---------- Koniec ładowania :0 --------------"})
        EXPECT_TRUE(LogHas(*game, line)) << line;

    // A play frame runs on the loaded level.
    game->Run.GameState = State::Playing;
    bool done = false;
    game->AppIdle(done);
    EXPECT_EQ(game->Run.GameState, State::Playing);

    // UnLoadLevel frees the world. The level textures stay until UnLoadLevelTex, after which the
    // names below look up as 0.
    game->UnLoadLevel();
    game->UnLoadLevelTex(0);
    EXPECT_EQ(Tex(*game, "ObjTex1"), 0);
    EXPECT_EQ(Tex(*game, "WaterTex"), 0);
    EXPECT_EQ(Tex(*game, "Skybox"), 0);
}

// A god mode still running when a level is left goes on in the next one: the
// level load leaves it and the hero's timers alone, and it ends when its
// timer runs out in the new level's play frames.
TEST(LevelLoad, GodModeGoesOnInTheNextLevel) {
    TinyLevel folder;
    folder.Write();
    auto game = folder.MakeGame();
    game->LoadLevelTex(0);
    ASSERT_TRUE(game->LoadLevel(0));
    // A three-second god mode. The restart below must keep it, its blink flag and the full 3
    // seconds on its timer, since no frame runs in between.
    game->GodModeOn(3);
    game->Run.Play.GodModeBlink = true;
    ASSERT_TRUE(game->LoadLevel(0));   // a restart
    EXPECT_TRUE(game->Run.GodMode);
    EXPECT_TRUE(game->Run.Play.GodModeBlink);
    EXPECT_FLOAT_EQ(GetTimer(game->Run.Status, 0, "godmode_counter").Remaining, 3.0f);

    game->Run.GameState = State::Playing;
    int frames = 0;
    // At 16 ms per frame, 3 seconds take about 188 frames (3000 / 16 = 187.5). The 400-frame cap
    // stops the loop if god mode never ends, and the check allows 40 ms either way.
    while (game->Run.GodMode && frames < 400) {
        game->Run.FrameTime = 16;
        game->PlayFrame();
        ++frames;
    }
    EXPECT_FALSE(game->Run.GodMode);
    EXPECT_NEAR(frames * 16, 3000, 40);
    // Once god mode ends, the player mesh is back to plain white, so the blink leaves no tint.
    EXPECT_EQ(game->World->PlayerMesh->colour, tv::Globals::RGBA(1, 1, 1, 1));
    game->UnLoadLevel();
    game->UnLoadLevelTex(0);
}

TEST(LevelLoad, StartHeightOtherThanZeroIsKept) {
    TinyLevel folder;
    // This info has no water_enabled or move_sky key, and start_y is 5 instead of 0.
    folder.info = "[main]\nstart_x=4\nstart_y=5\ntree_tex_no=2\n";
    folder.Write();
    auto game = folder.MakeGame();
    game->LoadLevelTex(0);
    EXPECT_NE(Tex(*game, "ObjTex151"), 0);   // drzewo_2
    EXPECT_NE(Tex(*game, "ObjTex152"), 0);   // drzewo_3
    EXPECT_EQ(Tex(*game, "ObjTex153"), 0);   // drzewo_4 is not there
    EXPECT_EQ(Tex(*game, "WaterTex"), 0);
    ASSERT_TRUE(game->LoadLevel(0));
    // A non-zero start_y is used as given, not placed on the terrain. The camera is 3 above it: 5
    // + 3 = 8.
    EXPECT_EQ(game->World->Hero.PlayerY, 5);
    EXPECT_EQ(game->World->CameraY, 8);
    EXPECT_FALSE(game->World->Landscape->waterEnabled());   // no water_enabled
    EXPECT_FALSE(game->World->SkyMesh->textureShift);
    EXPECT_FALSE(game->World->CloudsMesh->textureShift);
    game->UnLoadLevel();
    game->UnLoadLevelTex(0);
}

// Restarting a level again and again leaves nothing behind.
TEST(LevelLoad, HundredCyclesLeaveNothingBehind) {
    TinyLevel folder;
    folder.Write();
    // Short real sounds as the level's music and ambient loop, when the built
    // game folder has them.
    const char* dist = std::getenv("GRUMLET_DIST");
    const fs::path effect = dist ? fs::path(dist) / "sfx" / "door_open.ogg" : fs::path();
    const bool withSounds = dist && fs::exists(effect);
    if (withSounds) {
        fs::create_directories(fs::path(folder.root()) / "sfx");
        for (const char* name : {"music_level0.ogg", "ambient1.ogg"})
            fs::copy_file(effect, fs::path(folder.root()) / "sfx" / name,
                          fs::copy_options::overwrite_existing);
    }
    auto game = folder.MakeGame();
    const Baseline before = Snapshot(*game);
    ASSERT_TRUE(game->Run.SoundManager);
    const size_t soundsBefore = game->Run.SoundManager->SoundTable().size();
    game->LoadLevelTex(0);
    const int texturesOfLevel = game->Run.Engine->renderer().LiveTextureCount() - before.textures;
    // Sixteen textures come from LoadLevelTex for this folder, counted above the baseline.
    EXPECT_EQ(texturesOfLevel, 2 + 1 + 2 + 9 + 2);
    for (int cycle = 0; cycle < 100; ++cycle) {
        ASSERT_TRUE(game->LoadLevel(0));
        // The sounds are looked for only on the first cycle, and only when a sound device is open.
        if (cycle == 0 && withSounds && game->Run.SoundManager->Device()) {
            EXPECT_NE(game->Run.SoundManager->FindSound("music_level0"), nullptr);
            EXPECT_NE(game->Run.SoundManager->FindSound("ambient1"), nullptr);
        }
        game->RysujObiekty();
        game->UnLoadLevel();
        ExpectNothingOfALevel(*game, before);
        // The sound table must shrink back every cycle, so the level's music and ambient sounds go
        // with the level.
        EXPECT_EQ(game->Run.SoundManager->SoundTable().size(), soundsBefore);
        EXPECT_EQ(game->Run.SoundManager->FindSound("music_level0"), nullptr);
        // Stops at the first failing cycle instead of repeating the same failures a hundred times.
        if (HasFailure()) break;
    }
    game->UnLoadLevelTex(0);
    EXPECT_EQ(game->Run.Engine->renderer().LiveTextureCount(), before.textures);
    EXPECT_EQ(game->Run.Pictures.ObjectTextureList.size(), 3u);   // kept until the next level
}

// Damaged level folders: the load stops, says which file, and leaves nothing.
TEST(LevelLoad, DamagedFilesStopTheLoadCleanly) {
    // merged.obj holds 20001 records of 124 bytes, which is 2480124 bytes, so 2480123 is one byte
    // short. A collision.obj of 36 bytes holds record 0 alone.
    const struct {
        const char* what;
        const char* file;
        int cut;   // -1: remove the file, else keep this many bytes
    } cases[] = {{"no textures", "textures", -1},
                 {"no merged.obj", "merged.obj", -1},
                 {"short merged.obj", "merged.obj", 2480123},
                 {"no collision.obj", "collision.obj", -1},
                 {"short collision.obj", "collision.obj", 36},
                 {"empty collision.obj", "collision.obj", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh folder and game, so one damaged file never carries over into the
        // next case.
        TinyLevel folder;
        folder.Write();
        const fs::path file = folder.level() / c.file;
        if (c.cut < 0)
            fs::remove(file);
        else
            fs::resize_file(file, static_cast<uintmax_t>(c.cut));
        auto game = folder.MakeGame();
        const Baseline before = Snapshot(*game);
        game->LoadLevelTex(0);
        EXPECT_FALSE(game->LoadLevel(0));
        ExpectNothingOfALevel(*game, before);
        // The log must name the damaged file by its path under the game folder.
        EXPECT_TRUE(LogHas(*game, std::string("lvl/level0/") + c.file));
        game->UnLoadLevelTex(0);
        EXPECT_EQ(game->Run.Engine->renderer().LiveTextureCount(), before.textures);
    }
}

// Through the main loop: the player gets a message and the main menu.
TEST(LevelLoad, DamagedLevelReturnsToTheMenu) {
    TinyLevel folder;
    folder.Write();
    fs::remove(folder.level() / "merged.obj");
    auto game = folder.MakeGame();
    game->Progress.ChosenLevel = 0;
    // AppIdle in StartChosenLevel starts ChosenLevel. With merged.obj gone, the game falls back to
    // the main menu.
    game->Run.GameState = State::StartChosenLevel;
    bool done = false;
    game->AppIdle(done);
    EXPECT_EQ(game->Run.GameState, State::MainMenu);
    EXPECT_FALSE(game->LevelLoaded());
    EXPECT_TRUE(LogHas(*game, "level file missing: lvl/level0/merged.obj"));
}

TEST(LevelLoad, CountsOutsideTheArraysAreClamped) {
    // A count of -3 in both files clamps both counts to 0. 25000 in merged.obj and 5000 in
    // collision.obj lie above the limits of 20000 and 1000 and are cut to them.
    for (int16_t raw : {int16_t(-3), int16_t(25000)}) {
        TinyLevel folder;
        folder.Write();
        TinyLevel::WriteMerged(folder.level() / "merged.obj", folder.objects, raw);
        TinyLevel::WriteCollision(folder.level() / "collision.obj", folder.boxes,
                                    raw < 0 ? raw : int16_t(5000));
        auto game = folder.MakeGame();
        game->LoadLevelTex(0);
        ASSERT_TRUE(game->LoadLevel(0));
        EXPECT_EQ(game->World->ObjectCount, raw < 0 ? 0 : kMaxLevelObjects);
        EXPECT_EQ(game->World->BoxCount, raw < 0 ? 0 : kMaxCollisionBoxes);
        game->RysujObiekty();   // zeroed records have slot 0: nothing to draw, no crash
        game->UnLoadLevel();
    }
}

// A texture entry that climbs out of the game folder is a missing picture.
TEST(LevelLoad, TextureEntryLeavingTheGameFolderIsNotLoaded) {
    TinyLevel folder;
    // Slot 1 climbs out with ../ steps, while slot 3 is an ordinary picture that must still load.
    folder.textures = "../../../../etc/passwd\n+\nkrzak.dds\n";
    folder.Write();
    auto game = folder.MakeGame();
    game->LoadLevelTex(0);
    EXPECT_EQ(Tex(*game, "ObjTex1"), 0);
    EXPECT_NE(Tex(*game, "ObjTex3"), 0);
    EXPECT_TRUE(LogHas(*game, "outside the game folder"));
    // The level still loads with slot 1 missing.
    ASSERT_TRUE(game->LoadLevel(0));
    game->UnLoadLevel();
    game->UnLoadLevelTex(0);
}

TEST(AutoDetail, LowersDetailOnceAfterMeasuring) {
    const struct {
        double fps;
        int detailBefore, detailAfter;
    } cases[] = {{30, 4, 4}, {25.5, 4, 4}, {22, 4, 3}, {18, 4, 2}, {12, 4, 1},
                 {12, 1, 1}, {18, 3, 2}, {22, 2, 2}};
    // The folder is never written, since AutoDetail needs only a game. The game's fixed frame time
    // of 1000 / fps ms produces the rate that gets measured.
    TinyLevel folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fps);
        auto game = folder.MakeGame(1000.0 / c.fps);
        game->Run.DetailLevel = c.detailBefore;
        // 239 calls measure without deciding, and the detail level stays where it was.
        for (int frame = 1; frame < 240; ++frame) game->AutoDetail();
        EXPECT_FALSE(game->Run.Play.FrameRate.Done);
        EXPECT_EQ(game->Run.DetailLevel, c.detailBefore);
        game->AutoDetail();   // the 240th play frame decides
        EXPECT_TRUE(game->Run.Play.FrameRate.Done);
        EXPECT_NEAR(game->Run.Play.FrameRate.MeasuredFps, c.fps, 0.01);
        // Rates of 25.5 and above keep 4, 22 gives 3, 18 gives 2 and 12 gives 1. A detail level
        // already at or below the one for the measured rate is never raised.
        EXPECT_EQ(game->Run.DetailLevel, c.detailAfter);
        game->Run.DetailLevel = 4;
        game->AutoDetail();   // never measured again
        EXPECT_EQ(game->Run.DetailLevel, 4);
    }
}
