// Text drawn from texture sheets: glyph fonts and pre-rendered caption strips.
#pragma once

#include "engine/Engine.h"

#include <cstdint>
#include <string>

namespace grumlet {

struct RunContext;

// LoadFonts resets each sheet, reads its XML part description and attaches the texture it loaded;
// a sheet whose description fails keeps no parts.
struct TFontSystem {
    tv::BitmapParts Font1Sheet;
    tv::BitmapParts ScoreFontSheet;
    tv::BitmapParts InfoTextSheet;
    tv::BitmapParts MenuText1Sheet;
    tv::BitmapParts MenuText2Sheet;
};

void LoadFonts(RunContext& run);
void UnloadFonts(RunContext& run);
// Centres a 512 x 32 caption strip, scaled, on (x, y).
void DrawPart(RunContext& run, const std::string& name, int32_t colour,
              const tv::BitmapParts& sheet, float x, float y, float scale);
// Raises the line by half of 26 times scale before drawing.
void DrawText(RunContext& run, const std::string& text, const tv::BitmapParts& sheet, float x,
              float y, float scale, float alpha);
void DrawTextSpaced(RunContext& run, const std::string& text, const tv::BitmapParts& sheet,
                    float x, float y, float scale, float spacing, float alpha);

}  // namespace grumlet
