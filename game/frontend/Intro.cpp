#include "frontend/Menu.h"

#include "shell/RunContext.h"

namespace grumlet {

void IntroFrame(RunContext& run, TProgress&) { run.GameState = State::IntroDone; }

}  // namespace grumlet
