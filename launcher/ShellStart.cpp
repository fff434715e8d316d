#include "ShellStart.h"

#include <QDir>
#include <QProcess>

namespace launcher {

bool StartGame(const QString& folder) {
    // An absolute path: the program is never looked up in the current directory
    // or on PATH.
    const QString dir = QDir(folder).absolutePath();
    return QProcess::startDetached(dir + "/" + kGameProgram, {}, dir);
}

}  // namespace launcher
