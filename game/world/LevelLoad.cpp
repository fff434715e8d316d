#include "world/LevelLoad.h"

#include "engine/FilePath.h"
#include "frontend/Menu.h"
#include "progress/Profiles.h"
#include "levels/LevelFiles.h"
#include "world/LevelScene.h"
#include "base/IniFile.h"
#include "run/RunContext.h"
#include "world/LevelWorld.h"

namespace grumlet {

namespace {

// A frame at 60 per second, where a level starts when no frame has been
// timed yet.
constexpr float kNominalFrameMs = 16;

const std::string kDashes(60, '-');

void LogMemory(RunContext& run) {
    run.Log(" mem available : " + std::to_string(run.TextureFactory->GetAvailableMemory()));
    run.Log(" mem used : " + std::to_string(run.TextureFactory->GetUsedMemory()));
}

// Reads one of the level's binary record images; false (with a log line
// naming the file) when it is missing or shorter than its fixed size.
bool ReadRecordImage(RunContext& run, const std::string& relative, void* dst, size_t size) {
    switch (ReadBlock(run.GameDir, relative, dst, size)) {
        case BlockRead::Ok:
            return true;
        case BlockRead::Missing:
            run.Log("level file missing: " + relative);
            return false;
        case BlockRead::Short:
            run.Log("level file damaged: " + relative + " is shorter than " +
                    std::to_string(size) + " bytes");
            return false;
    }
    return false;
}

}  // namespace

std::unique_ptr<LevelWorld> LoadLevel(RunContext& run, TProgress& progress, int level) {
    const std::string n = std::to_string(level);
    const std::string folder = LevelFolder(level);
    const auto log = [&run](const std::string& line) { run.Log(line); };

    // 1. Progress log.
    run.Log("-------------- Laduje level :" + n + " --------------");
    LogMemory(run);
    run.Log(kDashes);

    // 2. A new world holds a new hero, camera rig and level values; the
    // picture settings come from the level's pictures. God mode and the
    // hero's named timers are the run's and go on.
    auto world = std::make_unique<LevelWorld>(run);
    LevelWorld& w = *world;
    THero& hero = w.Hero;
    run.Play.Controls.KeyUp = false;
    w.LevelInfo = run.Pictures.TextureInfo;

    // 3. Settings.
    {
        const auto info = tv::FindGameFile(run.GameDir, folder + "info.rdi");
        const IniFile ini = info ? IniFile(*info) : IniFile();
        LogUnreadFile(ini, folder + "info.rdi", log);
        ReadLevelSettings(ini, w.LevelInfo, log);
    }

    // 4. Camera and atmosphere of the level.
    w.Camera = std::make_unique<tv::Camera>(*run.Engine);
    w.Atmosphere = std::make_unique<tv::Atmosphere>(*run.Engine);

    // 5. Hero start.
    SetAnimation(run.Animation, 0, "walk");
    hero.PlayerX = w.LevelInfo.StartX;
    hero.PlayerY = w.LevelInfo.StartY;
    hero.PlayerSpeedY = -1;
    progress.PlayerLives = progress.ProfileData.SavedLives;
    hero.PlayerAmmo = w.LevelInfo.StartAmmo;
    w.CursorOffsetX = 5;

    // 6. Camera start: looking along +z, tilted slightly down.
    w.CameraX = hero.PlayerX + 7;
    w.CameraY = hero.PlayerY + 3;
    w.CameraZ = 0;
    w.CameraTargetX = w.CameraX;
    w.CameraTargetY = w.CameraY;
    w.Camera->SetCamera(w.CameraX, 2, 0, w.CameraX, 0, 100);

    // 7. Bullets and particles.
    run.Log("1");
    w.Bullets = std::make_unique<TBullets>(run);
    run.Log("2");
    w.Particles = std::make_unique<TParticleSystem>(run);
    run.Log("3");

    // 8. Music and ambient loop.
    run.Log("ladowanie muzyki :" + w.LevelInfo.Music);
    if (run.SoundManager) {
        run.SoundManager->LoadSound(w.LevelInfo.Music, true, 1.0f, 1.0f, true);
        if (!w.LevelInfo.Ambient.empty())
            run.SoundManager->LoadSound(w.LevelInfo.Ambient, true, 1.0f, 1.0f, false);
    }

    // 9.
    run.LoadedLevel = level;
    LoadingScreenFrame(run);

    // 10.
    CreateLevelMaterials(run);

    // 11. The record images. A level without them cannot be played: the
    // world goes again, and with it what was built so far.
    auto fail = [&run, &n, &world]() {
        world.reset();
        run.Log("---------- Level :" + n + " not loaded --------------");
        return nullptr;
    };
    const auto textureList = tv::FindGameFile(run.GameDir, folder + "textures");
    if (!textureList || !tv::IsRegularFile(*textureList)) {
        run.Log("level file missing: " + folder + "textures");
        return fail();
    }
    if (!ReadRecordImage(run, folder + "merged.obj", w.LevelObjects.data(),
                         w.LevelObjects.size() * sizeof(TLevelObject)))
        return fail();
    LoadingScreenFrame(run);
    if (!ReadRecordImage(run, folder + "collision.obj", w.CollisionBoxes.data(),
                         w.CollisionBoxes.size() * sizeof(TCollisionBox)))
        return fail();
    w.ObjectCount = ClampedCount(w.LevelObjects[1].Count, kMaxLevelObjects);
    w.BoxCount = ClampedCount(w.CollisionBoxes[1].Count, kMaxCollisionBoxes);
    if (w.ObjectCount != w.LevelObjects[1].Count)
        run.Log("merged.obj: object count " + std::to_string(w.LevelObjects[1].Count) +
                " limited to " + std::to_string(w.ObjectCount));
    if (w.BoxCount != w.CollisionBoxes[1].Count)
        run.Log("collision.obj: box count " + std::to_string(w.CollisionBoxes[1].Count) +
                " limited to " + std::to_string(w.BoxCount));

    // 12-13.
    CreateSlotBillboards(w, run);
    CreateTerrain(w, run, level);

    // 14. Start height 0 means standing on the ground.
    if (hero.PlayerY == 0) {
        hero.PlayerY = w.Landscape->GetHeight(hero.PlayerX, hero.PlayerZ) + 1.715f;
        w.CameraY = hero.PlayerY + 3;
        w.CameraTargetY = w.CameraY;
    }

    // 15. (The hero's offsets are those of THero.)

    // 16.
    CreateHeroAndSky(w, run);

    // 17. Actors of the level.
    LoadingScreenFrame(run);
    w.Goodies = std::make_unique<Tgoodies>(run);
    w.Goodies->LoadGoodies(w, level);
    // A level without gifts never ends by collecting them.
    if (w.GiftsLeft == 0) w.GiftsLeft = 256;
    w.Enemies = std::make_unique<Tai>(run);
    w.Enemies->LoadEnemies(w, level);
    LoadPopups(w.PopUp, w.LevelInfo, run, level);

    // 18-21. Lists derived from the objects.
    BuildLifts(w, log);
    BuildDoors(w, log);
    run.Log("r door : " + std::to_string(w.RedDoorCount));
    run.Log("g door : " + std::to_string(w.GreenDoorCount));
    run.Log("y door : " + std::to_string(w.YellowDoorCount));
    InitVegetation(w, run.Rng);
    w.IndexObjectPlaces();

    // 22.
    run.Log("znaleziono wind:" + std::to_string(w.LiftCount));
    run.Log(kDashes);
    LogMemory(run);
    run.Log("---------- Koniec ładowania :" + n + " --------------");

    // 23.
    // The smoothed frame time goes on from the last real frames (the load's
    // own time is not counted, the main loop restarts the clock after it);
    // started from 0 it would run the first seconds of the level in slow
    // motion.
    if (!(run.FrameTime > 0)) run.FrameTime = kNominalFrameMs;
    if (run.SoundManager) {
        run.SoundManager->FadeInSound(w.LevelInfo.Music, 0.5f);
        if (!w.LevelInfo.Ambient.empty()) run.SoundManager->FadeInSound(w.LevelInfo.Ambient, 1.0f);
    }
    return world;
}

}  // namespace grumlet
