// A game folder for the fuzz targets that load levels: the names of the
// shipped game folder, each picture replaced by a 2 x 2 one (so that loading
// a level costs little), the shipped text files, level 0's files, no sounds.
// The game on it runs headless with a fixed clock.
#pragma once

#include "shell/MainForm.h"

#include <string>

namespace fuzz {

// Built once per process under ScratchDir() + "game/".
const std::string& TinyGameDir();
// A started game on it (FormCreate done), once per process.
grumlet::TMainForm& TinyGame();

}  // namespace fuzz
