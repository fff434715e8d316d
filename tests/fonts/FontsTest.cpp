// Text sheets: loading, placement of captions and text, and a real GL frame.
#include "Recording.h"

#include "engine/FilePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace grumlet {
namespace {

using testing::MakeRecordingGame;
using testing::MakeTempDir;
using testing::Quad;
using testing::WritePicture;
using testing::WriteText;

// A sheet with two caption strips and glyphs for '1' and '2' (advance 10).
constexpr const char* kSheetXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<bitmapparts image="sheet.dds" width="512" height="128" lineheight="26">
  <part name="m1" x="0" y="0" w="512" h="32"/>
  <part name="m2" x="0" y="32" w="512" h="32"/>
  <glyph code="49" x="0" y="64" w="12" h="26" advance="10" ox="0" oy="0"/>
  <glyph code="50" x="16" y="64" w="12" h="26" advance="10" ox="0" oy="0"/>
</bitmapparts>
)";

// Each test gets a game over a temporary folder holding only the menu sheet "text1" with its
// Polish picture. Fonts are loaded once and the quads recorded during loading are cleared, so
// every test sees only its own draws. sheet() returns the sheet that this XML fills.
class FontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir();
        WriteText(dir_, "gfx/text/text1.xml", kSheetXml);
        WritePicture(dir_, "gfx/text/text1_pl.dds", 512, 128);
        game_ = MakeRecordingGame(dir_, quads_);
        LoadFonts(game_->Run);
        quads_.clear();
    }
    void TearDown() override {
        // The game is released first, so the folder is removed only once nothing in the game uses
        // it.
        game_.reset();
        std::filesystem::remove_all(dir_);
    }
    const tv::BitmapParts& sheet() { return game_->Run.Fonts.MenuText1Sheet; }

    std::string dir_;
    std::vector<Quad> quads_;
    std::unique_ptr<TMainForm> game_;
};

TEST_F(FontsTest, DrawPartCentresACaptionStripRoundingHalvesToEven) {
    struct Case {
        float x, y, scale;
        float left, top;
    };
    // Strip "m2" is 512x32, centred on (640, 512). At scale 0.53125 it is 272 wide, so left = 640
    // - 136 = 504, and half of 17 is 8.5, which rounds to 8, so top = 504. At 0.59375 it is 304
    // wide, so left = 488, and the half height 9.5 rounds to 10, so top = 502.
    const Case cases[] = {
        {640, 512, 1.0f, 384, 496},
        {640, 512, 0.5f, 512, 504},
        {640, 512, 0.53125f, 504, 504},   // half height 8.5 rounds to 8
        {640, 512, 0.59375f, 488, 502},   // half height 9.5 rounds to 10
    };
    for (const Case& c : cases) {
        quads_.clear();
        DrawPart(game_->Run, "m2", tv::Globals::RGBA(1, 1, 1, 1), sheet(), c.x, c.y, c.scale);
        ASSERT_EQ(quads_.size(), 1u) << c.scale;
        EXPECT_FLOAT_EQ(quads_[0].x1, c.left) << c.scale;
        EXPECT_FLOAT_EQ(quads_[0].y1, c.top) << c.scale;
        // The width is not rounded: 512 x 0.59375 = 304 exactly.
        EXPECT_FLOAT_EQ(quads_[0].x2 - quads_[0].x1, 512 * c.scale) << c.scale;
    }
    // A part the sheet lacks draws nothing.
    quads_.clear();
    DrawPart(game_->Run, "nope", tv::Globals::RGBA(1, 1, 1, 1), sheet(), 640, 512, 1);
    EXPECT_TRUE(quads_.empty());
}

TEST_F(FontsTest, DrawTextRaisesByHalfALineAndSpacedTextScalesItsSpacing) {
    struct Case {
        float scale;
        float top;   // drawn at y = 100
    };
    // The top is 100 minus half the scaled line height of 26. At 2 this is 100 - 26 = 74. The
    // halves round to even: at 0.5, 93.5 becomes 94, and at 1.5, 80.5 becomes 80.
    for (const Case& c : {Case{2.0f, 74}, Case{0.5f, 94}, Case{1.5f, 80}}) {
        quads_.clear();
        DrawText(game_->Run, "12", sheet(), 10, 100, c.scale, 0.5f);
        ASSERT_EQ(quads_.size(), 2u);
        EXPECT_FLOAT_EQ(quads_[0].y1, c.top) << c.scale;
        EXPECT_FLOAT_EQ(quads_[0].x1, 10) << c.scale;
        // One pixel of extra spacing between characters.
        EXPECT_FLOAT_EQ(quads_[1].x1, 10 + 10 * c.scale + 1) << c.scale;
        EXPECT_NEAR(quads_[0].alpha, 0.5f, 0.01f);
    }
    // Spacing -5.5 at scale 0.8 moves the second character 4.4 closer.
    quads_.clear();
    // Unlike DrawText, the spaced form places the top at y itself. The advance 10 x 0.8 = 8 and
    // the spacing -5.5 x 0.8 = -4.4 put the second glyph at 13.6.
    DrawTextSpaced(game_->Run, "12", sheet(), 10, 100, 0.8f, -5.5f, 0.9f);
    ASSERT_EQ(quads_.size(), 2u);
    EXPECT_FLOAT_EQ(quads_[0].y1, 100);
    EXPECT_NEAR(quads_[1].x1, 10 + 8 - 4.4f, 1e-4);
    EXPECT_NEAR(quads_[0].alpha, 0.9f, 0.01f);
}

TEST(FontLoading, LoadsTheFiveSheetsInOrderWithTheLanguagePictures) {
    const std::string dir = MakeTempDir();
    for (const char* xml : {"gfx/fonts/font1.xml", "gfx/fonts/scorefont.xml",
                            "gfx/text/m0_info.xml", "gfx/text/text1.xml", "gfx/text/text2.xml"})
        WriteText(dir, xml, kSheetXml);
    // A Polish picture is written as well, but with the language set to "en" only the "_en"
    // pictures should be used.
    for (const char* pic : {"gfx/fonts/font1.bmp", "gfx/fonts/scorefont.dds",
                            "gfx/text/m0_info_en.dds", "gfx/text/text1_en.dds",
                            "gfx/text/text2_en.dds", "gfx/text/text1_pl.dds"})
        WritePicture(dir, pic, 512, 128);
    std::vector<Quad> quads;
    auto game = MakeRecordingGame(dir, quads);
    game->Run.Settings.Language = "en";
    LoadFonts(game->Run);

    std::vector<std::string> lines;
    for (const auto& l : game->Run.Engine->LogHistory())
        if (l.rfind("wgrywam", 0) == 0) lines.push_back(l);
    const std::vector<std::string> expected = {"wgrywam font1.xml", "wgrywam scorefont.xml",
                                               "wgrywam m0_info.xml", "wgrywam text1.xml",
                                               "wgrywam text2.xml"};
    EXPECT_EQ(lines, expected);

    // The pictures load in their own order, each sheet on its picture.
    const char* keys[] = {"menutext1", "menutext2", "m0_info", "font1", "scorefont"};
    // Texture ids count up from 1 in the order the pictures load, which is not the order the XML
    // files are read in.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(game->Run.Globals->GetTex(keys[i]), i + 1) << keys[i];
    const TFontSystem& f = game->Run.Fonts;
    EXPECT_EQ(f.Font1Sheet.texture(), game->Run.Globals->GetTex("font1"));
    EXPECT_EQ(f.ScoreFontSheet.texture(), game->Run.Globals->GetTex("scorefont"));
    EXPECT_EQ(f.InfoTextSheet.texture(), game->Run.Globals->GetTex("m0_info"));
    EXPECT_EQ(f.MenuText1Sheet.texture(), game->Run.Globals->GetTex("menutext1"));
    EXPECT_EQ(f.MenuText2Sheet.texture(), game->Run.Globals->GetTex("menutext2"));
    EXPECT_EQ(f.MenuText1Sheet.FindPart("m2"), 1);

    UnloadFonts(game->Run);
    // Unloading removes all five names.
    for (const char* key : keys) EXPECT_EQ(game->Run.Globals->GetTex(key), 0) << key;

    // A language code that climbs out of the game folder loads nothing.
    game->Run.Settings.Language = "../../../../../../../../tmp/x";
    LoadFonts(game->Run);
    EXPECT_EQ(game->Run.Globals->GetTex("menutext1"), 0);
    // The three language pictures resolve to nothing, so font1 is the first picture loaded again,
    // taking id 6 after the five earlier ones.
    EXPECT_EQ(game->Run.Globals->GetTex("font1"), 1 + 5);   // the shared pictures still load
    game.reset();
    std::filesystem::remove_all(dir);
}

TEST(FontLoading, LogLinesComeBetweenDisplaySizeAndMemory) {
    const std::string dir = MakeTempDir();
    // The config turns logging on, so the game writes debug.log into the folder.
    WriteText(dir, "config.ini", "[setup]\nlog=1\nintro=0\n");
    GameOptions options;
    options.backend = tv::BackendKind::Headless;
    options.gameDir = dir;
    options.fixedClock = true;
    options.interactiveDialogs = false;
    {
        TMainForm game(options);
        ASSERT_TRUE(game.FormCreate());
    }
    std::ifstream in(dir + "/debug.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Returns the index of the first line starting with the prefix, or the line count when there
    // is none.
    auto find = [&](const std::string& prefix) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }) -
               lines.begin();
    };
    const auto ys = find("_ys :"), first = find("wgrywam font1.xml"),
               last = find("wgrywam text2.xml"), mem = find("Mem :");
    // Only "Mem :" is checked for presence. A missing earlier line would show up as an index equal
    // to the line count and fail the ordering checks.
    ASSERT_LT(mem, static_cast<long>(lines.size()));
    EXPECT_LT(ys, first);
    EXPECT_LT(first, last);
    EXPECT_LT(last, mem);
    std::filesystem::remove_all(dir);
}

// A caption and a score in the shipped sheets, drawn by the GL backend
// without a display and checked by probing pixels.
TEST(FontScreenshot, CaptionAndScoreOnTheShippedSheets) {
    const char* dist = std::getenv("GRUMLET_DIST");
    if (!dist) GTEST_SKIP() << "GRUMLET_DIST is not set";
    const std::string gameDir = std::string(dist) + "/";
    for (const char* f : {"gfx/text/text1.xml", "gfx/text/text1_pl.dds", "gfx/fonts/scorefont.xml",
                          "gfx/fonts/scorefont.dds"})
        if (!tv::FindGameFile(gameDir, f)) GTEST_SKIP() << "the data set lacks " << f;

    GameOptions options;
    options.backend = tv::BackendKind::Gl;
    options.gameDir = gameDir;
    options.interactiveDialogs = false;
    TMainForm game(options);
    // The game folder is set directly on the run state before EngineCreate, since this test skips
    // FormCreate.
    game.Run.GameDir = gameDir;
    game.EngineCreate();
    if (!game.Run.Engine->InitWindowed(640, 480, true)) GTEST_SKIP() << "no GL display";
    LoadFonts(game.Run);

    const int32_t white = tv::Globals::RGBA(1, 1, 1, 1);
    game.Run.Engine->Clear(0);
    game.Run.Screen2D->BeginDraw();
    // For a 512x32 strip centred on (320, 100) at scale 1, the bounds would be 64..576 by 84..116,
    // which is the box probed below.
    DrawPart(game.Run, "m1", white, game.Run.Fonts.MenuText1Sheet, 320, 100, 1);
    DrawTextSpaced(game.Run, "12345", game.Run.Fonts.ScoreFontSheet, 40, 300, 1, -5.5f, 0.9f);
    game.Run.Screen2D->EndDraw();
    game.Run.Engine->RenderToScreen();

    // Kept for a look in the test's working folder (the build's), never in a
    // shared folder where another build's run could meet it.
    const std::string png = (std::filesystem::current_path() / "fonts_caption_score.png").string();
    if (!game.Run.Engine->SaveScreenshot(png)) GTEST_SKIP() << "the backend has no pixels";
    tv::Image shot;
    std::string error;
    ASSERT_TRUE(tv::LoadImageFile(png, shot, error)) << error;
    ASSERT_EQ(shot.width, 640);

    // Counts pixels whose r + g + b exceeds 120 inside the box, clamped to the picture's edges.
    auto litIn = [&](int x1, int y1, int x2, int y2) {
        int lit = 0;
        for (int y = std::max(0, y1); y < std::min(shot.height, y2); ++y)
            for (int x = std::max(0, x1); x < std::min(shot.width, x2); ++x) {
                const uint8_t* p = &shot.rgba[static_cast<size_t>((y * shot.width + x) * 4)];
                if (p[0] + p[1] + p[2] > 120) ++lit;
            }
        return lit;
    };
    EXPECT_GT(litIn(64, 84, 576, 116), 200) << "caption strip is empty: " << png;
    EXPECT_GT(litIn(40, 300, 240, 360), 100) << "score digits missing: " << png;
    // The band from y = 180 to y = 280 lies between the caption and the score, so any lit pixel
    // there is out of place.
    EXPECT_EQ(litIn(0, 180, 640, 280), 0) << "stray pixels between the lines: " << png;
    std::printf("screenshot: %s\n", png.c_str());
}

}  // namespace
}  // namespace grumlet
