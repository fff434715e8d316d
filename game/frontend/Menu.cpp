// Widgets shared by the front-end screens, the HUD and the pop-ups, and the
// pieces every menu frame is built from.
#include "frontend/Menu.h"

#include "frontend/MenuFrame.h"
#include "base/IniFile.h"
#include "run/RunContext.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <vector>

namespace grumlet {

// Draws the whole texture (coordinates 0..1), centred on (cx, cy), with the same colour at all
// four corners. For example, cx=400 and w=200 cover x from 300 to 500.
void DrawImageId(RunContext& run, int textureId, int32_t colour, float cx, float cy, float w,
                 float h) {
    run.Screen2D->DrawTexture(textureId, cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, colour,
                               colour, colour, colour, 0, 0, 1, 1);
}
void DrawImage(RunContext& run, const std::string& name, int32_t colour, float cx, float cy,
               float w, float h) {
    DrawImageId(run, run.Globals->GetTex(name), colour, cx, cy, w, h);
}
// The "1" picture is the one MenuButton shows for a focused item. The edges are rounded to whole
// pixels with RoundHalfEven. The result is true when DrawButton returns nonzero.
bool Button(RunContext& run, const std::string& name, float cx, float cy, float w, float h) {
    return run.Screen2D->DrawButton(run.Globals->GetTex(name + "1"),
                                     run.Globals->GetTex(name + "0"),
                                     RoundHalfEven(cx - w / 2), RoundHalfEven(cy - h / 2),
                                     RoundHalfEven(cx + w / 2), RoundHalfEven(cy + h / 2)) != 0;
}
bool SquareButton(RunContext& run, const std::string& name, float cx, float cy, float size) {
    return Button(run, name, cx, cy, size, size);
}

bool MenuButton(RunContext& run, const std::string& name, float cx, float cy, float w, float h,
                int item) {
    // While the mouse drives, the pointer alone decides the highlight and the result, and the
    // keyboard focus is ignored.
    if (PointerDrives(run)) return Button(run, name, cx, cy, w, h);
    const bool focused = run.Menu.Focus == item;
    const int32_t white = tv::Globals::RGBA(1, 1, 1, 1);
    // Under the keys, nothing is read from the pointer: the "1" picture marks the focused item.
    // Callers then set MenuSelection from the result, so Enter acts on the focused item.
    run.Screen2D->DrawTexture(run.Globals->GetTex(name + (focused ? "1" : "0")),
                              static_cast<float>(RoundHalfEven(cx - w / 2)),
                              static_cast<float>(RoundHalfEven(cy - h / 2)),
                              static_cast<float>(RoundHalfEven(cx + w / 2)),
                              static_cast<float>(RoundHalfEven(cy + h / 2)), white, white, white,
                              white);
    return focused;
}

bool PointerDrives(const RunContext& run) {
    return run.InputDevice->LastDevice() == tv::InputDevice::Mouse;
}

void LatchMenuKeys(RunContext& run) { run.Menu.PlayKeysLatch = true; }

TMenuKeys NavigateMenu(RunContext& run, int screen, std::initializer_list<int> items, int first) {
    TMenuUnit& m = run.Menu;
    const tv::Input& in = *run.InputDevice;
    // The Hit queries count a key or button only on the frame it is pressed, so holding an arrow
    // moves the focus one step.
    const auto key = [&in](int scancode) { return in.WasScancodeHit(scancode); };
    const auto pad = [&in](int button) { return in.WasPadHit(button); };
    TMenuKeys k;
    k.activate = key(SDL_SCANCODE_RETURN) || key(SDL_SCANCODE_KP_ENTER) ||
                 key(SDL_SCANCODE_SPACE) || pad(tv::Pad::A);
    k.back = key(SDL_SCANCODE_ESCAPE) || key(run.Settings.Keys.Pause) || pad(tv::Pad::B);
    k.start = pad(tv::Pad::Start);
    const bool previous = key(SDL_SCANCODE_UP) || key(SDL_SCANCODE_LEFT) ||
                          pad(tv::Pad::DpadUp) || pad(tv::Pad::DpadLeft) ||
                          pad(tv::Pad::StickUp) || pad(tv::Pad::StickLeft);
    const bool next = key(SDL_SCANCODE_DOWN) || key(SDL_SCANCODE_RIGHT) ||
                      pad(tv::Pad::DpadDown) || pad(tv::Pad::DpadRight) ||
                      pad(tv::Pad::StickDown) || pad(tv::Pad::StickRight);

    const std::vector<int> list(items);
    const auto listed = [&list](int item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    };
    // The focus goes back to `first` on a screen other than the last one navigated, or when the
    // focus is not one of `items`. An example is the switch from the main menu's items to the
    // new-game panel.
    if (m.FocusScreen != screen || !listed(m.Focus)) m.Focus = first;
    m.FocusScreen = screen;
    const bool keys = !PointerDrives(run);
    // On the first frame after the mouse drove, the focus jumps to the item that was under the
    // pointer. An arrow pressed on that same frame is not applied.
    if (keys && !m.KeysDrove && listed(m.PrevMenuSelection)) {
        // The keys take over where the pointer was.
        m.Focus = m.PrevMenuSelection;
    } else if (keys && !list.empty() && previous != next) {
        const auto at = std::find(list.begin(), list.end(), m.Focus) - list.begin();
        const auto n = static_cast<std::ptrdiff_t>(list.size());
        // Adding n-1 instead of subtracting 1 keeps the index non-negative before %. For example,
        // with 4 items, "previous" from index 0 gives (0+3)%4 = 3 and "next" from index 3 gives
        // 4%4 = 0.
        m.Focus = list[static_cast<size_t>((at + (next ? 1 : n - 1)) % n)];
    }
    // Remembering the driver for the next frame is what lets the takeover above happen only once
    // per switch from the mouse.
    m.KeysDrove = keys;
    return k;
}

TScreenSize ScreenSize(const RunContext& run) {
    TScreenSize s;
    s.Wi = run.ScreenWidth;
    s.Hi = run.ScreenHeight;
    s.W = static_cast<float>(s.Wi);
    s.H = static_cast<float>(s.Hi);
    s.sx = run.Scale2DX;
    s.sy = run.Scale2DY;
    return s;
}

TPointer ReadPointer(RunContext& run) {
    TPointer p;
    int16_t button = 0;
    run.InputDevice->GetMouseState(p.x, p.y, button);
    // Any nonzero button state counts as button 1 being down.
    p.button1 = button != 0;
    return p;
}

void BeginScreen(RunContext& run) {
    run.Engine->Clear(0);
    run.Screen2D->BeginDraw();
    run.Screen2D->SetMode(5);
}

void EndScreen(RunContext& run) {
    run.Screen2D->EndDraw();
    run.Engine->RenderToScreen();
}

void DrawPointer(RunContext& run, const TPointer& pointer) {
    // The arrow's side is a seventeenth of the screen width, divided as integers: 1920 gives 112
    // pixels.
    const float size = static_cast<float>(run.ScreenWidth / 17);
    DrawImage(run, "CursorArrowTex", tv::Globals::RGBA(1, 1, 1, 0.9f),
              static_cast<float>(pointer.x), static_cast<float>(pointer.y), size, size);
}

void PlayMenuSound(RunContext& run, const std::string& name) {
    // Without a sound manager, menu sounds are silently skipped.
    if (run.SoundManager) run.SoundManager->PlaySound(name, 1.0f);
}

void PlayHoverSound(RunContext& run) {
    const TMenuUnit& m = run.Menu;
    // This compares this frame's selection with the previous one. The caller must therefore copy
    // MenuSelection into PrevMenuSelection before clearing it, as MainMenuFrame and PauseMenuFrame
    // do first.
    if (m.MenuSelection != m.PrevMenuSelection && m.MenuSelection != kNoItem)
        PlayMenuSound(run, "menu_ontop");
}

void DrawItemCaption(RunContext& run, const std::string& part, const tv::BitmapParts& sheet,
                     float x, float y, int item, int32_t colour, float scale) {
    // MenuSelection is read here, so the captions must be drawn after this frame's buttons have
    // set it.
    if (run.Menu.MenuSelection == item)
        DrawPart(run, part, tv::Globals::RGBA(0.18f, 0.55f, 1, 1), sheet, x, y, scale * 1.05f);
    else
        DrawPart(run, part, colour, sheet, x, y, scale);
}

// For example, n=60 with Scale2DY=1.5 gives a 40-pixel step.
int32_t Step(const RunContext& run, float n) { return RoundHalfEven(n / run.Scale2DY); }

}  // namespace grumlet
