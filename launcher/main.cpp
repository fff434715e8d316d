// The settings launcher: one copy at a time, one window.
#include <QApplication>
#include <QIcon>

#include <cstdio>

#include "DisplayModes.h"
#include "MessageBox.h"
#include "NamedMutex.h"
#include "ShellStart.h"
#include "launchermain.h"
#include "base/platform/UserFolders.h"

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
    // The desktop entry the window belongs to (its icon and name on Wayland).
    QGuiApplication::setDesktopFileName(tamblewick::kAppId);

    // The same folders as the game: the shipped data beside or above the
    // program, the player's config.ini there or in the player's own folder.
    const std::string exeDir = QCoreApplication::applicationDirPath().toStdString() + "/";
    const tamblewick::DataLocation data = tamblewick::FindDataDir(exeDir);
    const tamblewick::GameFolders folders = tamblewick::FoldersFor(data);
    if (!folders.problem.empty()) std::fprintf(stderr, "launcher: %s\n", folders.problem.c_str());

    QIcon icon;
    for (int size : {48, 64, 128, 256}) icon.addFile(QString::fromStdString(tamblewick::IconFile(folders, size)));
    QApplication::setWindowIcon(icon);

    const QString program = QString::fromStdString(tamblewick::GameProgram(exeDir, data.installed));
    const QString dataDir = QString::fromStdString(folders.dataDir);
    const auto display = launcher::OpenPrimaryDisplay();
    launcher::TLauncherEnv env{dataDir, display.get(), [program, dataDir](const QString&) {
                                   // The window steps aside either way; say why nothing follows.
                                   if (!launcher::StartGame(program, dataDir))
                                       std::fprintf(stderr, "launcher: cannot start %s\n",
                                                    program.toLocal8Bit().constData());
                               }};
    if (folders.perUser) env.ConfigDir = QString::fromStdString(folders.configDir);
    launcher::TForm1 form(env);
    form.show();
    return app.exec();
}
