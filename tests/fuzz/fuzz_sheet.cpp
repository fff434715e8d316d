// A texture sheet's .xml, then part lookups and text drawn with it.
#include "FuzzSupport.h"

#include "engine/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tv::Engine engine(tv::BackendKind::Headless);
    static tv::Screen2D screen(engine);
    static const int texture = [] {
        engine.InitWindowed(800, 600, true);
        tv::Engine::TextureEntry entry;
        entry.name = "sheet";
        entry.width = 512;
        entry.height = 512;
        entry.handle = 1;
        engine.textures[1] = entry;
        return 1;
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
