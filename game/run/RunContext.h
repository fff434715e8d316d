// Everything of one run of the game that is not a level: the engine objects,
// the sound manager, settings and display, the random generator, the game
// state, the named timers and animation tables, fonts, the pictures of the
// level being played and the front end's screen state. One instance lives
// from start-up to exit; a level world is built on it and never outlives it.
//
// Who changes what: the shell creates and destroys the engine objects and
// runs the state machine; every frame function may write GameState; level
// loading writes the level pictures and LoadedLevel; the play frame advances
// the timers, the wind and the clouds. Nothing here refers to a level.
#pragma once

#include "base/LevelTypes.h"
#include "base/Random.h"
#include "base/Settings.h"
#include "base/platform/UserFolders.h"
#include "engine/Engine.h"
#include "run/Animation.h"
#include "run/FontSystem.h"
#include "run/MenuState.h"
#include "run/PopupFades.h"
#include "run/Status.h"
#include "sound/SoundManager.h"

#include <cstdint>
#include <memory>
#include <optional>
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

// How a run is set up: the real game uses the defaults; tests and the
// simulation tool pick the backend, the clock and the seed.
struct GameOptions {
    tv::BackendKind backend = tv::BackendKind::Gl;
    std::string gameDir;              // empty: found from the executable's folder
    // Where the player's files go; none: decided from the game folder, its
    // write permission and the environment.
    std::optional<tamblewick::GameFolders> folders;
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

// Options of a game run by a program instead of a player (the simulation
// tool, benchmarks, tests): fixed clock and seed, input written by the
// caller, messages to stderr only, a window of width x height when given.
GameOptions ScriptedGameOptions(const std::string& gameDir, tv::BackendKind backend,
                                int width = 0, int height = 0, double frameMs = 16.0);

// Keyboard, game controller and mouse as the last play frame read them: the
// keys are the player's play keys (config.ini [keys]) or the controller's
// matching buttons.
struct TControls {
    bool KeyUp = false, KeyDown = false, KeyLeft = false, KeyRight = false;
    bool KeyShoot = false, KeyPause = false;
    int32_t MouseMoveX = 0, MouseMoveY = 0;
    int16_t MouseButton1 = 0, MouseButton2 = 0, MouseButton3 = 0;
    int32_t MouseWheel = 0;
};

// What LoadLevelTex registered for a level. The pictures stay while the level
// is restarted, so these values outlive its worlds: a new world copies them.
struct TLevelPictures {
    std::vector<std::string> ObjectTextureList;   // line k names slot k + 1; "+" = empty
    TSlotRatio SlotRatios[kObjectSlotCount + 1];  // billboard proportions per listed slot
    // Only the picture settings of info.rdi are filled: HasWater, TreeTexNo,
    // GrassTexNo, OtherTexNo; every other field keeps its default.
    TLevelInfo TextureInfo;
};

struct RunContext {
    explicit RunContext(const GameOptions& options = {});
    ~RunContext();
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    // Appends a line to the engine log (nothing before the engine exists).
    void Log(const std::string& line);
    void ShowError(const std::string& text, const std::string& caption = "Error");
    // Re-seeds the generator: from the clock, or deterministically from the
    // fixed seed and the engine clock when the run must be reproducible.
    void Randomize();
    // Returns memory freed by loading to the system.
    void ReleaseLoadingMemory();

    GameOptions Options;

    // Engine objects for the whole run (created by CreateEngineObjects).
    std::unique_ptr<tv::Engine> Engine;
    std::unique_ptr<tv::Input> InputDevice;   // the engine's keyboard and mouse object
    std::unique_ptr<tv::Globals> Globals;
    std::unique_ptr<tv::Scene> Scene;
    std::unique_ptr<tv::TextureFactory> TextureFactory;
    std::unique_ptr<tv::Screen2D> Screen2D;
    std::unique_ptr<tv::Text2D> Text2D;
    std::unique_ptr<tv::MaterialFactory> MaterialFactory;
    std::unique_ptr<TVelmoraSoundSystem> SoundManager;

    // Shell.
    std::string GameDir;        // the shipped data, ends in '/'
    // Where settings, profile and log are read and written (the game folder
    // itself, or the player's base folders); decided once at start-up.
    tamblewick::GameFolders Folders;
    TSettings Settings;
    TLevelInfoEntry LevelInfoTable[101];   // world-map marks of lvl/global.rdi
    int32_t GameState = State::MainMenu;
    float FrameTime = 0;        // smoothed milliseconds per frame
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

    // Automatic detail: measured once per run, over the first play frames.
    bool FpsDone = false;
    int32_t FpsFrames = -120;
    float FpsSum = 0;
    float MeasuredFps = 0;

    // The level whose pictures are registered, and those pictures.
    int32_t LoadedLevel = 0;
    TLevelPictures Pictures;

    // The sky: the clouds drift with the wind, which the object pass turns
    // now and then; neither starts again with a level.
    float CloudOffset = 0;
    float WindTimer = 0;
    int32_t WindDirection = 0;

    TControls Controls;

    // The named timers and the hero's god mode go on across level loads.
    TStatusUnit Status;
    bool GodMode = false, GodModeBlink = false;
    TAnimationUnit Animation;

    // The tutorial banners fade on across level loads.
    TPopupFades PopupFades;

    TFontSystem Fonts;
    TMenuUnit Menu;   // front-end screen state

private:
    uint32_t fixedReseeds_ = 0;   // seedings so far with a fixed seed
};

// Creates the engine objects of the run (no window yet).
void CreateEngineObjects(RunContext& run);

}  // namespace grumlet
