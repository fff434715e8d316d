// Options of a game object run by a benchmark: fixed seed, scripted input,
// no dialog boxes, a window of the given size (offscreen with
// SDL_VIDEODRIVER=offscreen). The clock is fixed unless a benchmark wants
// the real one (loading frames paced as in the game).
#pragma once

#include "shell/RunContext.h"

#include <string>

namespace benchgame {

inline grumlet::GameOptions ScriptedGameOptions(const std::string& gameDir, tv::BackendKind backend,
                                                int width, int height, bool fixedClock = true) {
    grumlet::GameOptions o;
    o.backend = backend;
    o.gameDir = gameDir;
    o.fixedClock = fixedClock;
    o.fixedSeed = true;
    o.interactiveDialogs = false;
    o.scriptedInput = true;
    o.forceWidth = width;
    o.forceHeight = height;
    o.forceWindowed = true;
    return o;
}

}  // namespace benchgame
