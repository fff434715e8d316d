// How the menu screens build one frame: the pointer, the frame's start and
// end, the item under the pointer with its sound, and the captions.
#pragma once

#include "engine/Engine.h"
#include "frontend/Menu.h"

#include <cstdint>
#include <initializer_list>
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

constexpr int kNoItem = kNoMenuItem;

// What the keyboard and the controller ask of a menu screen in this frame.
struct TMenuKeys {
    bool activate = false;   // Enter, Space; controller A
    bool back = false;       // Escape (or the pause key); controller B
    bool start = false;      // controller Start
    bool any() const { return activate || back || start; }
};
// Screens that keep a focus of their own besides MenuScreen's.
constexpr int kNewGamePanel = 100;
// Reads the keys and the controller for a menu screen and moves the focus
// among `items` (the screen's items in order; arrows or d-pad or stick up
// and left go to the previous one, down and right to the next, wrapping).
// The focus starts on `first` when the screen is new. The first key after
// the mouse only takes over the item under the pointer.
TMenuKeys NavigateMenu(RunContext& run, int screen, std::initializer_list<int> items, int first);
// True while the mouse is the device used last: its pointer shows and its
// highlight counts.
bool PointerDrives(const RunContext& run);
// A menu action taken by a key or a button: the screen that follows does not
// take it again while it is held (the play frame for the play keys).
void LatchMenuKeys(RunContext& run);

}  // namespace grumlet
