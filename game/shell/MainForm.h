// The game object: the run context, the player's progress and the world of
// the level being played, the main loop with its game states, and the
// game's named steps as one-line forwarders to the functions that do the
// work. Nothing lives in namespace-scope variables, so a test can build a
// fresh game and two games can live in one process.
#pragma once

#include "frontend/SplashScreen.h"
#include "progress/Profiles.h"
#include "run/RunContext.h"
#include "world/LevelWorld.h"

#include <memory>
#include <string>
#include <vector>

namespace grumlet {

struct Recording;
struct RecordingHeader;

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
    // The engine objects of the run and the splash player.
    void EngineCreate();
    bool EngineInit();
    // One pass of the main loop; done is always set to false. The first
    // pass starts the run's recording or replay.
    void AppIdle(bool& done);
    // The replay ended: it matched, or differs (Run.Replayer says where);
    // a replay shown to a player was stopped by a key.
    bool ReplayOver() const { return replayOver_; }
    bool ReplayStopped() const { return replayStopped_; }
    // The title screen's demo is being shown.
    bool DemoPlaying() const { return demo_ != nullptr; }
    // After this long without input the main menu shows the demo.
    static constexpr int64_t kDemoAfterMs = 30000;
    // True once state 66 or a closed window has ended the game.
    bool Terminated() const { return terminated_; }
    // One frame of play, the only place its order is written down.
    void PlayFrame();
    void LoadBaseTex();

    // ---- Levels ----------------------------------------------------------
    void LoadLevelTex(int level);
    void UnLoadLevelTex(int level);
    void GetTexInfo(const std::string& entry, float& x, float& y);
    // False when the level files could not be read (no level is loaded then).
    bool LoadLevel(int level);
    void UnLoadLevel() { World.reset(); }
    void AutoDetail();
    bool LevelLoaded() const { return World != nullptr; }

    // ---- Steps of a play frame (a level must be loaded) ------------------
    void Input();
    void UpdateDebugCursor();
    void Obsluga_Kamery();
    void Obsluga_Playera();
    void Player_SetPosition();
    void Obsluga_Kolizji();
    void PoruszajPlatformami();
    void GodModeOn(int seconds);
    void GodModeOff();
    void Flash(float duration, float strength) { World->Hero.Flash(duration, strength); }
    void RysujObiekty();
    void Rysuj2d();

    void Log(const std::string& line) { Run.Log(line); }
    void ShowError(const std::string& text, const std::string& caption = "Error") {
        Run.ShowError(text, caption);
    }

    RunContext Run;
    TProgress Progress;
    // The level being played; destroyed before the engine objects it was built with.
    std::unique_ptr<LevelWorld> World;
    // Plays the story pictures; only the shell starts them.
    std::unique_ptr<Tsplashscreen> Splash;

    // The first line of the log: where the settings and the profile are.
    std::string FilesLogLine() const;
    // The centre of the window as it opened (not set in full screen).
    int WindowCentreX() const { return windowCentreX_; }
    int WindowCentreY() const { return windowCentreY_; }

private:
    // The window icon's size; SDL takes one picture and the desktop scales it.
    static constexpr int kWindowIconSize = 128;
    void RunPass();
    void StartTape();
    void EndPassOnTape();
    // The recorded run's progress and profile, held in memory only.
    void TakeRecordedProgress(const RecordingHeader& h);
    // The title screen's demo: a shipped recording of level 0, played over
    // the run (which goes on recording the player) from the state the
    // recorded run started in; everything it changes is put back after.
    void WatchMenuIdle();
    void StartDemo();
    void DemoPassEnd();
    void EndDemo(const std::string& why);
    struct DemoRun;
    std::unique_ptr<DemoRun> demo_;
    // The shipped recording (loaded when first needed; demoUnavailable_ once
    // it could not be), and since when (engine milliseconds) the main menu
    // has seen no input (-1: not watching).
    std::shared_ptr<const Recording> demoRecording_;
    bool demoUnavailable_ = false;
    int64_t menuIdleSinceMs_ = -1;
    int idlePointerX_ = -1, idlePointerY_ = -1;
    bool demoDue_ = false;
    void RunStateAction();
    // Writes the full-screen state F11 or Alt+Enter chose to config.ini.
    void RememberFullScreen();
    // Loads a level with its pictures, or goes back to the menu with a message.
    void EnterLevel(int level, bool loadPictures);
    // The campaign is over: the record of a new game is saved, in one
    // step, and the end sequence follows.
    void FinishCampaign();
    int windowCentreX_ = 0, windowCentreY_ = 0;
    int textureMemoryMB_ = 0;   // what the texture factory says is free, in MB
    bool terminated_ = false;
    bool formCreated_ = false;
    std::string iconProblem_;   // logged once the log is open
    bool tapeStarted_ = false;
    bool replayOver_ = false;
    bool replayStopped_ = false;
};

}  // namespace grumlet
