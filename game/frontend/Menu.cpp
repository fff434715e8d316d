#include "frontend/Menu.h"

#include "shell/IniFile.h"
#include "frontend/Profiles.h"
#include "shell/RunContext.h"

#include <chrono>

namespace grumlet {

// The menu screens arrive with their own work. Until then each screen shows a
// plain frame and moves on the way a player would expect: the intro ends at
// once, the main menu starts the campaign, paused play resumes.

namespace {
void PlainFrame(RunContext& run) {
    run.Engine->Clear(0);
    run.Engine->RenderToScreen();
}
}  // namespace

void MainMenuFrame(RunContext& run, TProgress&) {
    PlainFrame(run);
    run.GameState = State::WorldMap;
}
void PauseMenuFrame(RunContext& run, TProgress&) {
    PlainFrame(run);
    run.GameState = State::Playing;
}
void GameOverFrame(RunContext& run, TProgress&) {
    PlainFrame(run);
    run.GameState = State::MainMenu;
}
void LoadingScreenFrame(RunContext& run) {
    if (!run.Engine || !run.Screen2D) return;   // nothing to draw on yet
    // Loading calls this after every step, dozens of times per level; waiting
    // for the display each time would make loading several times slower than
    // the work itself. A new frame is shown at most every 40 ms of real time,
    // which still turns the disc smoothly. A fixed-clock run shows every frame
    // so that it stays reproducible.
    using namespace std::chrono;
    const double now = duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
    if (!run.Options.fixedClock && now - run.Menu.LastLoadingFrameMs < 40.0) return;
    run.Menu.LastLoadingFrameMs = now;

    const float w = static_cast<float>(run.ScreenWidth), h = static_cast<float>(run.ScreenHeight);
    const int32_t white = tv::Globals::RGBA(1, 1, 1, 1);
    run.Engine->Clear(0);
    run.Screen2D->BeginDraw();
    run.Screen2D->SetMode(5);
    DrawImage(run, "TestTest", white, static_cast<float>(run.ScreenWidth / 2),
              static_cast<float>(run.ScreenHeight / 2), w, h);
    const float disc = 128 / run.Scale2DX;
    DrawImage(run, run.Menu.LoadingDisc ? "cd2" : "cd1", white, w / 1.1f, h / 1.1f, disc, disc);
    run.Menu.LoadingDisc = !run.Menu.LoadingDisc;
    run.Screen2D->EndDraw();
    run.Engine->RenderToScreen();
}
void CreditsFrame(RunContext& run, TProgress&) {
    PlainFrame(run);
    run.GameState = State::MainMenu;
}
void WorldMapFrame(RunContext& run, TProgress&, int) {
    PlainFrame(run);
    run.GameState = State::StartLevel;
}

void DrawImageId(RunContext& run, int textureId, int32_t colour, float cx, float cy, float w,
                 float h) {
    run.Screen2D->DrawTexture(textureId, cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, colour,
                               colour, colour, colour, 0, 0, 1, 1);
}
void DrawImage(RunContext& run, const std::string& name, int32_t colour, float cx, float cy,
               float w, float h) {
    DrawImageId(run, run.Globals->GetTex(name), colour, cx, cy, w, h);
}
bool Button(RunContext& run, const std::string& name, float cx, float cy, float w, float h) {
    return run.Screen2D->DrawButton(run.Globals->GetTex(name + "1"),
                                     run.Globals->GetTex(name + "0"),
                                     RoundHalfEven(cx - w / 2), RoundHalfEven(cy - h / 2),
                                     RoundHalfEven(cx + w / 2), RoundHalfEven(cy + h / 2)) != 0;
}
bool SquareButton(RunContext& run, const std::string& name, float cx, float cy, float size) {
    return Button(run, name, cx, cy, size, size);
}

}  // namespace grumlet
