#include "frontend/Menu.h"

#include "shell/RunContext.h"

namespace grumlet {

// The start-up logos arrive with their own work; until then the intro ends at once.
void IntroFrame(RunContext& run, TProgress&) { run.GameState = State::IntroDone; }

}  // namespace grumlet
