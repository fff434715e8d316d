// The start-up intro: three logos over music, each zooming slowly while it
// fades in and out; any key, click or controller button skips to the menu.
#include "frontend/Menu.h"

#include "progress/Profiles.h"
#include "run/RunContext.h"

#include <algorithm>

namespace grumlet {

namespace {

const char* const kIntroLogos[] = {"VelmoraLogo", "QuorvoLogo", "gameLogo"};

// Any key, mouse button or controller button.
bool SkipHeld(RunContext& run, int16_t button1) {
    return button1 != 0 || run.InputDevice->AnyHeld();
}

void DrawLogo(RunContext& run) {
    const TMenuUnit& m = run.Menu;
    const float w = static_cast<float>(run.ScreenWidth), h = static_cast<float>(run.ScreenHeight);
    const int32_t black = tv::Globals::RGBA(0, 0, 0, 1);
    run.Engine->Clear(0);
    run.Screen2D->BeginDraw();
    run.Screen2D->SetMode(5);
    run.Screen2D->SetBlending(6, 5, true);
    run.Screen2D->DrawFilledBox(0, 0, w, h, black, black, black, black);
    if (m.IntroLogo >= 1 && m.IntroLogo <= 3) {
        // The two maker logos are 512 units, the game's own logo twice that.
        const float base = m.IntroLogo == 3 ? 1024.0f : 512.0f;
        const float side = (m.IntroZoom + base) / run.Scale2DY;
        DrawImage(run, kIntroLogos[m.IntroLogo - 1], tv::Globals::RGBA(1, 1, 1, m.IntroAlpha), w / 2,
                  h / 2, side, side);
    }
    run.Screen2D->EndDraw();
    run.Engine->RenderToScreen();
}

}  // namespace

void IntroFrame(RunContext& run, TProgress&) {
    UseScreenPictures(run, MenuScreen::Intro);
    TMenuUnit& m = run.Menu;
    TVelmoraSoundSystem* sound = run.SoundManager.get();

    int mouseX = 0, mouseY = 0;
    int16_t button1 = 0;
    run.InputDevice->GetMouseState(mouseX, mouseY, button1);

    // The music starts again whenever it ends during the first 14.5 s of a logo.
    if (sound && !sound->IsSoundPlaying("intro") && m.IntroTime < 14.5f)
        sound->PlaySound("intro", 1.0f);

    // A skip counts only once the keys held from before have been let go; the
    // latch starts open, so a button held from start-up skips at once.
    const bool skipHeld = SkipHeld(run, button1);
    if (!skipHeld) m.SkipLatch = false;
    if (skipHeld && !m.SkipLatch) {
        if (sound) sound->StopAllSounds();
        m.ClickLatch = true;
        run.GameState = State::IntroDone;
    }

    m.IntroTickNow = static_cast<float>(run.Engine->TickCount());
    if (m.IntroTickPrev == 0) m.IntroTickPrev = m.IntroTickNow;
    m.IntroTime += (m.IntroTickNow - m.IntroTickPrev) * 0.001f;
    const float dt = m.IntroTickNow - m.IntroTickPrev;   // milliseconds

    if (m.IntroTime > 0) {
        if (!m.IntroLogoStarted) {
            m.IntroZoom = 0;
            m.IntroAlpha = 0;
            m.IntroLogoStarted = true;
            m.IntroLogo += 1;
        }
        DrawLogo(run);

        m.IntroZoom += dt * 0.01f;
        // Fade in over 0.5 s; the maker logos fade out from 5 s, the game's
        // logo from 13 s.
        if (m.IntroTime < 2) m.IntroAlpha = std::min(1.0f, m.IntroAlpha + dt * 0.002f);
        if (m.IntroTime > 5 && m.IntroLogo <= 2)
            m.IntroAlpha = std::max(0.0f, m.IntroAlpha - dt * 0.0005f);
        if (m.IntroTime > 13 && m.IntroLogo == 3)
            m.IntroAlpha = std::max(0.0f, m.IntroAlpha - dt * 0.001f);
        if (m.IntroTime > 7.8f && m.IntroLogo < 3) {
            m.IntroTime = 0;
            m.IntroLogoStarted = false;
        }
        if (m.IntroTime > 14.5f && sound) sound->FadeOutSound("intro", true);
        if (m.IntroTime > 16) {
            run.GameState = State::IntroDone;
            if (sound) sound->StopAllSounds();
        }
    }
    m.IntroTickPrev = m.IntroTickNow;
}

}  // namespace grumlet
