#include "frontend/Menu.h"

#include "run/RunContext.h"

#include <chrono>

namespace grumlet {

void UseLoadingScreenPictures(RunContext& run) {
    UseScreenPictures(run, MenuScreen::Loading);
    ReleaseScreenPictures(run, {MenuScreen::Loading});
}

void LoadingScreenFrame(RunContext& run) {
    if (!run.Engine || !run.Screen2D) return;   // nothing to draw on yet
    UseLoadingScreenPictures(run);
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
    run.Engine->PresentLoadingFrame();
}

}  // namespace grumlet
