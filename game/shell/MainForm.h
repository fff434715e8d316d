// The game object: the main form with every piece of game state, the engine
// objects it owns and the per-frame steps as its methods. Nothing lives in
// namespace-scope variables, so a test can build a fresh game and two games
// can live in one process.
#pragma once

#include "actors/AI.h"
#include "actors/Bullets.h"
#include "actors/Goodies.h"
#include "actors/PopUp.h"
#include "engine/Engine.h"
#include "frontend/Menu.h"
#include "frontend/Profiles.h"
#include "frontend/SplashScreen.h"
#include "levels/LevelTypes.h"
#include "presentation/FontSystem.h"
#include "presentation/ParticleSystem.h"
#include "shell/Random.h"
#include "shell/Settings.h"
#include "sound/SoundManager.h"
#include "world/Animation.h"
#include "world/Status.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace grumlet {

// Values of GameState.
namespace State {
constexpr int IntroLogos = -1, MainMenu = 0, StartLevel = 1, Playing = 2, IntroDone = 3,
              QuitLevel = 4, Paused = 5, LevelCompleted = 6, Credits = 7, WorldMap = 11,
              StartChosenLevel = 13, RestartChosenLevel = 14, LifeLost = 15, GameOver = 16,
              EndSequence = 17, IntroSequence = 18, Quit = 66;
}

// How the game object is set up: the real game uses the defaults; tests and
// the simulation tool pick the backend, the clock and the seed.
struct GameOptions {
    tv::BackendKind backend = tv::BackendKind::Gl;
    std::string gameDir;              // empty: folder of the executable
    bool fixedClock = false;
    double fixedFrameMs = 16.0;
    bool fixedSeed = false;
    uint32_t seed = 1;
    bool interactiveDialogs = true;   // false: message boxes go to stderr only
    bool scriptedInput = false;       // input snapshot written by the caller
    // Overrides of the configured display (simulation tool); 0 = as configured.
    int forceWidth = 0, forceHeight = 0;
    bool forceWindowed = false;
};

class TMainForm {
public:
    explicit TMainForm(const GameOptions& options = {});
    ~TMainForm();
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // ---- Game shell: start-up, settings, display, main loop -------------
    // Whole start-up; false when the display could not be opened.
    bool FormCreate();
    void FormDestroy();
    void WczytajUstawienia();
    void EngineCreate();
    bool EngineInit();
    // One pass of the main loop; done is always set to false.
    void AppIdle(bool& done);
    // True once state 66 or a closed window has ended the game.
    bool Terminated() const { return terminated_; }
    void PlayFrame();
    void LoadBaseTex();

    // ---- Levels ----------------------------------------------------------
    void LoadLevelTex(int level);
    void UnLoadLevelTex(int level);
    void GetTexInfo(const std::string& entry, float& x, float& y);
    // False when the level files could not be read (the level is not loaded).
    bool LoadLevel(int level);
    void UnLoadLevel();
    void AutoDetail();
    bool LevelLoaded() const { return LevelIsLoaded; }

    // ---- Player and world ------------------------------------------------
    void Input();
    void UpdateDebugCursor();
    void Obsluga_Kamery();
    void Obsluga_Playera();
    void Player_SetPosition();
    void Obsluga_Kolizji();
    void PoruszajPlatformami();
    void GodModeOn(int seconds);
    void GodModeOff();
    void Flash(float duration, float strength);

    // ---- Presentation ----------------------------------------------------
    void RysujObiekty();
    void Rysuj2d();

    // ---- Log, dialogs, randomness -----------------------------------------
    void Log(const std::string& line);
    // Re-seeds the generator: from the clock, or deterministically from the
    // fixed seed and the engine clock when the run must be reproducible.
    void Randomize();
    // Returns memory freed by loading to the system.
    void ReleaseLoadingMemory();
    void ShowError(const std::string& text, const std::string& caption = "Error");

    // =====================================================================
    // State. Names follow the game's own naming of its globals.
    // =====================================================================
    GameOptions Options;

    // Engine objects for the whole run (created by EngineCreate).
    std::unique_ptr<tv::Engine> Engine;
    std::unique_ptr<tv::Input> InputDevice;   // the engine's keyboard and mouse object
    std::unique_ptr<tv::Globals> Globals;
    std::unique_ptr<tv::Scene> Scene;
    std::unique_ptr<tv::TextureFactory> TextureFactory;
    std::unique_ptr<tv::Screen2D> Screen2D;
    std::unique_ptr<tv::Text2D> Text2D;
    std::unique_ptr<tv::MaterialFactory> MaterialFactory;
    std::vector<std::string> ObjectTextureList;
    std::unique_ptr<Tsplashscreen> Splash;
    std::unique_ptr<TVelmoraSoundSystem> SoundManager;

    // Engine objects of a loaded level.
    std::unique_ptr<tv::Camera> Camera;
    std::unique_ptr<tv::Atmosphere> Atmosphere;
    std::unique_ptr<tv::Landscape> Landscape;

    // Shell.
    std::string GameDir;        // ends in '/'
    TSettings Settings;
    TLevelInfoEntry LevelInfoTable[101];
    int32_t ChosenLevel = 0;
    int32_t GameState = 0;
    float FrameTime = 0;
    bool ReplayMode = false;
    bool MissionComplete = false;
    float CloudOffset = 0;
    TRandom Rng;

    // Display.
    int32_t ScreenWidth = 0, ScreenHeight = 0;
    int32_t WindowCentreX = 0, WindowCentreY = 0;
    float Scale2DX = 1, Scale2DY = 1;
    bool WideScreen = false;
    float CameraFov = 25;
    float CameraZBase = -10;
    int32_t DetailLevel = 0;
    int32_t TextureMemoryMB = 0;

    // Level data.
    TLevelInfo LevelInfo;
    int32_t LoadedLevel = 0;
    std::vector<TLevelObject> LevelObjects;     // 0..20000
    int32_t ObjectCount = 0;
    std::vector<TCollisionBox> CollisionBoxes;  // 0..1000
    int32_t BoxCount = 0;
    TLift Lifts[kMaxLifts + 1];                 // 1..LiftCount
    int32_t LiftCount = 0;
    TDoorLink RedDoors[kMaxDoorsPerColour], GreenDoors[kMaxDoorsPerColour],
        YellowDoors[kMaxDoorsPerColour];
    uint8_t RedDoorCount = 0, GreenDoorCount = 0, YellowDoorCount = 0;
    TObjectSlot ObjectSlots[kObjectSlotCount + 1];   // 1..255
    tv::Mesh* CursorMesh = nullptr;
    tv::Mesh* PlayerMesh = nullptr;
    tv::Mesh* SkyMesh = nullptr;
    tv::Mesh* CloudsMesh = nullptr;
    tv::Mesh* SunMesh = nullptr;

    // Automatic detail.
    bool FpsDone = false;
    int32_t FpsFrames = -120;
    float FpsSum = 0;
    float MeasuredFps = 0;

    // Input.
    bool KeyUp = false, KeyDown = false, KeyLeft = false, KeyRight = false;
    int32_t MouseMoveX = 0, MouseMoveY = 0;
    int16_t MouseButton1 = 0, MouseButton2 = 0, MouseButton3 = 0;
    int32_t MouseWheel = 0;
    float CursorOffsetX = 0, CursorOffsetY = 0, CursorX = 0, CursorY = 0;

    // Hero.
    float PlayerX = 0, PlayerY = 0, PlayerZ = 24.8f;
    float PlayerOldX = 0, PlayerOldY = 0;
    float PlayerSpeedX = 0, PlayerSpeedY = 0;
    float PlayerFloorY = 0, PlayerTerrainY = 0, PlayerSupportY = 0;
    int32_t PlayerSurface = 0;
    float PlayerJumpTopY = 100;
    float PlayerAltitude = 0;
    int32_t PlayerFacing = 0, PlayerPrevFacing = 0;
    float PlayerFootOffset = 1.715f, PlayerHeadOffset = 1.35f, BodyOffset = -0.8f;
    int32_t PlayerHealth = 5, PlayerLives = 5, PlayerAmmo = 0;
    bool JumpRequest = false, ShootRequest = false, HurtRequest = false;
    bool PlayerKnockback = false;
    bool GodMode = false, GodModeBlink = false;
    bool PlayerDying = false;
    bool FootstepArmed = false;
    bool HasRedKey = false, HasGreenKey = false, HasYellowKey = false;
    float FlashTime = 0, FlashStrength = 0, FlashDuration = 0;
    bool CollisionSideHit = false;
    bool PlayerOnLift = false;
    bool LiftSoundRequested = false;   // the lift sound was faded in and has not played yet

    // Camera.
    float CameraX = 0, CameraY = 0, CameraZ = 0;
    float CameraTargetX = 0, CameraTargetY = 0;
    float CameraLagX = 0, CameraLagY = 0;

    // Object pass and HUD.
    int32_t ObjectsDrawn = 0;
    float WindTimer = 0;
    int32_t WindDirection = 0;
    float LevelIntroTime = 0;

    // Actors (per level).
    std::unique_ptr<TBullets> Bullets;
    std::unique_ptr<TParticleSystem> Particles;
    std::unique_ptr<Tgoodies> Goodies;
    std::unique_ptr<Tai> Enemies;
    int32_t GiftsLeft = 0;

    // Units with state of their own.
    TStatusUnit Status;
    TAnimationUnit Animation;
    TFontSystem Fonts;
    TMenuUnit Menu;
    TPopUpUnit PopUp;
    TProfileData ProfileData;

    bool LevelIsLoaded = false;   // between a successful LoadLevel and UnLoadLevel

private:
    void RunStateAction();
    void StartNewGameLives();
    bool terminated_ = false;
    bool formCreated_ = false;
};

}  // namespace grumlet
