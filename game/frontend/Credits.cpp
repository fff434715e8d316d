// The credits: logo, authors, studio and web address, until a click, a key or a button.
#include "frontend/Menu.h"

#include "frontend/MenuFrame.h"
#include "progress/Profiles.h"
#include "run/RunContext.h"

#include <cmath>

namespace grumlet {

void CreditsFrame(RunContext& run, TProgress&) {
    UseScreenPictures(run, MenuScreen::Credits);
    // Escape, Enter or Space, or a controller's A, B or Start, as well as a
    // click; read before the frame is shown, which ends their freshness.
    const TMenuKeys keys = NavigateMenu(run, static_cast<int>(MenuScreen::Credits), {}, kNoItem);
    BeginScreen(run);
    const TScreenSize s = ScreenSize(run);
    const int32_t black = tv::Globals::RGBA(0, 0, 0, 1), white = tv::Globals::RGBA(1, 1, 1, 1);
    run.Screen2D->DrawFilledBox(0, 0, s.W, s.H, black, black, black, black);
    DrawImage(run, "gameLogo", white, s.W / 2, s.H / 6, 512 / s.sy, 512 / s.sy);
    // The authors bob by 10 pixels, about once in 2.1 seconds.
    const double bob = 10 * std::sin(run.Engine->TickCount() * 0.003);
    DrawImage(run, "author", white, s.W / 2, s.H / 2 - static_cast<float>(bob), 1024 / s.sy,
              512 / s.sy);
    DrawImage(run, "VelmoraLogo", white, s.W / 2, s.H - s.H / 5, 256 / s.sy, 256 / s.sy);
    DrawImage(run, "WWW", white, s.W / 2, s.H - s.H / 11, 256 / s.sy, 32 / s.sy);
    EndScreen(run);

    TMenuUnit& m = run.Menu;
    const TPointer pointer = ReadPointer(run);
    if (!pointer.button1) m.ClickLatch = false;
    if ((pointer.button1 && !m.ClickLatch) || run.InputDevice->IsKeyPressed(tv::Key::Escape) ||
        keys.any()) {
        if (keys.any()) LatchMenuKeys(run);
        m.ClickLatch = true;
        run.GameState = State::MainMenu;
    }
}

}  // namespace grumlet
