#include "shell/MainForm.h"

#include "engine/FilePath.h"
#include "shell/IniFile.h"
#include "shell/platform/ExePath.h"
#include "shell/platform/MessageBox.h"

#include <malloc.h>

#include <chrono>
#include <cmath>

namespace grumlet {

TMainForm::TMainForm(const GameOptions& options) : Options(options) {
    LevelObjects.resize(kMaxLevelObjects + 1);
    CollisionBoxes.resize(kMaxCollisionBoxes + 1);
}

TMainForm::~TMainForm() {
    if (Engine) FormDestroy();
}

void TMainForm::Log(const std::string& line) {
    if (Engine) Engine->AddToLog(line);
}

void TMainForm::ShowError(const std::string& text, const std::string& caption) {
    ShowErrorBox(text, caption, Options.interactiveDialogs);
}

void TMainForm::ReleaseLoadingMemory() {
    // Decoding pictures and sounds leaves large freed buffers in the heap;
    // hand them back so a loaded game stays small.
    malloc_trim(0);
}

void TMainForm::Randomize() {
    if (Options.fixedSeed) {
        const uint32_t tick = Engine ? static_cast<uint32_t>(Engine->TickCount()) : 0u;
        Rng.Seed(Options.seed + tick);
        return;
    }
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    Rng.Seed(static_cast<uint32_t>(now ^ (now >> 32)));
}

// ---------------------------------------------------------------------------
// Start-up and teardown
// ---------------------------------------------------------------------------

bool TMainForm::FormCreate() {
    Randomize();
    GameDir = Options.gameDir.empty() ? ExecutableDir() : Options.gameDir;
    if (GameDir.back() != '/') GameDir += '/';
    WczytajUstawienia();

    EngineCreate();
    Engine->SetWindowTitle("Tamblewick");
    formCreated_ = true;
    if (!EngineInit()) return false;

    InputDevice->SetSensitivity(1.0f);
    Log("game dir = " + GameDir);

    // One black frame while the base pictures load.
    Engine->Clear(0);
    Screen2D->BeginDraw();
    Screen2D->SetMode(5);
    const int32_t black = tv::Globals::RGBA(0, 0, 0, 1);
    Screen2D->DrawFilledBox(0, 0, static_cast<float>(ScreenWidth),
                            static_cast<float>(ScreenHeight), black, black, black, black);
    Screen2D->EndDraw();
    Engine->RenderToScreen();

    LoadBaseTex();
    ReleaseLoadingMemory();

    GameState = Settings.Intro == 1 ? State::IntroLogos : State::MainMenu;

    const TAutorun autorun = ReadAutorun(GameDir + "autorun");
    if (autorun.levelFromOne) {
        ChosenLevel = *autorun.levelFromOne - 1;
        GameState = State::StartChosenLevel;
    } else if (!autorun.problem.empty()) {
        Log(autorun.problem);
    }
    Engine->ResetTimeElapsed();   // the first frame does not pay for starting up
    return true;
}

void TMainForm::WczytajUstawienia() {
    Settings = ReadSettings(GameDir + "config.ini");
    ReadLevelInfoTable(GameDir + "lvl/global.rdi", LevelInfoTable);
}

void TMainForm::EngineCreate() {
    Engine = std::make_unique<tv::Engine>(Options.backend);
    if (Options.fixedClock) Engine->UseFixedClock(Options.fixedFrameMs);
    Engine->SetScriptedInput(Options.scriptedInput);
    InputDevice = std::make_unique<tv::Input>(*Engine);
    Globals = std::make_unique<tv::Globals>(*Engine);
    Scene = std::make_unique<tv::Scene>(*Engine);
    TextureFactory = std::make_unique<tv::TextureFactory>(*Engine);
    Screen2D = std::make_unique<tv::Screen2D>(*Engine);
    Text2D = std::make_unique<tv::Text2D>(*Engine);
    MaterialFactory = std::make_unique<tv::MaterialFactory>(*Engine);
    ObjectTextureList.clear();
    Splash = std::make_unique<Tsplashscreen>(*this);
}

bool TMainForm::EngineInit() {
    Engine->SetOptionA(false);
    Engine->SetSearchDirectory(GameDir);
    if (Settings.Log == 1)
        Engine->SetDebugMode(true, true, 0);
    else
        Engine->SetDebugMode(false, false, 0);
    Engine->SetDebugFile(GameDir + "debug.log");
    Engine->SetOptionB(true);
    Engine->SetOptionC(1);
    Engine->SetOptionD(1, 0);
    Engine->DisplayFPS(Settings.ShowFps == 1);
    Engine->SetOptionE(true);

    const int width = Options.forceWidth > 0 ? Options.forceWidth : Settings.ResX;
    const int height = Options.forceHeight > 0 ? Options.forceHeight : Settings.ResY;
    bool opened = false;
    // Any full_screen value other than 1 opens a window.
    if (Settings.FullScreen == 1 && !Options.forceWindowed) {
        const int depth = Settings.GfxDetail == 1 ? 16 : Settings.GfxDetail == 2 ? 24 : 32;
        opened = Engine->InitFullScreen(width, height, depth, true, true, 2, Settings.Gamma);
    } else {
        opened = Engine->InitWindowed(width, height, true);
        // The brightness the player chose in the launcher also counts in a window.
        Engine->SetGamma(Settings.Gamma);
        int x = 0, y = 0, w = 0, h = 0;
        Engine->GetWindowRect(x, y, w, h);
        WindowCentreX = x + w / 2;
        WindowCentreY = y + h / 2;
    }
    if (!opened) return false;
    Engine->SetOptionE(true);
    Scene->SetOptionA(2);
    Scene->SetOptionB(0);

    int depth = 0;
    Engine->GetVideoMode(ScreenWidth, ScreenHeight, depth);
    Log("* Tamblewick");
    Log("* v.1.0.5");
    CameraZBase = -10;
    const float ratio = static_cast<float>(ScreenWidth) / static_cast<float>(ScreenHeight);
    WideScreen = false;
    if (ratio > 1.24f && ratio < 1.26f) Log("screen ratio 5/4");
    if (ratio > 1.32f && ratio < 1.34f) Log("screen ratio 4/3");
    if (ratio > 1.59f && ratio < 1.61f) {
        Log("screen ratio 16/10");
        WideScreen = true;
    }
    CameraFov = 25;
    Log("_xs :" + std::to_string(ScreenWidth));
    Log("_ys :" + std::to_string(ScreenHeight));
    Scale2DX = 1280.0f / static_cast<float>(ScreenWidth);
    Scale2DY = 1024.0f / static_cast<float>(ScreenHeight);

    Text2D->CreateFont("f_console", "dupa", 10, false, false, false, true);
    LoadFonts(*this);

    SoundManagerConfig sound;
    sound.gameDir = GameDir;
    sound.sfxVolume = Settings.SfxVolume;
    sound.musicVolume = Settings.MusicVolume;
    sound.log = [this](const std::string& line) { Log(line); };
    sound.errorBox = [this](const std::string& text, const std::string& caption) {
        ShowError(text, caption);
    };
    SoundManager = std::make_unique<TVelmoraSoundSystem>(sound);

    InitHeroAnimations(Animation);

    TextureMemoryMB =
        RoundHalfEven(static_cast<double>(TextureFactory->GetAvailableMemory()) / 1000000.0 / 1.36);
    Log("Mem :" + std::to_string(RoundHalfEven(TextureMemoryMB * 1.36)) + " MB // " +
        std::to_string(TextureMemoryMB));

    switch (Settings.GfxDetail) {
        case 3:
            Scene->SetQualityA(2);
            Scene->SetQualityB(3);
            DetailLevel = 4;
            TextureFactory->SetTextureMode(TextureMemoryMB >= 320 ? 1 : 2);
            break;
        case 2:
            Scene->SetQualityA(2);
            Scene->SetQualityB(2);
            DetailLevel = 3;
            TextureFactory->SetTextureMode(2);
            break;
        case 1:
            Scene->SetQualityA(2);
            Scene->SetQualityB(1);
            DetailLevel = 1;
            TextureFactory->SetTextureMode(2);
            break;
        default:
            break;  // DetailLevel stays 0
    }
    return true;
}

void TMainForm::FormDestroy() {
    if (!Engine) return;
    // A level still loaded when the window closes goes first, so that its
    // engine objects never outlive the engine.
    if (LevelIsLoaded) UnLoadLevel();
    SoundManager.reset();
    ObjectTextureList.clear();
    if (formCreated_) UnloadFonts(*this);
    MaterialFactory.reset();
    Screen2D.reset();
    Text2D.reset();
    if (TextureFactory) TextureFactory->DeleteAll();
    TextureFactory.reset();
    Scene.reset();
    Globals.reset();
    InputDevice.reset();
    Splash.reset();
    Camera.reset();
    Atmosphere.reset();
    Landscape.reset();
    Engine.reset();
}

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
    if (!Engine->PumpEvents()) {
        terminated_ = true;
        return;
    }
    FrameTime = Engine->TimeElapsed() * 0.04f + FrameTime * 0.96f;
    const bool loadingPass = LoadsOrUnloads(GameState);
    if (GameState != State::Playing) RunStateAction();
    if (terminated_) return;
    // Loading frames are no frames of the game: the next frame is timed from
    // here, so the play frames after a load start slow from FrameTime 0.
    if (loadingPass) Engine->ResetTimeElapsed();
    if (GameState == State::Playing) PlayFrame();
    if (Engine->QuitRequested()) terminated_ = true;
    if (SoundManager) SoundManager->UpdateSounds(FrameTime);
}

namespace {
// Runs a splash script to its end inside one pass; a closed window ends it.
void PlaySplash(TMainForm& game, const std::string& script) {
    game.Splash->LoadSplash(script);
    while (!game.Splash->SplashFrame()) {
        if (game.Engine->QuitRequested()) {
            game.Splash->UnloadSplash();
            return;
        }
    }
}
}  // namespace

void TMainForm::StartNewGameLives() {
    // A new game (after the last level or the last life) starts with five
    // lives and every bonus life to be earned again.
    PlayerLives = 5;
    ProfileData.Bonus10kGiven = 0;
    ProfileData.Bonus20kGiven = 0;
    ProfileData.Bonus30kGiven = 0;
    ProfileData.Reserved8 = 0;
}

void TMainForm::RunStateAction() {
    auto enterLevel = [this](int level, bool loadTextures) {
        if (loadTextures) LoadLevelTex(level);
        if (!LoadLevel(level)) {
            // The level cannot be played: leave its pictures and go back to the
            // main menu with a message instead of running on half a level.
            UnLoadLevelTex(level);
            ShowError("Level " + std::to_string(level) +
                      " could not be loaded: its files are missing or damaged (see debug.log).");
            GameState = State::MainMenu;
            return;
        }
        LoadingScreenFrame(*this);
        ReleaseLoadingMemory();
        GameState = State::Playing;
    };

    switch (GameState) {
        case State::IntroLogos:
            IntroFrame(*this);
            break;
        case State::MainMenu:
            MainMenuFrame(*this);
            break;
        case State::StartLevel:
            ReplayMode = false;
            enterLevel(ProfileData.CurrentLevel, true);
            break;
        case State::IntroDone:
            LoadProfile(*this, 0);
            GameState = State::MainMenu;
            break;
        case State::QuitLevel:
            if (LevelIsLoaded) {
                UnLoadLevel();
                UnLoadLevelTex(LoadedLevel);
            }
            GameState = State::MainMenu;
            break;
        case State::Paused:
            PauseMenuFrame(*this);
            break;
        case State::LevelCompleted:
            if (LevelIsLoaded) {
                UnLoadLevel();
                UnLoadLevelTex(LoadedLevel);
            }
            ProfileData.CurrentLevel += 1;
            ProfileData.LevelsCompleted += 1;
            SaveProfile(*this, 0);
            GameState = State::WorldMap;
            if (ProfileData.CurrentLevel == 2) {
                StartNewGameLives();
                ProfileData.CurrentLevel = 0;
                ProfileData.LevelsCompleted = 0;
                SaveProfile(*this, 0);
                GameState = State::EndSequence;
            }
            break;
        case State::Credits:
            CreditsFrame(*this);
            break;
        case State::WorldMap:
            WorldMapFrame(*this, ProfileData.CurrentLevel);
            break;
        case State::StartChosenLevel:
            ReplayMode = true;
            ProfileData.SavedLives = 5;
            enterLevel(ChosenLevel, true);
            break;
        case State::RestartChosenLevel:
            if (LevelIsLoaded) UnLoadLevel();
            enterLevel(ChosenLevel, false);
            break;
        case State::LifeLost:
            if (ProfileData.SavedLives != 0) {
                SaveProfile(*this, 0);
                if (LevelIsLoaded) UnLoadLevel();
                enterLevel(ProfileData.CurrentLevel, false);
            } else {
                if (LevelIsLoaded) {
                    UnLoadLevel();
                    UnLoadLevelTex(LoadedLevel);
                }
                StartNewGameLives();
                ProfileData.CurrentLevel = ProfileData.CurrentLevel > 5 ? 6 : 0;
                ProfileData.Score = 0;
                SaveProfile(*this, 0);
                SoundManager->PlaySound("game_over", 1.0f);
                GameState = State::GameOver;
            }
            break;
        case State::GameOver:
            GameOverFrame(*this);
            break;
        case State::EndSequence:
            SoundManager->LoadSound("end_music", true, 1.0f, 1.0f, false);
            SoundManager->PlaySound("end_music", 1.0f);
            PlaySplash(*this, "splash/end_" + Settings.Language + ".rds");
            SoundManager->StopAllSounds();
            SoundManager->UnloadSound("end_music");
            GameState = State::MainMenu;
            break;
        case State::IntroSequence:
            SoundManager->LoadSound("splash_music", true, 1.0f, 1.0f, false);
            SoundManager->PlaySound("splash_music", 1.0f);
            PlaySplash(*this, "splash/intro2_" + Settings.Language + ".rds");
            if (!Engine->QuitRequested())
                PlaySplash(*this, "splash/intro3_" + Settings.Language + ".rds");
            SoundManager->StopAllSounds();
            SoundManager->UnloadSound("splash_music");
            GameState = State::WorldMap;
            break;
        case State::Quit:
            terminated_ = true;
            break;
        default:
            break;  // unlisted states do nothing
    }
}

void TMainForm::PlayFrame() {
    if (!LevelIsLoaded) return;
    const auto tick = static_cast<double>(Engine->TickCount());

    if (GiftsLeft == 0 && !MissionComplete) {
        MissionComplete = true;
        SoundManager->StopAllSounds();
        SoundManager->PlaySound("end_mission", 1.0f);
    }
    if (LevelInfo.HasWater) {
        Landscape->AnimateWater(-0.1f, -0.1f, 0.1f);
        Landscape->SetWaterHeight(LevelInfo.WaterHeight +
                                  0.06f * static_cast<float>(std::sin(tick * 0.002)));
    }
    if (SunMesh) {
        SunMesh->SetPosition(PlayerX / 3 + 100, 35, 98);
        SunMesh->RotateRelative(true, FrameTime * 0.007f);
        const float s = static_cast<float>(std::sin(tick * 0.001));
        SunMesh->SetScale(1 + s / 10, 1 + s / 10, 1);
    }
    if (!MissionComplete && !PlayerDying) Input();
    if (!MissionComplete && !PlayerDying) Obsluga_Kamery();
    PoruszajPlatformami();
    Engine->Clear(0);
    Atmosphere->EnableFog(false);
    if (LevelInfo.MoveSky == 1) {
        if (SkyMesh) SkyMesh->SetTextureShift(-1, static_cast<float>(tick * 0.000005), 0, 1, 1);
        if (CloudsMesh)
            CloudsMesh->SetTextureShift(-1, CloudOffset,
                                        0.05f * static_cast<float>(std::sin(tick * 0.0001)), 1, 1);
        if (WindDirection == 0)
            CloudOffset -= FrameTime * 0.000055f;
        else if (WindDirection == 1)
            CloudOffset += FrameTime * 0.000055f;
    }
    if (SkyMesh) SkyMesh->Render();
    if (SunMesh) SunMesh->Render();
    Atmosphere->EnableFog(true);
    Landscape->Render(0, 0);

    Obsluga_Playera();
    if (Bullets) Bullets->UpdateBullets();
    if (Enemies) Enemies->UpdateEnemies();
    if (Particles) Particles->UpdateParticles();
    AutoDetail();
    RysujObiekty();

    if (LevelInfo.HasWater) Landscape->RenderWater(true);
    UpdateTimers(Status, FrameTime);
    Atmosphere->Render();
    Rysuj2d();
    Engine->RenderToScreen();
}

}  // namespace grumlet
