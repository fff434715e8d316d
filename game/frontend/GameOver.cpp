#include "frontend/Menu.h"

#include "shell/RunContext.h"

namespace grumlet {

void GameOverFrame(RunContext& run, TProgress&) {
    run.Engine->Clear(0);
    run.Engine->RenderToScreen();
    run.GameState = State::MainMenu;
}

}  // namespace grumlet
