#include "shell/MainForm.h"

#include "engine/FilePath.h"
#include "frontend/Menu.h"
#include "frontend/SplashScreen.h"
#include "world/LevelLoad.h"
#include "presentation/Presentation.h"
#include "shell/StateHash.h"
#include "base/IniFile.h"
#include "base/platform/ExePath.h"
#include "base/platform/HugePages.h"
#include "progress/Scoring.h"
#include "world/WorldSteps.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace grumlet {

// What a demo on the title screen changes, put back when it ends.
struct TMainForm::DemoRun {
    std::unique_ptr<RunReplayer> replay;
    TProgress progress;
    uint32_t seed = 0, seedings = 0;
    TRandom rng;
    float frameTime = 0;
    TStatusUnit status;
    bool godMode = false;
    TPlayCarry play;
    int32_t detailLevel = 0;
    TMenuUnit menu;
    bool wideScreen = false;
    int32_t debug = 0, mouseSens = 1;
    bool profilesInMemory = false;
    std::optional<std::array<uint8_t, 32>> memoryProfile;
    tv::ClockState clock;
};

TMainForm::TMainForm(const GameOptions& options) : Run(options) {}

void TMainForm::EngineCreate() {
    CreateEngineObjects(Run);
    Splash = std::make_unique<Tsplashscreen>(Run);
}

TMainForm::~TMainForm() {
    if (Run.Engine) FormDestroy();
}

// ---------------------------------------------------------------------------
// Start-up and teardown
// ---------------------------------------------------------------------------

bool TMainForm::FormCreate() {
    const HugePagesWhileLoading loading;
    Run.Randomize();
    if (Run.Options.folders) {
        Run.Folders = *Run.Options.folders;
    } else {
        tamblewick::DataLocation data;
        if (Run.Options.gameDir.empty())
            data = tamblewick::FindDataDir(ExecutableDir());
        else
            data.dataDir = Run.Options.gameDir;
        Run.Folders = tamblewick::FoldersFor(data);
    }
    Run.GameDir = Run.Folders.dataDir;
    if (Run.GameDir.empty() || Run.GameDir.back() != '/') Run.GameDir += '/';
    // Without a home folder the player's files cannot be kept; the log may
    // be one of them, so this goes to stderr as well.
    if (!Run.Folders.problem.empty())
        std::fprintf(stderr, "grumlet: %s\n", Run.Folders.problem.c_str());
    WczytajUstawienia();

    EngineCreate();
    // Named (and, where the desktop shows one, given its icon) before the
    // window opens, so that the task bar never shows it without them.
    Run.Engine->SetWindowTitle("Tamblewick");
    const std::string icon = tamblewick::IconFile(Run.Folders, kWindowIconSize);
    if (!Run.Engine->SetWindowIcon(icon)) iconProblem_ = "no window icon: " + icon;
    formCreated_ = true;
    if (!EngineInit()) return false;

    Run.InputDevice->SetSensitivity(1.0f);
    Log("game dir = " + Run.GameDir);
    if (!Run.Folders.problem.empty()) Log(Run.Folders.problem);
    if (!iconProblem_.empty()) Log(iconProblem_);
    for (const std::string& line : Run.Settings.Problems) Log(line);
    // Controllers SDL does not know yet can be described in a mapping file
    // beside the game, in SDL's own format.
    const std::string mappings = Run.GameDir + "gamecontrollerdb.txt";
    if (std::filesystem::exists(mappings)) {
        const int added = Run.Engine->AddControllerMappings(mappings);
        Log(added < 0 ? "gamecontrollerdb.txt could not be read"
                      : "gamecontrollerdb.txt: " + std::to_string(added) + " controller mappings");
    }

    // One black frame while the base pictures load.
    Run.Engine->Clear(0);
    Run.Screen2D->BeginDraw();
    Run.Screen2D->SetMode(5);
    const int32_t black = tv::Globals::RGBA(0, 0, 0, 1);
    Run.Screen2D->DrawFilledBox(0, 0, static_cast<float>(Run.ScreenWidth),
                                static_cast<float>(Run.ScreenHeight), black, black, black, black);
    Run.Screen2D->EndDraw();
    Run.Engine->RenderToScreen();

    LoadBaseTex();
    Run.ReleaseLoadingMemory();

    // The saved progress is read at every start, whichever way the game
    // starts: a start that skipped it would save a new profile over it.
    if (LoadProfile(Run, Progress, 0) == ProfileLoad::Read) Log("profile read: " + ProfilePath(Run, 0));

    Run.GameState = Run.Settings.Intro == 1 ? State::IntroLogos : State::MainMenu;

    // The game folder's autorun file first; an installed game's folder is
    // not the player's to change, so the settings folder may hold one too.
    TAutorun autorun = ReadAutorun(Run.GameDir + "autorun");
    if (!autorun.levelFromOne && autorun.problem.empty() && Run.Folders.configDir != Run.GameDir)
        autorun = ReadAutorun(Run.Folders.configDir + "autorun");
    if (autorun.levelFromOne) {
        Progress.ChosenLevel = *autorun.levelFromOne - 1;
        Run.GameState = State::StartChosenLevel;
    } else if (!autorun.problem.empty()) {
        Log(autorun.problem);
    }
    Run.Engine->ResetTimeElapsed();   // the first frame does not pay for starting up
    return true;
}

std::string TMainForm::FilesLogLine() const {
    const std::string read = tamblewick::ConfigToRead(Run.Folders);
    std::string line = "files: settings " + read;
    if (read != Run.Folders.UserConfig())
        line += " (the launcher saves to " + Run.Folders.UserConfig() + ")";
    return line + ", profile " + ProfilePath(Run, 0);
}

void TMainForm::WczytajUstawienia() {
    Run.Settings = ReadSettings(tamblewick::ConfigToRead(Run.Folders));
    if (Run.Options.replay) {
        // A replay runs with the settings the recorded run had; it writes no log file.
        Run.Settings = Run.Options.replay->header.settings;
        Run.Settings.Log = 0;
    }
    // Said in the log once it exists, with the settings' own problems.
    std::string unread;
    ReadLevelInfoTable(Run.GameDir + "lvl/global.rdi", Run.LevelInfoTable, &unread);
    if (!unread.empty()) Run.Settings.Problems.push_back(unread);
}

bool TMainForm::EngineInit() {
    tv::Engine& engine = *Run.Engine;
    const TSettings& settings = Run.Settings;
    engine.SetOptionA(false);
    engine.SetSearchDirectory(Run.GameDir);
    if (settings.Log == 1)
        engine.SetDebugMode(true, true, 0);
    else
        engine.SetDebugMode(false, false, 0);
    // The log's folder is made only when there is a log to write; a folder
    // that cannot be made shows when the log cannot be opened.
    std::string folderProblem;
    if (settings.Log == 1 && Run.Folders.perUser)
        tamblewick::MakeUserFolder(Run.Folders.stateDir, folderProblem);
    engine.SetLogHeader(FilesLogLine());
    engine.SetDebugFile(Run.LogFolder() + "debug.log");
    engine.SetOptionB(true);
    engine.SetOptionC(1);
    engine.SetOptionD(1, 0);
    engine.DisplayFPS(settings.ShowFps == 1);
    engine.SetOptionE(true);

    const GameOptions& options = Run.Options;
    const int width = options.forceWidth > 0 ? options.forceWidth : settings.ResX;
    const int height = options.forceHeight > 0 ? options.forceHeight : settings.ResY;
    bool opened = false;
    // Any full_screen value other than 1 opens a window.
    if (settings.FullScreen == 1 && !options.forceWindowed) {
        const int depth = settings.GfxDetail == 1 ? 16 : settings.GfxDetail == 2 ? 24 : 32;
        opened = engine.InitFullScreen(width, height, depth, true, true, 2, settings.Gamma);
    } else {
        opened = engine.InitWindowed(width, height, true);
        // The brightness the player chose in the launcher also counts in a window.
        engine.SetGamma(settings.Gamma);
        int x = 0, y = 0, w = 0, h = 0;
        engine.GetWindowRect(x, y, w, h);
        windowCentreX_ = x + w / 2;
        windowCentreY_ = y + h / 2;
    }
    if (!opened) return false;
    engine.framePacing = options.pacedFrames && !options.fixedClock && !options.replay;
    Run.RenderScaleAuto = settings.RenderScale <= 0;
    Run.RenderScale = Run.RenderScaleAuto ? 1.0f : settings.RenderScale;
    engine.SetRenderScale(Run.RenderScale);
    engine.SetOptionE(true);
    Run.Scene->SetOptionA(2);
    Run.Scene->SetOptionB(0);

    int depth = 0;
    engine.GetVideoMode(Run.FrameWidth, Run.FrameHeight, depth);
    Log("* Tamblewick");
    Log("* v.1.0.5");
    Run.CameraZBase = -10;
    const float ratio = static_cast<float>(Run.FrameWidth) / static_cast<float>(Run.FrameHeight);
    if (ratio > 1.24f && ratio < 1.26f) Log("screen ratio 5/4");
    if (ratio > 1.32f && ratio < 1.34f) Log("screen ratio 4/3");
    if (ratio > 1.59f && ratio < 1.61f) Log("screen ratio 16/10");
    if (ratio > 1.76f && ratio < 1.79f) Log("screen ratio 16/9");
    Run.WideScreen = IsWideScreen(Run.FrameWidth, Run.FrameHeight);
    Run.CameraFov = 25;
    Log("_xs :" + std::to_string(Run.FrameWidth));
    Log("_ys :" + std::to_string(Run.FrameHeight));
    const TScreenRect screen = ScreenRectFor(Run.FrameWidth, Run.FrameHeight);
    Run.ScreenLeft = screen.Left;
    Run.ScreenTop = screen.Top;
    Run.ScreenWidth = screen.Width;
    Run.ScreenHeight = screen.Height;
    engine.Set2DOrigin(static_cast<float>(screen.Left), static_cast<float>(screen.Top));
    Run.Scale2DX = 1280.0f / static_cast<float>(Run.ScreenWidth);
    Run.Scale2DY = 1024.0f / static_cast<float>(Run.ScreenHeight);

    Run.Text2D->CreateFont("f_console", "dupa", 10, false, false, false, true);
    LoadFonts(Run);

    SoundManagerConfig sound;
    sound.gameDir = Run.GameDir;
    sound.sfxVolume = settings.SfxVolume;
    sound.musicVolume = settings.MusicVolume;
    sound.log = [this](const std::string& line) { Log(line); };
    sound.errorBox = [this](const std::string& text, const std::string&) {
        // The sound system's two messages, in the game's language.
        std::string polish = text;
        if (text == "No SFX filelist") polish = "Brak listy efektów dźwiękowych";
        if (text == "No SOUND file") polish = "Brak pliku dźwiękowego";
        ShowError(InGameLanguage(Run, polish, text), InGameLanguage(Run, "Błąd", "Error"));
    };
    Run.SoundManager = std::make_unique<TVelmoraSoundSystem>(sound);

    InitHeroAnimations(Run.Animation);

    textureMemoryMB_ = RoundHalfEven(
        static_cast<double>(Run.TextureFactory->GetAvailableMemory()) / 1000000.0 / 1.36);
    Log("Mem :" + std::to_string(RoundHalfEven(textureMemoryMB_ * 1.36)) + " MB // " +
        std::to_string(textureMemoryMB_));

    switch (settings.GfxDetail) {
        case 3:
            Run.Scene->SetQualityA(2);
            Run.Scene->SetQualityB(3);
            Run.DetailLevel = DetailLevelFor(3);
            Run.TextureFactory->SetTextureMode(textureMemoryMB_ >= 320 ? 1 : 2);
            break;
        case 2:
            Run.Scene->SetQualityA(2);
            Run.Scene->SetQualityB(2);
            Run.DetailLevel = DetailLevelFor(2);
            Run.TextureFactory->SetTextureMode(2);
            break;
        case 1:
            Run.Scene->SetQualityA(2);
            Run.Scene->SetQualityB(1);
            Run.DetailLevel = DetailLevelFor(1);
            Run.TextureFactory->SetTextureMode(2);
            break;
        default:
            break;  // DetailLevel stays 0
    }
    return true;
}

void TMainForm::FormDestroy() {
    if (!Run.Engine) return;
    if (demo_) Run.Engine->SetOverlayTape(nullptr);
    if (World && Run.Recorder) {
        // Where the recorded run left the hero, to compare with a replay of it.
        char where[96];
        std::snprintf(where, sizeof where, "the run ends with the hero at x %.6g y %.6g",
                      static_cast<double>(World->Hero.PlayerX), static_cast<double>(World->Hero.PlayerY));
        Log(where);
    }
    if (Run.Recorder) {
        Run.Recorder->Finish(StateHash(Run, Progress, World.get()));
        Run.Engine->SetTape(nullptr);
    }
    // A level still loaded when the window closes goes first, so that its
    // engine objects never outlive the engine.
    World.reset();
    Run.SoundManager.reset();
    Run.Pictures.ObjectTextureList.clear();
    if (formCreated_) UnloadFonts(Run);
    Run.MaterialFactory.reset();
    Run.Screen2D.reset();
    Run.Text2D.reset();
    if (Run.TextureFactory) Run.TextureFactory->DeleteAll();
    Run.TextureFactory.reset();
    Run.Scene.reset();
    Run.Globals.reset();
    Run.InputDevice.reset();
    Splash.reset();
    Run.Engine.reset();
}

// ---------------------------------------------------------------------------
// Named steps
// ---------------------------------------------------------------------------

void TMainForm::LoadLevelTex(int level) { grumlet::LoadLevelTex(Run, level); }
void TMainForm::UnLoadLevelTex(int level) { grumlet::UnLoadLevelTex(Run, level); }
void TMainForm::GetTexInfo(const std::string& entry, float& x, float& y) {
    grumlet::GetTexInfo(Run, entry, x, y);
}
bool TMainForm::LoadLevel(int level) {
    World.reset();   // never two levels' objects at once
    World = grumlet::LoadLevel(Run, Progress, level);
    return World != nullptr;
}
void TMainForm::AutoDetail() {
    grumlet::AutoDetail(Run);
    grumlet::AutoRenderScale(Run);
}
void TMainForm::Input() { ReadPlayInput(*World, Run); }
void TMainForm::UpdateDebugCursor() { grumlet::UpdateDebugCursor(*World, Run); }
void TMainForm::Obsluga_Kamery() { UpdateCamera(*World, Run); }
void TMainForm::Obsluga_Playera() { UpdateHero(*World, Run, Progress); }
void TMainForm::Player_SetPosition() { PlaceHeroSprite(*World, Run); }
void TMainForm::Obsluga_Kolizji() { CollideHero(*World, Run, Progress); }
void TMainForm::PoruszajPlatformami() { MoveLifts(*World, Run); }
void TMainForm::GodModeOn(int seconds) { grumlet::GodModeOn(Run, seconds); }
void TMainForm::GodModeOff() { grumlet::GodModeOff(*World, Run); }
void TMainForm::RysujObiekty() { DrawObjects(*World, Run, Progress); }
void TMainForm::Rysuj2d() { DrawHud(*World, Run, Progress); }

// ---------------------------------------------------------------------------
// Main loop
// ---------------------------------------------------------------------------

namespace {
// State actions that load or unload a level or play a splash sequence inside
// one pass, drawing frames of their own.
bool LoadsOrUnloads(int32_t state) {
    switch (state) {
        case State::StartLevel:
        case State::QuitLevel:
        case State::LevelCompleted:
        case State::StartChosenLevel:
        case State::RestartChosenLevel:
        case State::LifeLost:
        case State::EndSequence:
        case State::IntroSequence:
            return true;
        default:
            return false;
    }
}
}  // namespace

void TMainForm::AppIdle(bool& done) {
    done = false;
    if (terminated_) return;
    if (!tapeStarted_) StartTape();
    RunPass();
    if (demo_) DemoPassEnd();
    EndPassOnTape();
    // A demo starts with a pass of its own, as the recorded run did.
    if (demoDue_) {
        demoDue_ = false;
        if (!terminated_ && Run.GameState == State::MainMenu) StartDemo();
    }
}

void TMainForm::RunPass() {
    tv::Engine& engine = *Run.Engine;
    if (!engine.PumpEvents()) {
        terminated_ = true;
        return;
    }
    if (engine.TakeFullScreenChange()) RememberFullScreen();
    // A player who turned to another window, or whose controller was
    // unplugged, finds the level waiting for him in the pause menu. Both
    // come with the input, so a replay pauses where the recorded run did
    // and never because its own window has no focus. A hero dying or a
    // level being won keeps them until the level can wait.
    const bool levelCanWait = !World || (!World->MissionComplete && !World->Hero.PlayerDying);
    if (Run.GameState != State::Playing || levelCanWait) {
        const bool controllerLost = Run.InputDevice->TakeControllerLost();
        if (engine.TakePlayerAway() || controllerLost) PauseBecausePlayerIsAway(Run);
    }
    if (engine.inputSnapshot().windowHidden) {
        // Nothing can be seen: no frames, only the sound goes on (its fades
        // finish), and the time away belongs to no frame. A replay skips the
        // same passes; it waits only when its own window is hidden too.
        if (engine.framePacing && !engine.Window().shown) engine.WaitForEvent(250);
        if (Run.SoundManager) Run.SoundManager->UpdateSounds(Run.FrameTime);
        engine.ResetTimeElapsed();
        return;
    }
    Run.FrameTime = Run.Engine->TimeElapsed() * 0.04f + Run.FrameTime * 0.96f;
    const bool loadingPass = LoadsOrUnloads(Run.GameState);
    if (Run.GameState != State::Playing) RunStateAction();
    if (terminated_) return;
    // Loading frames are no frames of the game: the next frame is timed from
    // here, and the average goes on from the frames before the load.
    if (loadingPass) Run.Engine->ResetTimeElapsed();
    if (Run.GameState == State::Playing) PlayFrame();
    if (Run.Engine->QuitRequested()) terminated_ = true;
    if (Run.SoundManager) Run.SoundManager->UpdateSounds(Run.FrameTime);
}

void TMainForm::StartTape() {
    tapeStarted_ = true;
    tv::Engine& engine = *Run.Engine;
    if (!engine.FrameClock()) return;   // the fixed clock of scripted runs records nothing
    Run.FrameTime = 0;
    if (const auto& rec = Run.Options.replay) {
        // The run starts as the recorded one started.
        const RecordingHeader& h = rec->header;
        if (Run.FrameWidth != h.screenWidth || Run.FrameHeight != h.screenHeight)
            Log("replay: the screen is " + std::to_string(Run.FrameWidth) + "x" +
                std::to_string(Run.FrameHeight) + ", the recorded run had " +
                std::to_string(h.screenWidth) + "x" + std::to_string(h.screenHeight));
        engine.SetClockUs(h.clockStartUs);
        Run.Seed = h.seed;
        Run.RestartSeeding();
        Run.GameState = h.gameState;
        TakeRecordedProgress(h);
        engine.inputSnapshot() = tv::InputSnapshot{};
        engine.SetScriptedInput(true);
        Run.Replayer = std::make_unique<RunReplayer>(*rec);
        engine.SetTape(Run.Replayer.get());
        engine.SetPaced(Run.Options.pacedReplay);
        return;
    }
    std::string path = Run.Options.recordPath;
    if (path.empty() && Run.Options.recordLastRun) {
        // The log's folder may not exist yet (it is made for a log only).
        std::string folderProblem;
        if (Run.Folders.perUser) tamblewick::MakeUserFolder(Run.Folders.stateDir, folderProblem);
        path = Run.LogFolder() + "last-run.rec";
        // The run before stays one run longer.
        std::error_code ec;
        if (std::filesystem::exists(path, ec))
            std::filesystem::rename(path, Run.LogFolder() + "last-run.1.rec", ec);
        if (ec) Log("the previous recording could not be kept: " + ec.message());
    }
    if (path.empty()) return;
    engine.SetClockUs(engine.ClockUs());
    Run.RestartSeeding();
    RecordingHeader h;
    h.gameVersion = GameVersion();
    h.dataSet = RunDataSet(Run);
    h.seed = Run.Seed;
    h.clockStartUs = engine.ClockUs();
    h.screenWidth = Run.FrameWidth;
    h.screenHeight = Run.FrameHeight;
    h.settings = Run.Settings;
    h.gameState = Run.GameState;
    h.chosenLevel = Progress.ChosenLevel;
    h.replayMode = Progress.ReplayMode;
    h.playerLives = Progress.PlayerLives;
    unsigned char bytes[32];
    EncodeProfile(Progress.ProfileData, bytes);
    std::copy(bytes, bytes + 32, h.progress.begin());
    if (const auto stored = StoredProfile(Run, 0)) {
        h.profileOnDisk = true;
        EncodeProfile(*stored, bytes);
        std::copy(bytes, bytes + 32, h.profileFile.begin());
    }
    auto recorder = std::make_unique<RunRecorder>();
    std::string problem;
    if (!recorder->Open(path, h, problem)) {
        Log("this run is not recorded: " + problem);
        return;
    }
    Log("recording this run to " + path);
    Run.Recorder = std::move(recorder);
    engine.SetTape(Run.Recorder.get());
}

void TMainForm::EndPassOnTape() {
    auto hash = [this] { return StateHash(Run, Progress, World.get()); };
    if (Run.Recorder) Run.Recorder->EndPass(hash);
    RunReplayer* replay = Run.Replayer.get();
    if (!replay || replayOver_) return;
    const auto result = replay->EndPass(hash);
    if (result == RunReplayer::PassResult::Going && terminated_) replay->GameEnded();
    if (replay->Finished() || replay->Failed()) {
        replayOver_ = true;
        Run.Engine->SetTape(nullptr);
        Log(replay->Failed() ? replay->Failure() : "replay matches");
        // A replay shown to a player ends with the recording.
        if (Run.Options.pacedReplay) terminated_ = true;
        return;
    }
    // A replay shown to a player stops on Escape or a closed window.
    const tv::InputSnapshot& live = Run.Engine->liveInput();
    if (live.quitRequested || (Run.Options.pacedReplay && live.keys[SDL_SCANCODE_ESCAPE])) {
        replayStopped_ = replayOver_ = true;
        Run.Engine->SetTape(nullptr);
        Log("replay stopped by the player at pass " + std::to_string(replay->Pass()));
        terminated_ = true;
    }
}

void TMainForm::RememberFullScreen() {
    const bool full = Run.Engine->Window().fullScreen;
    Run.Settings.FullScreen = full ? 1 : 0;
    // Into the player's own config.ini, as the launcher writes it: made from
    // the shipped defaults the first time, every other line kept.
    std::string problem;
    if (!Run.Folders.problem.empty()) {
        problem = Run.Folders.problem;
    } else if (!Run.Folders.perUser ||
               tamblewick::MakeUserFolder(Run.Folders.configDir, problem)) {
        WriteSetting(tamblewick::ConfigToRead(Run.Folders), Run.Folders.UserConfig(), "full_screen",
                     full ? "1" : "0", problem);
    }
    if (!problem.empty()) Log("full_screen not saved: " + problem);
}

namespace {
// Runs a splash script to its end inside one pass; a closed window ends it.
void PlaySplash(RunContext& run, Tsplashscreen& splash, const std::string& script) {
    splash.LoadSplash(script);
    while (!splash.SplashFrame()) {
        if (run.Engine->QuitRequested()) {
            splash.UnloadSplash();
            return;
        }
    }
}
}  // namespace

void TMainForm::EnterLevel(int level, bool loadPictures) {
    const HugePagesWhileLoading loading;
    // The menus' pictures make room for the level's; they come back with
    // the first menu screen shown after it. The loading screen's stay for
    // the load and go with its first play frame.
    UseLoadingScreenPictures(Run);
    if (loadPictures) LoadLevelTex(level);
    if (!LoadLevel(level)) {
        // The level cannot be played: leave its pictures and go back to the
        // main menu with a message instead of running on half a level.
        UnLoadLevelTex(level);
        const std::string n = std::to_string(level);
        ShowError(InGameLanguage(Run,
                                 "Nie można wczytać poziomu " + n +
                                     ": jego pliki są niekompletne lub uszkodzone (szczegóły w "
                                     "debug.log).",
                                 "Level " + n +
                                     " could not be loaded: its files are missing or damaged "
                                     "(see debug.log)."),
                  InGameLanguage(Run, "Błąd", "Error"));
        Progress.EndReplay();
        Run.GameState = State::MainMenu;
        return;
    }
    LoadingScreenFrame(Run);
    // The mission-end picture shows in a play frame: decoded with the level
    // (after its last loading frame, which keeps the loading picture only),
    // not in the frame the last gift is taken.
    UseScreenPictures(Run, MenuScreen::MissionEnd);
    Run.ReleaseLoadingMemory();
    Run.GameState = State::Playing;
}

void TMainForm::RunStateAction() {
    TProfileData& profile = Progress.ProfileData;
    TVelmoraSoundSystem* sound = Run.SoundManager.get();
    const std::string& language = Run.Settings.Language;

    switch (Run.GameState) {
        case State::IntroLogos:
            IntroFrame(Run, Progress);
            break;
        case State::MainMenu:
            MainMenuFrame(Run, Progress);
            if (Run.GameState == State::MainMenu) WatchMenuIdle();
            break;
        case State::StartLevel:
            Progress.EndReplay();
            if (profile.CurrentLevel > kCampaignLastLevel)
                FinishCampaign();
            else
                EnterLevel(profile.CurrentLevel, true);
            break;
        case State::IntroDone:
            // The profile was read at start-up; reading it again would only
            // repeat what was logged about it.
            Run.GameState = State::MainMenu;
            break;
        case State::QuitLevel:
            if (World) {
                UnLoadLevel();
                UnLoadLevelTex(Run.LoadedLevel);
            }
            Progress.EndReplay();
            Run.GameState = State::MainMenu;
            break;
        case State::Paused:
            PauseMenuFrame(Run, Progress);
            break;
        case State::LevelCompleted:
            if (World) {
                UnLoadLevel();
                UnLoadLevelTex(Run.LoadedLevel);
            }
            // The last level ends the campaign with one save of the new
            // game's record: a save of the finished one first would be all
            // that is left if the game died in between.
            if (profile.CurrentLevel >= kCampaignLastLevel) {
                FinishCampaign();
                break;
            }
            profile.CurrentLevel = SaturatingAdd(profile.CurrentLevel, 1);
            profile.LevelsCompleted = SaturatingAdd(profile.LevelsCompleted, 1);
            SaveProfile(Run, Progress, 0);
            Run.GameState = State::WorldMap;
            break;
        case State::Credits:
            CreditsFrame(Run, Progress);
            break;
        case State::WorldMap:
            // A record that names a level past the last has finished the
            // campaign (an earlier version saved that before the reset).
            if (profile.CurrentLevel > kCampaignLastLevel)
                FinishCampaign();
            else
                WorldMapFrame(Run, Progress, profile.CurrentLevel);
            break;
        case State::StartChosenLevel:
            Progress.BeginReplay();
            profile.SavedLives = 5;
            EnterLevel(Progress.ChosenLevel, true);
            break;
        case State::RestartChosenLevel:
            UnLoadLevel();
            EnterLevel(Progress.ChosenLevel, false);
            break;
        case State::LifeLost:
            if (profile.SavedLives != 0) {
                SaveProfile(Run, Progress, 0);
                UnLoadLevel();
                EnterLevel(profile.CurrentLevel, false);
            } else {
                if (World) {
                    UnLoadLevel();
                    UnLoadLevelTex(Run.LoadedLevel);
                }
                Progress.StartNewGameLives();
                profile.CurrentLevel = profile.CurrentLevel > 5 ? 6 : 0;
                profile.Score = 0;
                SaveProfile(Run, Progress, 0);
                sound->PlaySound("game_over", 1.0f);
                Run.GameState = State::GameOver;
            }
            break;
        case State::GameOver:
            GameOverFrame(Run, Progress);
            break;
        case State::EndSequence:
            sound->LoadSound("end_music", true, 1.0f, 1.0f, false);
            sound->PlaySound("end_music", 1.0f);
            PlaySplash(Run, *Splash, "splash/end_" + language + ".rds");
            sound->StopAllSounds();
            sound->UnloadSound("end_music");
            Run.GameState = State::MainMenu;
            break;
        case State::IntroSequence:
            sound->LoadSound("splash_music", true, 1.0f, 1.0f, false);
            sound->PlaySound("splash_music", 1.0f);
            PlaySplash(Run, *Splash, "splash/intro2_" + language + ".rds");
            if (!Run.Engine->QuitRequested())
                PlaySplash(Run, *Splash, "splash/intro3_" + language + ".rds");
            sound->StopAllSounds();
            sound->UnloadSound("splash_music");
            Run.GameState = State::WorldMap;
            break;
        case State::Quit:
            terminated_ = true;
            break;
        default:
            break;  // unlisted states do nothing
    }
}

// The progress a recorded run started with, and its profile, kept in memory
// only: a replay and the demo never read or write a profile on disk.
void TMainForm::TakeRecordedProgress(const RecordingHeader& h) {
    Progress.ChosenLevel = h.chosenLevel;
    Progress.ReplayMode = false;
    Progress.PlayerLives = h.playerLives;
    unsigned char bytes[32];
    std::copy(h.progress.begin(), h.progress.end(), bytes);
    Progress.ProfileData = DecodeProfile(bytes);
    // A run recorded in a replay level goes back to the progress it started
    // with when it leaves that level.
    if (h.replayMode) Progress.BeginReplay();
    Run.ProfilesInMemory = true;
    Run.MemoryProfile.reset();
    if (h.profileOnDisk) Run.MemoryProfile = h.profileFile;
}

// ---------------------------------------------------------------------------
// The title screen's demo
// ---------------------------------------------------------------------------

namespace {
bool AnyKeyOrButton(const tv::InputSnapshot& in) {
    return std::any_of(in.keys.begin(), in.keys.end(), [](bool k) { return k; }) || in.button[0] ||
           in.button[1] || in.button[2];
}
}  // namespace

void TMainForm::WatchMenuIdle() {
    const tv::InputSnapshot& in = Run.Engine->inputSnapshot();
    const int64_t now = Run.Engine->TickCount();
    const bool moved = in.mouseX != idlePointerX_ || in.mouseY != idlePointerY_;
    idlePointerX_ = in.mouseX;
    idlePointerY_ = in.mouseY;
    if (menuIdleSinceMs_ < 0 || moved || AnyKeyOrButton(in) || Run.Menu.NewGameConfirm) {
        menuIdleSinceMs_ = now;
        return;
    }
    if (now - menuIdleSinceMs_ >= kDemoAfterMs && Run.Engine->FrameClock()) demoDue_ = true;
}

void TMainForm::StartDemo() {
    menuIdleSinceMs_ = -1;
    if (!demoRecording_ && !demoUnavailable_) {
        const std::string path = Run.GameDir + "demo/level0.rec";
        std::string problem;
        auto rec = ReadRecordingFile(path, problem);
        if (rec) {
            problem = CheckCompatible(rec->header, RunDataSet(Run));
            if (!problem.empty()) problem = path + " cannot be shown: " + problem;
        }
        if (!problem.empty()) {
            Log("no demo on the title screen: " + problem);
            demoUnavailable_ = true;
            return;
        }
        demoRecording_ = std::make_shared<const Recording>(std::move(*rec));
    }
    if (!demoRecording_) return;
    const RecordingHeader& h = demoRecording_->header;
    tv::Engine& engine = *Run.Engine;

    auto d = std::make_unique<DemoRun>();
    d->progress = Progress;
    d->seed = Run.Seed;
    d->seedings = Run.Seedings();
    d->rng = Run.Rng;
    d->frameTime = Run.FrameTime;
    d->status = Run.Status;
    d->godMode = Run.GodMode;
    d->play = Run.Play;
    d->detailLevel = Run.DetailLevel;
    d->menu = Run.Menu;
    d->wideScreen = Run.WideScreen;
    d->debug = Run.Settings.Debug;
    d->mouseSens = Run.Settings.MouseSens;
    d->profilesInMemory = Run.ProfilesInMemory;
    d->memoryProfile = Run.MemoryProfile;
    d->clock = engine.SaveClock();

    // The state the recorded run started in: a fresh game, as far as play
    // can tell, with the recorded profile kept in memory only.
    engine.SetClockUs(h.clockStartUs);
    Run.Seed = h.seed;
    Run.RestartSeeding();
    Run.FrameTime = 0;
    Run.Status = TStatusUnit{};
    Run.GodMode = false;
    Run.Play = TPlayCarry{};
    Run.DetailLevel = DetailLevelFor(h.settings.GfxDetail);
    TMenuUnit fresh;
    fresh.ScreenPicturesLoaded = Run.Menu.ScreenPicturesLoaded;
    fresh.LoadingDisc = Run.Menu.LoadingDisc;
    fresh.LastLoadingFrameMs = Run.Menu.LastLoadingFrameMs;
    Run.Menu = fresh;
    Run.WideScreen = IsWideScreen(h.screenWidth, h.screenHeight);
    Run.Settings.Debug = h.settings.Debug;
    Run.Settings.MouseSens = h.settings.MouseSens;
    TakeRecordedProgress(h);
    Run.GameState = h.gameState;

    d->replay = std::make_unique<RunReplayer>(*demoRecording_);
    engine.SetOverlayTape(d->replay.get());
    // Shown at the speed it was played, unless a program runs the game.
    engine.SetPaced(Run.Options.frameStepMs == 0 && (!Run.Options.replay || Run.Options.pacedReplay));
    demo_ = std::move(d);
    Log("demo: the title screen shows a recorded play of level 0");
}

void TMainForm::DemoPassEnd() {
    auto hash = [this] { return StateHash(Run, Progress, World.get()); };
    const auto result = demo_->replay->EndPass(hash);
    if (terminated_) return;   // the window was closed: the game ends as it is
    const tv::InputSnapshot& live = Run.Engine->liveInput();
    if (AnyKeyOrButton(live))
        EndDemo("stopped by the player");
    else if (live.windowHidden)   // back to the menu, which sleeps until the window is seen
        EndDemo("stopped: the window is hidden");
    else if (result == RunReplayer::PassResult::Matches)
        EndDemo("over");
    else if (result == RunReplayer::PassResult::Differs)
        EndDemo("stopped: " + demo_->replay->Failure());
}

void TMainForm::EndDemo(const std::string& why) {
    tv::Engine& engine = *Run.Engine;
    engine.SetOverlayTape(nullptr);
    engine.SetPaced(Run.Options.pacedReplay);
    if (World) {
        UnLoadLevel();
        UnLoadLevelTex(Run.LoadedLevel);
    }
    if (Run.SoundManager) Run.SoundManager->StopAllSounds();
    DemoRun& d = *demo_;
    Progress = d.progress;
    Run.Seed = d.seed;
    Run.SetSeedings(d.seedings);
    Run.Rng = d.rng;
    Run.FrameTime = d.frameTime;
    Run.Status = d.status;
    Run.GodMode = d.godMode;
    Run.Play = d.play;
    Run.DetailLevel = d.detailLevel;
    const uint32_t pictures = Run.Menu.ScreenPicturesLoaded;
    Run.Menu = d.menu;
    Run.Menu.ScreenPicturesLoaded = pictures;
    Run.WideScreen = d.wideScreen;
    Run.Settings.Debug = d.debug;
    Run.Settings.MouseSens = d.mouseSens;
    Run.ProfilesInMemory = d.profilesInMemory;
    Run.MemoryProfile = d.memoryProfile;
    engine.RestoreClock(d.clock);
    engine.ResetTimeElapsed();
    Run.GameState = State::MainMenu;
    menuIdleSinceMs_ = -1;
    Log("demo " + why);
    demo_.reset();
}

void TMainForm::FinishCampaign() {
    TProfileData& profile = Progress.ProfileData;
    Progress.StartNewGameLives();
    profile.CurrentLevel = 0;
    profile.LevelsCompleted = 0;
    SaveProfile(Run, Progress, 0);
    Run.GameState = State::EndSequence;
}

void TMainForm::PlayFrame() {
    if (!World) return;
    LevelWorld& w = *World;
    const auto tick = static_cast<double>(Run.Engine->TickCount());
    // Back in play after a load or the pause menu. The loading and pause
    // picture stays for the whole level (a pause, a restart or a lost life
    // shows it again), as does the mission-end picture while it shows; the
    // front end's go until they are shown again.
    ReleaseScreenPictures(Run, {MenuScreen::Loading, MenuScreen::Paused, MenuScreen::MissionEnd});

    if (w.GiftsLeft == 0 && !w.MissionComplete) {
        w.MissionComplete = true;
        if (Run.SoundManager) {
            Run.SoundManager->StopAllSounds();
            Run.SoundManager->PlaySound("end_mission", 1.0f);
        }
    }
    if (w.LevelInfo.HasWater) {
        w.Landscape->AnimateWater(-0.1f, -0.1f, 0.1f);
        w.Landscape->SetWaterHeight(w.LevelInfo.WaterHeight +
                                    0.06f * static_cast<float>(std::sin(tick * 0.002)));
    }
    if (w.SunMesh) {
        w.SunMesh->SetPosition(w.Hero.PlayerX / 3 + 100, 35, 98);
        w.SunMesh->RotateRelative(true, Run.FrameTime * 0.007f);
        const float s = static_cast<float>(std::sin(tick * 0.001));
        w.SunMesh->SetScale(1 + s / 10, 1 + s / 10, 1);
    }
    if (!w.MissionComplete && !w.Hero.PlayerDying) Input();
    if (!w.MissionComplete && !w.Hero.PlayerDying) Obsluga_Kamery();
    PoruszajPlatformami();
    Run.Engine->Clear(0);
    w.Atmosphere->EnableFog(false);
    if (w.LevelInfo.MoveSky == 1) {
        TSky& sky = Run.Play.Sky;
        if (w.SkyMesh) w.SkyMesh->SetTextureShift(-1, static_cast<float>(tick * 0.000005), 0, 1, 1);
        if (w.CloudsMesh)
            w.CloudsMesh->SetTextureShift(-1, sky.CloudOffset,
                                          0.05f * static_cast<float>(std::sin(tick * 0.0001)), 1,
                                          1);
        if (sky.WindDirection == 0)
            sky.CloudOffset -= Run.FrameTime * 0.000055f;
        else if (sky.WindDirection == 1)
            sky.CloudOffset += Run.FrameTime * 0.000055f;
    }
    if (w.SkyMesh) w.SkyMesh->Render();
    if (w.SunMesh) w.SunMesh->Render();
    w.Atmosphere->EnableFog(true);
    w.Landscape->Render(0, 0);

    Obsluga_Playera();
    PlayHeroEvents(w, Run);
    if (w.Bullets) w.Bullets->UpdateBullets(w, w.Enemies.get());
    if (w.Enemies) w.Enemies->UpdateEnemies(w);
    if (w.Particles) w.Particles->UpdateParticles(w);
    AutoDetail();
    RysujObiekty();

    if (w.LevelInfo.HasWater) w.Landscape->RenderWater(true);
    UpdateTimers(Run.Status, Run.FrameTime);
    w.Atmosphere->Render();
    Rysuj2d();
    Run.Engine->RenderToScreen();
}

}  // namespace grumlet
