// The game program: single instance, start-up, the idle-driven main loop and
// an orderly exit.
#include "shell/MainForm.h"
#include "shell/platform/MessageBox.h"
#include "shell/platform/NamedMutex.h"

#include <cstdio>

int main() {
    grumlet::NamedMutex mutex;
    if (!mutex.Acquire("VelmoraGame_Mutex_Name")) {
        grumlet::ShowErrorBox("This game is running already!", "Error", true);
        return 1;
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
    bool done = false;
    while (!game.Terminated()) game.AppIdle(done);
    game.FormDestroy();
    return 0;
}
