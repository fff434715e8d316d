// Text drawn from texture sheets: glyph fonts and pre-rendered caption strips.
#pragma once

#include "engine/Engine.h"

#include <cstdint>
#include <string>

namespace grumlet {

class TMainForm;

// The sheets the drawing calls take. The HUD reads ScoreFontSheet and InfoTextSheet through
// run.Fonts, and the debug overlay reads Font1Sheet.
struct TFontSystem {
    tv::BitmapParts Font1Sheet;
    tv::BitmapParts ScoreFontSheet;
    tv::BitmapParts InfoTextSheet;
    tv::BitmapParts MenuText1Sheet;
    tv::BitmapParts MenuText2Sheet;
};

void LoadFonts(TMainForm& game);
void UnloadFonts(TMainForm& game);
// The HUD picks a level title from InfoTextSheet by the part name "l" followed by the level
// number, and passes -5.5 as the spacing for score digits.
void DrawPart(TMainForm& game, const std::string& name, int32_t colour,
              const tv::BitmapParts& sheet, float x, float y, float scale);
void DrawText(TMainForm& game, const std::string& text, const tv::BitmapParts& sheet, float x,
              float y, float scale, float alpha);
void DrawTextSpaced(TMainForm& game, const std::string& text, const tv::BitmapParts& sheet,
                    float x, float y, float scale, float spacing, float alpha);

}  // namespace grumlet
