// The settings launcher: one copy at a time, one window.
#include <QApplication>

#include <cstdio>

#include "DisplayModes.h"
#include "MessageBox.h"
#include "NamedMutex.h"
#include "ShellStart.h"
#include "launchermain.h"

int main(int argc, char** argv) {
    // Qt would abort in its platform plugin; say what is missing instead.
    if (!launcher::DisplayAvailable()) {
        std::fprintf(stderr,
                     "launcher: no display. The launcher needs a graphical session (X11 or "
                     "Wayland): DISPLAY and WAYLAND_DISPLAY are not set.\n");
        return 2;
    }

    // Held until the process ends, also while the game it started runs.
    const launcher::NamedMutex mutex("VelmoraLauncher_Mutex_Grumlet");
    switch (mutex.result()) {
        case launcher::NamedMutex::Result::Acquired:
            break;
        case launcher::NamedMutex::Result::HeldElsewhere:
            launcher::ShowErrorBox("This launcher is running already!", "Error");
            return 1;
        case launcher::NamedMutex::Result::Unavailable:
            // A second copy cannot be noticed then; that is no reason to
            // refuse the first one.
            std::fprintf(stderr, "launcher: single-instance lock not available, starting anyway: %s\n",
                         mutex.Problem().c_str());
            break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(launcher::kLauncherTitle);
    QApplication::setApplicationDisplayName(launcher::kLauncherTitle);

    const auto display = launcher::OpenPrimaryDisplay();
    launcher::TForm1 form({QCoreApplication::applicationDirPath() + "/", display.get(),
                           [](const QString& dir) {
                               // The window steps aside either way; say why nothing follows.
                               if (!launcher::StartGame(dir))
                                   std::fprintf(stderr, "launcher: cannot start %s%s\n",
                                                dir.toLocal8Bit().constData(),
                                                launcher::kGameProgram);
                           }});
    form.show();
    return app.exec();
}
