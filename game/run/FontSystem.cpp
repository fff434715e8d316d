#include "run/FontSystem.h"

#include "engine/FilePath.h"
#include "base/IniFile.h"
#include "run/RunContext.h"

namespace grumlet {

namespace {

struct SheetTexture {
    const char* key;
    const char* file;   // {L} stands for the language code
    int32_t colourKey;
    // Made with its mipmap chain at once: a play frame draws it shrunk in a
    // small window (the level's title), where the renderer would otherwise
    // make the same chain in that frame.
    bool mipmaps = false;
};

// Loading order of the sheet pictures; also the order they are released in.
constexpr SheetTexture kSheetTextures[] = {
    {"menutext1", "gfx/text/text1_{L}.dds", tv::kColourKeyOwnAlpha},
    {"menutext2", "gfx/text/text2_{L}.dds", tv::kColourKeyOwnAlpha},
    {"m0_info", "gfx/text/m0_info_{L}.dds", tv::kColourKeyOwnAlpha, true},
    {"font1", "gfx/fonts/font1.bmp", tv::kColourKeyBlack},
    {"scorefont", "gfx/fonts/scorefont.dds", tv::kColourKeyOwnAlpha},
};

// Caption strips are 512 x 32 texture pixels; DrawPart centres on that size.
constexpr float kCaptionWidth = 512;
constexpr float kCaptionHeight = 32;
// DrawText raises the line by half of this height.
constexpr float kTextLineHeight = 26;

std::string WithLanguage(std::string file, const std::string& language) {
    const auto at = file.find("{L}");
    if (at != std::string::npos) file.replace(at, 3, language);
    return file;
}

}  // namespace

void LoadFonts(RunContext& run) {
    run.TextureFactory->SetTextureMode(1);
    for (const SheetTexture& t : kSheetTextures) {
        const std::string relative = WithLanguage(t.file, run.Settings.Language);
        const std::string path = tv::GamePath(run.GameDir, relative);
        if (path.empty()) {
            run.Log("texture path leaves the game folder: " + relative);
            continue;
        }
        if (t.mipmaps)
            run.TextureFactory->LoadTexture(path, t.key, -1, -1, t.colourKey, -1, -1);
        else
            run.TextureFactory->LoadScreenTexture(path, t.key, t.colourKey);
    }

    struct SheetFile {
        tv::BitmapParts& sheet;
        const char* xml;
        const char* textureKey;
    };
    TFontSystem& f = run.Fonts;
    const SheetFile sheets[] = {
        {f.Font1Sheet, "gfx/fonts/font1.xml", "font1"},
        {f.ScoreFontSheet, "gfx/fonts/scorefont.xml", "scorefont"},
        {f.InfoTextSheet, "gfx/text/m0_info.xml", "m0_info"},
        {f.MenuText1Sheet, "gfx/text/text1.xml", "menutext1"},
        {f.MenuText2Sheet, "gfx/text/text2.xml", "menutext2"},
    };
    for (const SheetFile& s : sheets) {
        const std::string xml = s.xml;
        run.Log("wgrywam " + xml.substr(xml.rfind('/') + 1));
        s.sheet = tv::BitmapParts{};
        // A missing or damaged description leaves the sheet without parts.
        if (!s.sheet.LoadXml(run.GameDir + xml)) run.Log("sheet not loaded: " + xml);
        s.sheet.SetTexture(run.Globals->GetTex(s.textureKey));
    }
}

void UnloadFonts(RunContext& run) {
    if (!run.TextureFactory || !run.Globals) return;
    for (const SheetTexture& t : kSheetTextures)
        run.TextureFactory->DeleteTexture(run.Globals->GetTex(t.key));
}

void DrawPart(RunContext& run, const std::string& name, int32_t colour,
              const tv::BitmapParts& sheet, float x, float y, float scale) {
    const int dx = RoundHalfEven(static_cast<double>(scale) * kCaptionWidth / 2);
    const int dy = RoundHalfEven(static_cast<double>(scale) * kCaptionHeight / 2);
    const int index = sheet.FindPart(name);
    run.Screen2D->DrawSheetPart(sheet, index, x - static_cast<float>(dx),
                                 y - static_cast<float>(dy), scale, scale, colour, colour, colour,
                                 colour);
}

void DrawText(RunContext& run, const std::string& text, const tv::BitmapParts& sheet, float x,
              float y, float scale, float alpha) {
    const int raise = RoundHalfEven(static_cast<double>(scale) * kTextLineHeight / 2);
    run.Screen2D->DrawSheetText(x, y - static_cast<float>(raise), sheet, text, scale, scale,
                                 alpha, 1.0f, 0, 1);
}

void DrawTextSpaced(RunContext& run, const std::string& text, const tv::BitmapParts& sheet,
                    float x, float y, float scale, float spacing, float alpha) {
    run.Screen2D->DrawSheetText(x, y, sheet, text, scale, scale, alpha, spacing * scale, 0, 1);
}

}  // namespace grumlet
