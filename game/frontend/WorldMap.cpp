#include "frontend/Menu.h"

#include "shell/RunContext.h"

namespace grumlet {

void WorldMapFrame(RunContext& run, TProgress&, int) {
    run.Engine->Clear(0);
    run.Engine->RenderToScreen();
    run.GameState = State::StartLevel;
}

}  // namespace grumlet
