/*
 * TMainForm::LoadLevel builds one level in numbered steps. It unloads any level already loaded,
 * resets the hero values, reads info.rdi, creates the camera and atmosphere, places the hero,
 * loads the sounds, reads the two binary record images, builds the terrain and actors, derives
 * lifts, doors and vegetation, and fades in the sounds. The order matters: the hero start needs
 * the settings, the ground placement needs the terrain, and the derived lists need the object and
 * box counts. LoadingScreenFrame is called between the long steps. A missing or short file in step
 * 11 releases what was built and returns false, leaving LevelIsLoaded false.
 */
#include "engine/FilePath.h"
#include "levels/LevelFiles.h"
#include "levels/LevelScene.h"
#include "shell/IniFile.h"
#include "shell/MainForm.h"

namespace grumlet {

namespace {

// The separator line of 60 dashes that frames the load in the log.
const std::string kDashes(60, '-');

void LogMemory(TMainForm& game) {
    game.Log(" mem available : " + std::to_string(game.TextureFactory->GetAvailableMemory()));
    game.Log(" mem used : " + std::to_string(game.TextureFactory->GetUsedMemory()));
}

// Per-level values of the hero, the input and the HUD go back to zero.
void ResetHeroState(TMainForm& g) {
    g.KeyUp = false;
    g.PopUp.MissionTimer = 0;
    g.LevelIntroTime = 0;
    g.CursorOffsetX = g.CursorOffsetY = g.CursorX = g.CursorY = 0;
    g.PlayerOldX = g.PlayerOldY = 0;
    g.PlayerSpeedX = 0;
    g.PlayerAltitude = 0;
    g.PlayerSupportY = 0;
    g.PlayerSpeedY = 0;
    g.PlayerFloorY = 0;
    g.PlayerJumpTopY = 0;
    g.PlayerTerrainY = 0;
    g.PlayerFacing = g.PlayerPrevFacing = 0;
    g.JumpRequest = g.ShootRequest = g.HurtRequest = false;
    g.PlayerSurface = 0;
    g.FootstepArmed = false;
    g.PlayerKnockback = false;
    g.GodMode = g.GodModeBlink = false;
    g.PlayerDying = false;
    g.FlashTime = g.FlashStrength = g.FlashDuration = 0;
    g.CollisionSideHit = false;
    g.PlayerOnLift = false;
    g.MissionComplete = false;
}

// Reads one of the level's binary record images; false (with a log line
// naming the file) when it is missing or shorter than its fixed size.
bool ReadRecordImage(TMainForm& game, const std::string& relative, void* dst, size_t size) {
    // Each outcome of ReadBlock is mapped to a log line and a result.
    switch (ReadBlock(game.GameDir, relative, dst, size)) {
        case BlockRead::Ok:
            return true;
        case BlockRead::Missing:
            game.Log("level file missing: " + relative);
            return false;
        case BlockRead::Short:
            game.Log("level file damaged: " + relative + " is shorter than " +
                     std::to_string(size) + " bytes");
            return false;
    }
    // This is reached only for a value outside the three enumerators.
    return false;
}

}  // namespace

bool TMainForm::LoadLevel(int level) {
    const std::string n = std::to_string(level);
    const std::string folder = LevelFolder(level);
    if (LevelIsLoaded) UnLoadLevel();   // never two levels' objects at once

    // 1. Progress log.
    Log("-------------- Laduje level :" + n + " --------------");
    LogMemory(*this);
    Log(kDashes);

    // 2. Per-level values.
    ResetHeroState(*this);

    // 3. Settings.
    {
        const auto info = tv::FindGameFile(GameDir, folder + "info.rdi");
        // When info.rdi is absent, a default-constructed IniFile is passed, so every setting takes
        // its default. Rejected values go to the log through the lambda.
        ReadLevelSettings(info ? IniFile(*info) : IniFile(), LevelInfo,
                          [this](const std::string& l) { Log(l); });
    }

    // 4. Camera and atmosphere of the level.
    Camera = std::make_unique<tv::Camera>(*Engine);
    Atmosphere = std::make_unique<tv::Atmosphere>(*Engine);

    // 5. Hero start.
    ShootRequest = false;
    SetAnimation(Animation, 0, "walk");
    GiftsLeft = 0;
    HasRedKey = HasGreenKey = HasYellowKey = false;
    // The start position comes from the settings read in step 3, so that step must run first.
    PlayerX = LevelInfo.StartX;
    PlayerY = LevelInfo.StartY;
    PlayerJumpTopY = 100;
    PlayerZ = 24.8f;
    PlayerSpeedY = -1;
    PlayerHealth = 5;
    // Lives carry over from the profile, whereas health restarts at 5.
    PlayerLives = ProfileData.SavedLives;
    PlayerAmmo = LevelInfo.StartAmmo;
    CursorOffsetX = 5;

    // 6. Camera start: looking along +z, tilted slightly down.
    CameraX = PlayerX + 7;
    CameraY = PlayerY + 3;
    CameraZ = 0;
    CameraTargetX = CameraX;
    CameraTargetY = CameraY;
    Camera->SetCamera(CameraX, 2, 0, CameraX, 0, 100);

    // 7. Bullets and particles.
    Log("1");
    Bullets = std::make_unique<TBullets>(*this);
    Log("2");
    Particles = std::make_unique<TParticleSystem>(*this);
    Log("3");

    // 8. Music and ambient loop.
    Log("ladowanie muzyki :" + LevelInfo.Music);
    if (SoundManager) {
        SoundManager->LoadSound(LevelInfo.Music, true, 1.0f, 1.0f, true);
        if (!LevelInfo.Ambient.empty())
            SoundManager->LoadSound(LevelInfo.Ambient, true, 1.0f, 1.0f, false);
    }

    // 9.
    LoadedLevel = level;
    LoadingScreenFrame(*this);

    // 10.
    CreateLevelMaterials(*this);

    // 11. The record images. A level without them cannot be played: free what
    // was built so far and report it.
    auto fail = [this, &n]() {
        ObjectCount = 0;
        BoxCount = 0;
        ReleaseLevel(*this);
        LevelIsLoaded = false;
        Log("---------- Level :" + n + " not loaded --------------");
        return false;
    };
    // The textures list is only checked here: it must exist as a regular file.
    const auto textureList = tv::FindGameFile(GameDir, folder + "textures");
    if (!textureList || !tv::IsRegularFile(*textureList)) {
        Log("level file missing: " + folder + "textures");
        return fail();
    }
    // Each image fills its whole fixed array. A file shorter than the array fails through
    // ReadRecordImage.
    if (!ReadRecordImage(*this, folder + "merged.obj", LevelObjects.data(),
                         LevelObjects.size() * sizeof(TLevelObject)))
        return fail();
    LoadingScreenFrame(*this);
    if (!ReadRecordImage(*this, folder + "collision.obj", CollisionBoxes.data(),
                         CollisionBoxes.size() * sizeof(TCollisionBox)))
        return fail();
    // The record count is taken from the Count field of element 1 of each image and clamped. For
    // example, -3 gives 0. A log line follows when the clamp changed the value.
    ObjectCount = ClampedCount(LevelObjects[1].Count, kMaxLevelObjects);
    BoxCount = ClampedCount(CollisionBoxes[1].Count, kMaxCollisionBoxes);
    if (ObjectCount != LevelObjects[1].Count)
        Log("merged.obj: object count " + std::to_string(LevelObjects[1].Count) + " limited to " +
            std::to_string(ObjectCount));
    if (BoxCount != CollisionBoxes[1].Count)
        Log("collision.obj: box count " + std::to_string(CollisionBoxes[1].Count) +
            " limited to " + std::to_string(BoxCount));

    // 12-13.
    CreateSlotBillboards(*this);
    CreateTerrain(*this, level);

    // 14. Start height 0 means standing on the ground.
    if (PlayerY == 0) {
        PlayerY = Landscape->GetHeight(PlayerX, PlayerZ) + 1.715f;
        CameraY = PlayerY + 3;
        CameraTargetY = CameraY;
    }

    // 15.
    PlayerFootOffset = 1.715f;
    PlayerHeadOffset = 1.35f;
    BodyOffset = -0.8f;

    // 16.
    CreateHeroAndSky(*this);

    // 17. Actors of the level.
    LoadingScreenFrame(*this);
    Goodies = std::make_unique<Tgoodies>(*this);
    Goodies->LoadGoodies(level);
    // A level without gifts never ends by collecting them.
    if (GiftsLeft == 0) GiftsLeft = 256;
    Enemies = std::make_unique<Tai>(*this);
    Enemies->LoadEnemies(level);
    LoadPopups(*this, level);

    // 18-21. Lists derived from the objects.
    BuildLifts(*this);
    BuildDoors(*this);
    Log("r door : " + std::to_string(RedDoorCount));
    Log("g door : " + std::to_string(GreenDoorCount));
    Log("y door : " + std::to_string(YellowDoorCount));
    InitVegetation(*this);

    // 22.
    Log("znaleziono wind:" + std::to_string(LiftCount));
    Log(kDashes);
    LogMemory(*this);
    Log("---------- Koniec ładowania :" + n + " --------------");

    // 23.
    FrameTime = 0;
    if (SoundManager) {
        // The sounds loaded in step 8 are faded in here: the music to 0.5 and the ambient loop to
        // 1.0.
        SoundManager->FadeInSound(LevelInfo.Music, 0.5f);
        if (!LevelInfo.Ambient.empty()) SoundManager->FadeInSound(LevelInfo.Ambient, 1.0f);
    }
    // This is set only on success, so after a failed load the next LoadLevel does not call
    // UnLoadLevel.
    LevelIsLoaded = true;
    return true;
}

}  // namespace grumlet
