// A level's `textures` list as the level's texture load reads it: every
// entry becomes a picture name under gfx/ and a section of gfx/ratio.rdi.
#include "FuzzSupport.h"
#include "TinyGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    grumlet::TMainForm& game = fuzz::TinyGame();
    fuzz::WriteScratch("game/lvl/level0/textures", data, size);
    game.LoadLevelTex(0);
    game.UnLoadLevelTex(0);
    if (game.Run.Engine->TextureCount() > 1000) __builtin_trap();   // textures are not left behind
    return 0;
}
