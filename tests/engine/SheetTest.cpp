// Texture sheets (named parts and glyphs) and the console font, placed in 2D.
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Each test starts from an engine whose renderer only records draws, a 512x256 texture named
// "m0_info", and a sheet description written as "Sheet.XML". The sheet holds two full-width strips
// 32 pixels tall and glyphs for codes 49 ('1') and 322. Tests load the XML themselves.
class Sheets : public ::testing::Test {
protected:
    Sheets() {
        auto r = std::make_unique<RecordingRenderer>();
        // The raw pointer is taken before the renderer moves into the engine, and it stays valid
        // for as long as the engine lives.
        rec = r.get();
        engine = std::make_unique<tv::Engine>(std::move(r));
        engine->InitWindowed(1280, 1024, true);
        // The picture's content plays no part in the placement checks, so one colour is enough.
        const auto p = MakePicture(512, 256, [](int, int) { return Rgba8{255, 255, 255, 255}; });
        tv::WritePng(dir.file("sheet.png"), 512, 256, p.data());
        tv::TextureFactory textures(*engine);
        texture = textures.LoadTexture(dir.file("sheet.png"), "m0_info");
        // The file name's letter case differs from the "sheet.xml" the tests ask for, so every
        // load depends on case-insensitive lookup.
        WriteFile(dir.file("Sheet.XML"), Bytes(R"(<?xml version="1.0" encoding="UTF-8"?>
<bitmapparts image="m0_info_pl.dds" width="512" height="256" lineheight="26">
  <part name="l0" x="0" y="0" w="512" h="32"/>
  <part name="l1" x="0" y="32" w="512" h="32"/>
  <glyph code="49" x="0" y="64" w="10" h="26" advance="12" ox="1" oy="2"/>
  <glyph code="322" x="20" y="64" w="14" h="26" advance="15"/>
</bitmapparts>
)"));
    }
    // Copies the characters as bytes without a terminator, so the file holds exactly the text.
    static std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

    // Members are destroyed in reverse order, so the engine goes before the folder it read from is
    // removed.
    TempDir dir;
    RecordingRenderer* rec = nullptr;
    std::unique_ptr<tv::Engine> engine;
    int texture = 0;
};

TEST_F(Sheets, PartsAndGlyphsAreReadFromTheXml) {
    tv::BitmapParts sheet;
    ASSERT_TRUE(sheet.LoadXml(dir.file("sheet.xml")));   // found ignoring case
    EXPECT_EQ(sheet.FindPart("l0"), 0);
    EXPECT_EQ(sheet.FindPart("l1"), 1);
    EXPECT_EQ(sheet.FindPart("l9"), -1);
    EXPECT_FLOAT_EQ(sheet.lineHeight(), 26);
    ASSERT_NE(sheet.FindGlyph('1'), nullptr);
    EXPECT_FLOAT_EQ(sheet.FindGlyph('1')->advance, 12);
    ASSERT_NE(sheet.FindGlyph(0x142), nullptr);   // ł
    EXPECT_EQ(sheet.FindGlyph('2'), nullptr);

    // A truncated document must fail to load, and the failure also empties the parts loaded
    // earlier, so "l0" is no longer found.
    WriteFile(dir.file("broken.xml"), Bytes("<bitmapparts><part name="));
    EXPECT_FALSE(sheet.LoadXml(dir.file("broken.xml")));
    EXPECT_EQ(sheet.FindPart("l0"), -1);
    EXPECT_FALSE(sheet.LoadXml(dir.file("missing.xml")));
}

TEST_F(Sheets, PartIsDrawnAtItsPlaceWithItsTextureRectangle) {
    tv::BitmapParts sheet;
    ASSERT_TRUE(sheet.LoadXml(dir.file("sheet.xml")));
    sheet.SetTexture(texture);
    tv::Screen2D screen(*engine);
    // The alpha 0.5 is stored in 8 bits, which lands within 0.002 of 0.5, hence the 0.003
    // tolerance below.
    const int32_t c = tv::Globals::RGBA(1, 0, 0, 0.5f);
    // A caption drawn at scale 0.5 with its corner at (512, 504).
    screen.DrawSheetPart(sheet, 1, 512, 504, 0.5f, 0.5f, c, c, c, c);
    // Strip "l1" is 512x32 at (0, 32). At scale 0.5 it is 256x16, so its corner (512, 504) gives
    // bounds 512..768 by 504..520.
    ASSERT_EQ(rec->draws2D.size(), 1u);
    const Rect r = BoundsOf(rec->draws2D[0].vertices);
    EXPECT_FLOAT_EQ(r.x1, 512);
    EXPECT_FLOAT_EQ(r.y1, 504);
    EXPECT_FLOAT_EQ(r.x2, 768);
    EXPECT_FLOAT_EQ(r.y2, 520);
    // The starting values lie past the range each side, so the first vertex replaces both.
    float vMin = 1, vMax = 0;
    for (const auto& v : rec->draws2D[0].vertices) {
        vMin = std::min(vMin, v.v);
        vMax = std::max(vMax, v.v);
        EXPECT_FLOAT_EQ(v.r, 1);
        EXPECT_NEAR(v.a, 0.5f, 0.003f);
    }
    // The strip's texture rows 32..64 of a 256-tall picture.
    EXPECT_FLOAT_EQ(vMin, 32 / 256.0f);
    EXPECT_FLOAT_EQ(vMax, 64 / 256.0f);
    // An index the sheet lacks draws nothing.
    screen.DrawSheetPart(sheet, -1, 0, 0, 1, 1, c, c, c, c);
    // The sheet has only indices 0 and 1, so 7 is out of range, like -1.
    screen.DrawSheetPart(sheet, 7, 0, 0, 1, 1, c, c, c, c);
    EXPECT_EQ(rec->draws2D.size(), 1u);
}

TEST_F(Sheets, TextAdvancesByGlyphScaleAndSpacing) {
    tv::BitmapParts sheet;
    ASSERT_TRUE(sheet.LoadXml(dir.file("sheet.xml")));
    sheet.SetTexture(texture);
    tv::Screen2D screen(*engine);
    // "1", an unknown "2" (advances half a line), then "ł", scale 2, spacing -4.4.
    screen.DrawSheetText(100, 50, sheet, "12\xC5\x82", 2, 2, 0.9f, -4.4f, 0, 1);
    // The unknown "2" moves the pen but draws no quad, so three characters give two draws.
    ASSERT_EQ(rec->draws2D.size(), 2u);
    const Rect one = BoundsOf(rec->draws2D[0].vertices);
    EXPECT_FLOAT_EQ(one.x1, 102);   // pen 100 + ox 1 x 2
    EXPECT_FLOAT_EQ(one.y1, 54);    // y 50 + oy 2 x 2
    // The right and bottom edges add the glyph size times 2: 102 + 10 x 2 = 122 and 54 + 26 x 2 =
    // 106.
    EXPECT_FLOAT_EQ(one.x2, 122);
    EXPECT_FLOAT_EQ(one.y2, 106);
    const Rect el = BoundsOf(rec->draws2D[1].vertices);
    // pen: 100 + 12 x 2 - 4.4, then + 26 / 2 x 2 - 4.4
    EXPECT_FLOAT_EQ(el.x1, 100 + 24 - 4.4f + 26 - 4.4f);
    // The 0.9 given to the call becomes the vertex alpha, within 8-bit rounding.
    EXPECT_NEAR(rec->draws2D[1].vertices[0].a, 0.9f, 0.003f);
}

TEST_F(Sheets, ConsoleFontDrawsColouredTextFromItsTopLeft) {
    tv::Text2D text(*engine);
    ASSERT_NE(text.CreateFont("f_console", "dupa", 10, false, false, false, true), 0);
    const size_t before = rec->draws2D.size();
    text.DrawText("Trójkątów: 12", 300, 100, tv::Globals::RGBA(1, 0, 0, 1), "f_console");
    ASSERT_EQ(rec->draws2D.size(), before + 1);
    const auto& call = rec->draws2D.back();
    // "Trójkątów: 12" has 13 characters once its UTF-8 is decoded, and the space draws no quad, so
    // there are 12 quads of 6 vertices each.
    EXPECT_EQ(call.vertices.size(), 6u * 12);   // one quad per visible character
    const Rect r = BoundsOf(call.vertices);
    // The text may start a pixel left of x = 300 and stays within a 20-pixel band below y = 100.
    EXPECT_GE(r.x1, 299);
    EXPECT_GE(r.y1, 100);
    EXPECT_LE(r.y2, 120);
    EXPECT_GT(r.x2, 360);
    EXPECT_FLOAT_EQ(call.vertices[0].r, 1);
    EXPECT_FLOAT_EQ(call.vertices[0].g, 0);
    // An unknown font name draws nothing, so the recorded count stays as before.
    text.DrawText("x", 0, 0, -1, "no_such_font");
    EXPECT_EQ(rec->draws2D.size(), before + 1);
}

}  // namespace
