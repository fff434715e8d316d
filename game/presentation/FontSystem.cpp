#include "presentation/FontSystem.h"

#include "shell/MainForm.h"

namespace grumlet {

// The sheets arrive with their own work; until then nothing is drawn.
void LoadFonts(TMainForm&) {}
void UnloadFonts(TMainForm&) {}
void DrawPart(TMainForm&, const std::string&, int32_t, const tv::BitmapParts&, float, float,
              float) {}
void DrawText(TMainForm&, const std::string&, const tv::BitmapParts&, float, float, float, float) {}
void DrawTextSpaced(TMainForm&, const std::string&, const tv::BitmapParts&, float, float, float,
                    float, float) {}

}  // namespace grumlet
