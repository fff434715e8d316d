// Widgets shared by the front-end screens, the HUD and the pop-ups, and the
// pieces every menu frame is built from.
#include "frontend/Menu.h"

#include "frontend/MenuFrame.h"
#include "base/IniFile.h"
#include "run/RunContext.h"

namespace grumlet {

void DrawImageId(RunContext& run, int textureId, int32_t colour, float cx, float cy, float w,
                 float h) {
    run.Screen2D->DrawTexture(textureId, cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, colour,
                               colour, colour, colour, 0, 0, 1, 1);
}
void DrawImage(RunContext& run, const std::string& name, int32_t colour, float cx, float cy,
               float w, float h) {
    DrawImageId(run, run.Globals->GetTex(name), colour, cx, cy, w, h);
}
bool Button(RunContext& run, const std::string& name, float cx, float cy, float w, float h) {
    return run.Screen2D->DrawButton(run.Globals->GetTex(name + "1"),
                                     run.Globals->GetTex(name + "0"),
                                     RoundHalfEven(cx - w / 2), RoundHalfEven(cy - h / 2),
                                     RoundHalfEven(cx + w / 2), RoundHalfEven(cy + h / 2)) != 0;
}
bool SquareButton(RunContext& run, const std::string& name, float cx, float cy, float size) {
    return Button(run, name, cx, cy, size, size);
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
    const float size = static_cast<float>(run.ScreenWidth / 17);
    DrawImage(run, "CursorArrowTex", tv::Globals::RGBA(1, 1, 1, 0.9f),
              static_cast<float>(pointer.x), static_cast<float>(pointer.y), size, size);
}

void PlayMenuSound(RunContext& run, const std::string& name) {
    if (run.SoundManager) run.SoundManager->PlaySound(name, 1.0f);
}

void PlayHoverSound(RunContext& run) {
    const TMenuUnit& m = run.Menu;
    if (m.MenuSelection != m.PrevMenuSelection && m.MenuSelection != kNoItem)
        PlayMenuSound(run, "menu_ontop");
}

void DrawItemCaption(RunContext& run, const std::string& part, const tv::BitmapParts& sheet,
                     float x, float y, int item, int32_t colour, float scale) {
    if (run.Menu.MenuSelection == item)
        DrawPart(run, part, tv::Globals::RGBA(0.18f, 0.55f, 1, 1), sheet, x, y, scale * 1.05f);
    else
        DrawPart(run, part, colour, sheet, x, y, scale);
}

int32_t Step(const RunContext& run, float n) { return RoundHalfEven(n / run.Scale2DY); }

}  // namespace grumlet
