// merged.obj and collision.obj as the level load reads them, then a few play
// frames on the level they make and its unloading.
//
// Input: a 16-bit little-endian length L, L bytes laid over the start of
// merged.obj, the rest laid over the start of collision.obj; both files are
// filled up to their fixed sizes with zeros.
#include "FuzzSupport.h"
#include "TinyGame.h"

#include "base/LevelTypes.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    grumlet::TMainForm& game = fuzz::TinyGame();
    static const bool texturesLoaded = (game.LoadLevelTex(0), true);
    (void)texturesLoaded;
    if (size < 2) return 0;
    const size_t mergedPart = std::min<size_t>(size - 2, data[0] | data[1] << 8);
    std::vector<uint8_t> merged(grumlet::kMergedObjSize, 0), boxes(grumlet::kCollisionObjSize, 0);
    std::copy_n(data + 2, std::min(mergedPart, merged.size()), merged.begin());
    std::copy_n(data + 2 + mergedPart, std::min(size - 2 - mergedPart, boxes.size()), boxes.begin());
    const std::string level = "game/lvl/level0/";
    fuzz::WriteScratch(level + "merged.obj", merged.data(), merged.size());
    fuzz::WriteScratch(level + "collision.obj", boxes.data(), boxes.size());

    if (!game.LoadLevel(0)) return 0;
    game.Run.GameState = grumlet::State::Playing;
    auto& keys = game.Run.Engine->inputSnapshot().keys;
    bool done = false;
    for (int pass = 0; pass < 6; ++pass) {
        keys[SDL_SCANCODE_RIGHT] = pass < 3;
        keys[SDL_SCANCODE_LEFT] = pass >= 3;
        keys[SDL_SCANCODE_UP] = pass == 1;
        game.AppIdle(done);
        if (game.Run.GameState != grumlet::State::Playing) break;
    }
    keys = {};
    if (game.LevelLoaded()) game.UnLoadLevel();
    game.Run.GameState = grumlet::State::MainMenu;
    return 0;
}
