// A texture sheet's .xml, then part lookups and text drawn with it.
#include "FuzzSupport.h"

#include "engine/Engine.h"
#include "engine/Image.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tv::Engine engine(tv::BackendKind::Headless);
    static tv::Screen2D screen(engine);
    static tv::TextureFactory textures(engine);
    // The sheet's picture: a plain 512 x 512 texture loaded as the game loads one.
    static const int texture = [] {
        engine.InitWindowed(800, 600, true);
        const std::vector<uint8_t> white(512 * 512 * 4, 0xFF);
        const std::string png = fuzz::WriteScratch("sheet.png", nullptr, 0);
        tv::WritePng(png, 512, 512, white.data());
        return textures.LoadTexture(png, "sheet");
    }();
    const std::string path = fuzz::WriteScratch("sheet.xml", data, size);
    tv::BitmapParts sheet;
    if (!sheet.LoadXml(path)) return 0;
    sheet.SetTexture(texture);
    for (const char* name : {"l0", "m1", "pm0", ""}) {
        const int index = sheet.FindPart(name);
        screen.DrawSheetPart(sheet, index, 10, 10, 1, 1, -1, -1, -1, -1);
    }
    screen.DrawSheetText(5, 5, sheet, "Score 0123456789 \xC5\xBC\xC3\xB3\xC5\x82w", 1, 1, 0.5f, -5.5f, 0, 1);
    return 0;
}
