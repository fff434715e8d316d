// The settings launcher: one copy at a time, one window.
#include <QApplication>

#include "DisplayModes.h"
#include "MessageBox.h"
#include "NamedMutex.h"
#include "ShellStart.h"
#include "launchermain.h"

int main(int argc, char** argv) {
    // Held until the process ends, also while the game it started runs.
    const launcher::NamedMutex mutex("VelmoraLauncher_Mutex_Grumlet");
    if (!mutex.Acquired()) {
        launcher::ShowErrorBox("This launcher is running already!", "Error");
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(launcher::kLauncherTitle);
    QApplication::setApplicationDisplayName(launcher::kLauncherTitle);

    const auto display = launcher::OpenPrimaryDisplay();
    launcher::TForm1 form({QCoreApplication::applicationDirPath() + "/", display.get(),
                           [](const QString& dir) { launcher::StartGame(dir); }});
    form.show();
    return app.exec();
}
