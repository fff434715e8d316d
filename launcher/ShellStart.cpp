#include "ShellStart.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace launcher {

bool StartGame(const QString& program, const QString& workingDir) {
    // An absolute path: the program is never looked up in the current directory
    // or on PATH.
    const QString path = QFileInfo(program).absoluteFilePath();
    return QProcess::startDetached(path, {}, QDir(workingDir).absolutePath());
}

}  // namespace launcher
