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
#include "base/Recording.h"
#include "base/Settings.h"
#include "base/platform/UserFolders.h"
#include "engine/Engine.h"
#include "run/Animation.h"
#include "run/FontSystem.h"
#include "run/MenuState.h"
#include "run/PlayCarry.h"
#include "run/Status.h"
#include "sound/SoundManager.h"

#include <cstdint>
#include <array>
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
    // Without the fixed clock the game runs on the frame clock, its steps
    // measured on the wall clock (0) or of this length (a recorded script).
    double frameStepMs = 0;
    // Where the run is recorded; empty: with recordLastRun, last-run.rec in
    // the log's folder (the one before kept as last-run.1.rec), else nowhere.
    std::string recordPath;
    bool recordLastRun = false;
    // A recording the run plays instead of the player's input and clock:
    // it starts as the recorded run started, and checks it goes the same way.
    std::shared_ptr<const Recording> replay;
    // The replay is shown at the speed it was played (a player watches).
    bool pacedReplay = false;
    // Frames kept at most the display's refresh rate apart, and the loop
    // asleep while the window is minimised (a player's run only: a run on the
    // fixed clock and a replay are never slowed down by it).
    bool pacedFrames = true;
};

// Options of a game run by a program instead of a player (the simulation
// tool, benchmarks, tests): fixed clock and seed, input written by the
// caller, messages to stderr only, a window of width x height when given.
GameOptions ScriptedGameOptions(const std::string& gameDir, tv::BackendKind backend,
                                int width = 0, int height = 0, double frameMs = 16.0);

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
    // The folder of the log file and of the last run's recording (ends in '/').
    std::string LogFolder() const { return Folders.stateDir; }
    void ShowError(const std::string& text, const std::string& caption = "Error");
    // Re-seeds the generator from the seed of the run, the engine clock and
    // the number of seedings so far, so that a recorded run seeds alike.
    void Randomize();
    // Starts the seedings anew from the seed of the run (a recording begins).
    void RestartSeeding();
    // Seedings so far (a demo puts the count back when it ends).
    uint32_t Seedings() const { return fixedReseeds_; }
    void SetSeedings(uint32_t n) { fixedReseeds_ = n; }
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
    // The seed of the run: the fixed one, or one taken from the clock at start.
    uint32_t Seed = 0;

    // The recording of this run, or the recording it replays (at most one).
    std::unique_ptr<RunRecorder> Recorder;
    std::unique_ptr<RunReplayer> Replayer;
    // A replay keeps profile 0 in memory, as the recorded run found it on
    // disk, and writes nothing: set = no file, a record = the file's bytes.
    bool ProfilesInMemory = false;
    std::optional<std::array<uint8_t, 32>> MemoryProfile;
    // The data set of the game folder, once it has been worked out.
    std::optional<uint64_t> DataSet;

    // Display. The frame is FrameWidth x FrameHeight, the configured
    // resolution. The 2D screens, the HUD and the pop-ups are laid out for
    // 1280 x 1024 and drawn in the largest rectangle of that shape centred in
    // the frame, ScreenWidth x ScreenHeight at (ScreenLeft, ScreenTop), with
    // bands at the sides (or above and below) on frames of another shape;
    // the Scale2D factors map the design onto it, the same both ways.
    int32_t FrameWidth = 0, FrameHeight = 0;
    int32_t ScreenWidth = 0, ScreenHeight = 0;
    int32_t ScreenLeft = 0, ScreenTop = 0;
    float Scale2DX = 1, Scale2DY = 1;
    bool WideScreen = false;
    float CameraFov = 25;
    float CameraZBase = -10;
    int32_t DetailLevel = 0;

    // The render scale of the 3D scene (see Engine::SetRenderScale). With
    // "auto" it starts at 1 and steps down while play stays under 30 frames a
    // second. It only changes the picture: it is kept apart from the counters
    // above, which a replay restores.
    float RenderScale = 1;
    bool RenderScaleAuto = false;
    bool ScaleDone = false;
    int32_t ScaleFrames = -120;
    float ScaleFpsSum = 0;

    // The level whose pictures are registered, and those pictures.
    int32_t LoadedLevel = 0;
    TLevelPictures Pictures;

    // What play carries from one level to the next, by room.
    TPlayCarry Play;

    // The named timers and the hero's god mode go on across level loads.
    TStatusUnit Status;
    bool GodMode = false;
    TAnimationUnit Animation;

    TFontSystem Fonts;
    TMenuUnit Menu;   // front-end screen state

private:
    uint32_t fixedReseeds_ = 0;   // seedings so far with a fixed seed
};

// The drawing detail a gfx_detail setting starts with (0: none of the three).
int32_t DetailLevelFor(int32_t gfxDetail);
// The identity of the game folder's data set, worked out once a run.
uint64_t RunDataSet(RunContext& run);
// Where the 2D screen lies in a frame: the largest rectangle of the
// 1280 x 1024 design's shape, centred.
struct TScreenRect {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};
TScreenRect ScreenRectFor(int32_t frameWidth, int32_t frameHeight);
// A wide frame (16:10, 16:9 and wider) shows more of the level at its
// sides: things are kept alive and drawn further from the camera.
bool IsWideScreen(int32_t frameWidth, int32_t frameHeight);

// Creates the engine objects of the run (no window yet).
void CreateEngineObjects(RunContext& run);

}  // namespace grumlet
