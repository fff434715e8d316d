// A level's spawn files - cpu.rdi (enemies), goodies.rdi and popup.rdi
// (tutorial banners) - as the level load reads them, then a few play frames
// on the level they fill and its unloading.
//
// Input: the three files one after the other, each ended by a zero byte
// (a missing part is an empty file).
#include "FuzzSupport.h"
#include "TinyGame.h"

#include "levels/LevelFiles.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    grumlet::TMainForm& game = fuzz::TinyGame();
    static const bool texturesLoaded = (game.LoadLevelTex(0), true);
    (void)texturesLoaded;
    const uint8_t* part = data;
    const uint8_t* end = data + size;
    for (const char* name : {"cpu.rdi", "goodies.rdi", "popup.rdi"}) {
        const uint8_t* stop = std::find(part, end, uint8_t{0});
        fuzz::WriteScratch(std::string("game/lvl/level0/") + name, part,
                           static_cast<size_t>(stop - part));
        part = stop == end ? end : stop + 1;
    }

    if (!game.LoadLevel(0)) __builtin_trap();   // the level's own files are whole
    const grumlet::LevelWorld& w = *game.World;
    const float lo = std::min(w.LevelInfo.MinX, w.LevelInfo.MaxX) - grumlet::kPlaceMarginX;
    const float hi = std::max(w.LevelInfo.MinX, w.LevelInfo.MaxX) + grumlet::kPlaceMarginX;
    auto inside = [&](float x, float y) {
        return x >= lo && x <= hi && std::fabs(y) <= grumlet::kPlaceMaxHeight;
    };
    for (int i = 1; i <= grumlet::kGoodieSlots; ++i) {
        const auto& g = w.Goodies->Items[i];
        if (g.Active && !inside(g.X, g.Y)) __builtin_trap();
    }
    for (int i = 1; i <= grumlet::kPopupSlots; ++i) {
        const auto& p = w.PopUp.Popups[i];
        if (p.Active && !inside(p.X, p.Y)) __builtin_trap();
    }
    for (int i = 1; i <= grumlet::kEnemySlots; ++i) {
        const auto& e = w.Enemies->Slots[i];
        // An enemy's height follows the ground or its species.
        if (e.Active && (!inside(e.X, 0) || !std::isfinite(e.Y))) __builtin_trap();
    }

    game.Run.GameState = grumlet::State::Playing;
    auto& keys = game.Run.Engine->inputSnapshot().keys;
    bool done = false;
    for (int pass = 0; pass < 6; ++pass) {
        keys[SDL_SCANCODE_RIGHT] = pass < 3;
        keys[SDL_SCANCODE_LEFT] = pass >= 3;
        keys[SDL_SCANCODE_SPACE] = pass == 1;
        game.AppIdle(done);
        if (game.Run.GameState != grumlet::State::Playing) break;
    }
    keys = {};
    if (game.LevelLoaded()) game.UnLoadLevel();
    game.Run.GameState = grumlet::State::MainMenu;
    return 0;
}
