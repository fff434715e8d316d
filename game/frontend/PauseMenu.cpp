#include "frontend/Menu.h"

#include "shell/RunContext.h"

namespace grumlet {

void PauseMenuFrame(RunContext& run, TProgress&) {
    run.Engine->Clear(0);
    run.Engine->RenderToScreen();
    run.GameState = State::Playing;
}

}  // namespace grumlet
