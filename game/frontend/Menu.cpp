// Widgets shared by the front-end screens, the HUD and the pop-ups.
#include "frontend/Menu.h"

#include "shell/IniFile.h"
#include "shell/RunContext.h"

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

}  // namespace grumlet
