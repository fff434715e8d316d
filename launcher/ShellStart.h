// Starting the game from the launcher.
#pragma once

#include <QString>

namespace launcher {

inline constexpr const char* kGameProgram = "grumlet";

// Starts `folder` + "grumlet" with `folder` as its working directory, detached
// from the launcher. The folder ends in '/'. False when it could not start.
bool StartGame(const QString& folder);

}  // namespace launcher
