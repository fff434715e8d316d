// How a script drives the real game object between main-loop passes: its
// input events written into the engine's input, and the values its
// way-points test read from the game. Shared by grumlet-sim and the
// benchmarks that play the shipped scripts.
#pragma once

#include "Script.h"

#include <string>

namespace tv {
struct InputSnapshot;
}
namespace grumlet {
class TMainForm;
}

namespace sim {

// One event of a script as the window's events would bring it: a key that
// goes down is fresh for the next frame, and the device used last is noted.
void ApplyEvent(tv::InputSnapshot& in, const ScriptEvent& e);

// The values script way-points test, read after a pass (gameDir: the game
// folder, whose profile 0 the disk_* values come from).
Probe ProbeGame(const grumlet::TMainForm& g, const std::string& gameDir);

}  // namespace sim
