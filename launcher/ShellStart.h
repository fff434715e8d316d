// Starting the game from the launcher.
#pragma once

#include <QString>

namespace launcher {

// Starts the game program (an absolute path) with workingDir as its working
// directory, detached from the launcher. False when it could not start.
bool StartGame(const QString& program, const QString& workingDir);

}  // namespace launcher
