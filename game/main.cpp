// The game program: single instance, start-up, the idle-driven main loop and
// an orderly exit.
#include "shell/MainForm.h"
#include "shell/platform/MessageBox.h"
#include "shell/platform/NamedMutex.h"

#include <cstdio>
#include <string>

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
        std::fprintf(stderr,
                     "grumlet: cannot open the display. The game needs a graphical session "
                     "(X11 or Wayland) with OpenGL 3.3; run it under Xvfb on a machine without "
                     "a screen.\n");
        game.FormDestroy();
        return 2;
    }
    if (!lockProblem.empty()) game.Log(lockProblem);
    bool done = false;
    while (!game.Terminated()) game.AppIdle(done);
    game.FormDestroy();
    return 0;
}
