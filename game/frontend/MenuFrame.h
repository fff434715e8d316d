// How the menu screens build one frame: the pointer, the frame's start and
// end, the item under the pointer with its sound, and the captions.
#pragma once

#include "engine/Engine.h"

#include <cstdint>
#include <string>

namespace grumlet {

struct RunContext;

struct TPointer {
    int x = 0, y = 0;       // window pixels
    bool button1 = false;
};

// The screen size as reals, and the virtual-to-pixel scales.
struct TScreenSize {
    float W = 0, H = 0;     // ScreenWidth, ScreenHeight
    int32_t Wi = 0, Hi = 0; // the same as integers, for the integer divisions of the layouts
    float sx = 1, sy = 1;   // Scale2DX, Scale2DY
};
TScreenSize ScreenSize(const RunContext& run);

TPointer ReadPointer(RunContext& run);
// Engine.Clear with 0, then the 2D batch in mode 5.
void BeginScreen(RunContext& run);
// The 2D batch ends and the frame is shown.
void EndScreen(RunContext& run);
// The game's own arrow, centred on the pointer.
void DrawPointer(RunContext& run, const TPointer& pointer);

// "menu_ontop" when the pointer has come onto another item; moving off all
// items is silent.
void PlayHoverSound(RunContext& run);
void PlayMenuSound(RunContext& run, const std::string& name);

// A caption of item `item`: in the highlight colour at 1.05 times its scale
// when the item is under the pointer, else as given.
void DrawItemCaption(RunContext& run, const std::string& part, const tv::BitmapParts& sheet,
                     float x, float y, int item, int32_t colour, float scale);

// Layout steps of n virtual units, rounded to whole pixels.
int32_t Step(const RunContext& run, float n);

constexpr int kNoItem = 99;

}  // namespace grumlet
