// The game program: single instance, start-up, the idle-driven main loop and
// an orderly exit.
#include "shell/MainForm.h"
#include "base/platform/MessageBox.h"
#include "base/platform/NamedMutex.h"

#include <SDL.h>

#include <cstdio>
#include <string>

namespace {

// The window could not be opened: say why, in a box where there is a display
// to show one on.
void ReportDisplayFailure(const std::string& reason) {
    const bool haveDisplay = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!haveDisplay) {
        std::fprintf(stderr,
                     "grumlet: cannot open the display (%s). The game needs a graphical session "
                     "(X11 or Wayland) with OpenGL 3.3; run it under Xvfb on a machine without "
                     "a screen.\n",
                     reason.c_str());
        return;
    }
    grumlet::ShowErrorBox("The game window could not be opened: " + reason +
                              "\nThe game needs OpenGL 3.3 and a screen size the display can "
                              "show: choose another resolution in the launcher, or change res_x "
                              "and res_y in config.ini.",
                          "Error", true);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

int main() {
    grumlet::NamedMutex mutex;
    std::string lockProblem;
    switch (mutex.Acquire("VelmoraGame_Mutex_Name")) {
        case grumlet::NamedMutex::Result::Acquired:
            break;
        case grumlet::NamedMutex::Result::HeldElsewhere:
            grumlet::ShowErrorBox("This game is running already!", "Error", true);
            return 1;
        case grumlet::NamedMutex::Result::Unavailable:
            // Without a lock file a second copy cannot be noticed; that is no
            // reason to refuse the first one.
            lockProblem = "single-instance lock not available, starting anyway: " + mutex.Problem();
            std::fprintf(stderr, "grumlet: %s\n", lockProblem.c_str());
            break;
    }

    grumlet::TMainForm game;
    if (!game.FormCreate()) {
        std::string reason = SDL_GetError();
        if (reason.empty()) reason = "no reason given";
        game.FormDestroy();
        ReportDisplayFailure(reason);
        return 2;
    }
    if (!lockProblem.empty()) game.Log(lockProblem);
    bool done = false;
    while (!game.Terminated()) game.AppIdle(done);
    game.FormDestroy();
    return 0;
}
