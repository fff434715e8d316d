// The game folder written by the build holds every picture and sheet the game asks for.
#include "engine/Image.h"

#include <gtest/gtest.h>


#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Returns an empty path when GRUMLET_DIST is unset, which makes the fixture skip every test.
fs::path Dist() {
    const char* d = std::getenv("GRUMLET_DIST");
    return d ? fs::path(d) : fs::path();
}

// A missing file reads as an empty string, so each search in it fails for that item alone.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the relative paths the game loads. Each language adds 6 prefixed pictures, 7 tutorial
// banners and 3 splash pictures. Levels 0 and 1 each get the same three files, and only level 0
// gets water.dds.
std::vector<std::string> RequiredFiles() {
    std::vector<std::string> f = {
        "gfx/menu/test.jpg", "gfx/menu/cd1.dds", "gfx/menu/cd2.dds", "gfx/velmora_onblack.dds", "gfx/www.dds",
        "gfx/quorvologo.dds", "gfx/loga.dds", "gfx/fullhd.dds", "gfx/menu/mainmenu.jpg",
        "gfx/menu/menubutton0.dds", "gfx/menu/menubutton1.dds", "gfx/menu/btn_ok0.dds", "gfx/menu/btn_ok1.dds",
        "gfx/menu/btn_del0.dds", "gfx/menu/btn_del1.dds", "gfx/menu/end_mission.dds", "gfx/menu/world.dds",
        "gfx/menu/level_mark_empty.dds", "gfx/menu/level_mark_current.dds", "gfx/menu/level_mark_full.dds",
        "gfx/sun.dds", "gfx/clouds.dds", "gfx/cursor_arrow.dds", "gfx/hud/shield.dds", "gfx/hud/cubegreen.dds",
        "gfx/hud/heart.dds", "gfx/hud/pos.dds", "gfx/kula.dds", "gfx/goodies/goodie1ref.dds",
        "gfx/particles/pBubble.dds", "gfx/particles/snowpar.bmp", "gfx/particles/snowpar2.bmp",
        "gfx/particles/pFlare.dds", "gfx/particles/pSmoke.dds", "gfx/particles/p10.dds", "gfx/particles/p100.dds",
        "gfx/fonts/font1.bmp", "gfx/fonts/font1.xml", "gfx/fonts/scorefont.dds", "gfx/fonts/scorefont.xml",
        "gfx/text/m0_info.xml", "gfx/text/text1.xml", "gfx/text/text2.xml", "gfx/drzwi_o.dds", "gfx/ratio.rdi",
        "launcher.png"};
    for (const char* lang : {"pl", "en"}) {
        const std::string l = lang;
        for (const char* p : {"gfx/logo_", "gfx/menu/game_over_", "gfx/menu/author_", "gfx/text/m0_info_",
                              "gfx/text/text1_", "gfx/text/text2_"})
            f.push_back(p + l + ".dds");
        for (const char* t : {"tut_run", "tut_jump", "tut_shoot", "tut_stomp", "tut_keys", "tut_gifts", "tut_lift"})
            f.push_back(std::string("gfx/tut/") + t + "_" + l + ".dds");
        for (const char* s : {"intro2", "intro3", "end"}) f.push_back(std::string("gfx/splash/") + s + "_" + l + ".jpg");
    }
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 20, 21, 22, 30, 31, 32, 33, 34, 35, 36, 40, 41, 42, 43})
        f.push_back("gfx/player/grumlet" + std::to_string(n) + ".dds");
    // Walking frames run from 0 to frames - 1 for each species. Every species also gets frames 10
    // to 13. For example, osa yields osa0, osa1 and osa10 to osa13, six files.
    const std::map<std::string, int> walk = {{"greenbug", 4}, {"wiewiora", 3}, {"osa", 2}, {"mis", 6}, {"bobr", 4}};
    for (const auto& [name, frames] : walk) {
        for (int n = 0; n < frames; ++n) f.push_back("gfx/enemy/" + name + std::to_string(n) + ".dds");
        for (int n = 10; n <= 13; ++n) f.push_back("gfx/enemy/" + name + std::to_string(n) + ".dds");
    }
    for (int k = 1; k <= 8; ++k) f.push_back("gfx/goodies/goodie" + std::to_string(k) + ".dds");
    for (int k = 1; k <= 6; ++k)
        for (const char* s : {"gfx/drzewo_", "gfx/trawa_", "gfx/other_"}) f.push_back(s + std::to_string(k) + ".dds");
    for (const char* p : {"tex.bmp", "detail_land.dds", "sky.jpg"}) {
        f.push_back(std::string("lvl/level0/") + p);
        f.push_back(std::string("lvl/level1/") + p);
    }
    f.push_back("lvl/level0/water.dds");
    return f;
}

// The object pictures agreed with the level build, with their billboard ratios.
const std::map<std::string, std::pair<std::string, std::string>> kObjects = {
    {"blok1.dds", {"1", "1"}}, {"blok2.dds", {"1", "1"}}, {"blok3.dds", {"1", "1"}}, {"blok_dol.dds", {"1", "1"}},
    {"blok_sciana_dol.dds", {"1", "1"}}, {"blok_snieg.dds", {"1", "1"}}, {"blok_lod_dolbok.dds", {"1", "1"}},
    {"platforma1.dds", {"1", "0.25"}}, {"platforma_kamien.dds", {"1", "0.3"}}, {"winda.dds", {"1", "0.3"}},
    {"trampolina.dds", {"1", "1"}}, {"drzwi_czerwone.dds", {"0.6", "1"}}, {"drzwi_zielone.dds", {"0.6", "1"}},
    {"drzwi_zolte.dds", {"0.6", "1"}}, {"kolce.dds", {"1", "0.5"}}, {"osty.dds", {"1", "0.7"}},
    {"liscie_przez.dds", {"1", "1"}}, {"krzak1.dds", {"1", "0.7"}}, {"krzak2.dds", {"1", "0.7"}},
    {"kwiaty_1.dds", {"1", "0.6"}}, {"kwiaty_2.dds", {"1", "0.6"}}, {"psz_1.dds", {"0.5", "1"}},
    {"drzewo_sosna.dds", {"0.6", "1"}}, {"skala1.dds", {"1", "0.7"}}, {"plot.dds", {"1", "0.5"}},
    {"grzyb.dds", {"1", "1"}}, {"tablica.dds", {"1", "1"}}, {"gory_dal.dds", {"2", "1"}},
    {"las_dal.dds", {"2", "1"}}, {"balwan.dds", {"0.7", "1"}}, {"choinka_sniezna.dds", {"0.6", "1"}},
    {"sopel.dds", {"1", "0.5"}}};

// Every test in this fixture is skipped, not failed, when no built folder with a gfx subfolder is
// given.
class GfxFolder : public ::testing::Test {
protected:
    void SetUp() override {
        if (Dist().empty() || !fs::exists(Dist() / "gfx")) GTEST_SKIP() << "GRUMLET_DIST does not hold the built data";
    }
};

// On a case-sensitive file system, a file whose name differs only in letter case fails
// is_regular_file. Object pictures are looked for directly under gfx/.
TEST_F(GfxFolder, EveryNamedPictureExistsWithExactCase) {
    for (const std::string& f : RequiredFiles()) EXPECT_TRUE(fs::is_regular_file(Dist() / f)) << f;
    for (const auto& [file, ratio] : kObjects) EXPECT_TRUE(fs::is_regular_file(Dist() / "gfx" / file)) << file;
}

// Walks the whole built tree. It keeps only the four picture extensions, compared exactly as
// lowercase, found under gfx/ or lvl/, plus launcher.png at the top. rfind(prefix, 0) == 0 is a
// starts-with test.
TEST_F(GfxFolder, EveryPictureDecodesWithTheGamesLoader) {
    int checked = 0;
    for (const auto& e : fs::recursive_directory_iterator(Dist())) {
        const std::string ext = e.path().extension().string();
        if (ext != ".dds" && ext != ".bmp" && ext != ".jpg" && ext != ".png") continue;
        const std::string rel = fs::relative(e.path(), Dist()).string();
        if (rel.rfind("gfx/", 0) != 0 && rel.rfind("lvl/", 0) != 0 && rel != "launcher.png") continue;
        tv::Image img;
        std::string error;
        ASSERT_TRUE(tv::LoadImageFile(e.path().string(), img, error)) << rel << ": " << error;
        EXPECT_GT(img.width, 0) << rel;
        EXPECT_GT(img.height, 0) << rel;
        // Every DDS must carry alpha. The other formats are only required to decode with a
        // non-zero size.
        if (ext == ".dds") {
            EXPECT_TRUE(img.hadAlpha) << rel;
        }
        ++checked;
    }
    // The floor of 190 makes sure the walk actually covered the built set instead of passing on a
    // nearly empty tree.
    EXPECT_GE(checked, 190);
}

// Only the two top corners are checked for transparency. For the feet, lowest is the last row
// holding a texel with alpha above 128.
TEST_F(GfxFolder, SpritesHaveClearBackgroundsAndStandOnTheBottomEdge) {
    // Corners transparent; something opaque in the lowest rows (the feet) for walkers.
    std::vector<std::string> sprites = {"gfx/player/grumlet0.dds", "gfx/player/grumlet5.dds",
                                        "gfx/enemy/greenbug0.dds", "gfx/enemy/mis3.dds", "gfx/enemy/bobr0.dds",
                                        "gfx/enemy/wiewiora0.dds"};
    for (const std::string& f : sprites) {
        tv::Image img;
        std::string error;
        ASSERT_TRUE(tv::LoadImageFile((Dist() / f).string(), img, error)) << f << ": " << error;
        auto alpha = [&](int x, int y) { return img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3]; };
        EXPECT_EQ(alpha(0, 0), 0) << f;
        EXPECT_EQ(alpha(img.width - 1, 0), 0) << f;
        int lowest = -1;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (alpha(x, y) > 128) lowest = y;
        // Integer arithmetic sets the threshold. For a 64-row sprite, 64 * 97 / 100 = 62, so an
        // opaque texel must lie in row 62 or 63.
        EXPECT_GE(lowest, img.height * 97 / 100) << f << ": feet end at row " << lowest;
    }
}

// The dots in the file name are escaped so they match only a literal dot. The section must be
// followed, with only whitespace between, by x= and then y=, in that order. For example,
// "[winda.dds]\nx=1\ny=0.3" matches. The values are compared as text, so "0.30" would not equal
// "0.3".
TEST_F(GfxFolder, RatioFileDescribesEveryObjectPicture) {
    const std::string ini = ReadText(Dist() / "gfx/ratio.rdi");
    for (const auto& [file, ratio] : kObjects) {
        const std::regex section("\\[" + std::regex_replace(file, std::regex("\\."), "\\.") +
                                 "\\]\\s*x=([0-9.]+)\\s*y=([0-9.]+)");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(ini, m, section)) << file;
        EXPECT_EQ(m[1].str(), ratio.first) << file;
        EXPECT_EQ(m[2].str(), ratio.second) << file;
    }
}

// This is a plain text search, so each part must appear with name first and then x="0". Every
// listed part must therefore start at the left edge of its sheet.
TEST_F(GfxFolder, SheetsNameEveryPartTheGameAsksFor) {
    const std::map<std::string, std::vector<std::string>> parts = {
        {"gfx/text/text1.xml", {"m1", "m2", "m4", "m5", "m_nowagra", "m_anuluj", "m_usun", "ml_info", "m_wybierz"}},
        {"gfx/text/text2.xml", {"pm0", "pm1", "pm2", "pm3"}},
        {"gfx/text/m0_info.xml", {"l0", "l1"}}};
    for (const auto& [file, names] : parts) {
        const std::string xml = ReadText(Dist() / file);
        EXPECT_NE(xml.find("<bitmapparts"), std::string::npos) << file;
        for (const std::string& n : names)
            EXPECT_NE(xml.find("<part name=\"" + n + "\" x=\"0\""), std::string::npos) << file << " " << n;
    }
    // Glyph fonts: printable ASCII in both, Polish letters in the BMP font.
    for (const char* file : {"gfx/fonts/font1.xml", "gfx/fonts/scorefont.xml"}) {
        const std::string xml = ReadText(Dist() / file);
        EXPECT_NE(xml.find("lineheight=\""), std::string::npos) << file;
        // Glyph codes are written in decimal. Codes 32 to 126 cover printable ASCII.
        for (int code = 32; code <= 126; ++code)
            EXPECT_NE(xml.find("<glyph code=\"" + std::to_string(code) + "\""), std::string::npos) << file << code;
    }
    const std::string font1 = ReadText(Dist() / "gfx/fonts/font1.xml");
    // Unicode code points for Polish letters, looked up in decimal. For example, 0x105 is searched
    // for as code="261".
    for (int code : {0x105, 0x107, 0x119, 0x142, 0x144, 0xF3, 0x15B, 0x17A, 0x17C, 0x141})
        EXPECT_NE(font1.find("<glyph code=\"" + std::to_string(code) + "\""), std::string::npos) << code;
}

// Corners must be exactly RGB (0, 255, 0); alpha is not checked.
TEST_F(GfxFolder, LauncherPictureHasPureLimeOutsideItsShape) {
    tv::Image img;
    std::string error;
    ASSERT_TRUE(tv::LoadImageFile((Dist() / "launcher.png").string(), img, error)) << error;
    const int w = img.width, h = img.height;
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 297);
    auto at = [&](int x, int y) { return &img.rgba[(static_cast<size_t>(y) * w + x) * 4]; };
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
        const unsigned char* p = at(x, y);
        EXPECT_EQ(p[0], 0);
        EXPECT_EQ(p[1], 255);
        EXPECT_EQ(p[2], 0);
    }
    // Every pixel is either exactly lime or clearly not lime (no soft blend into the key).
    int lime = 0, nearLime = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = at(x, y);
            if (p[0] == 0 && p[1] == 255 && p[2] == 0)
                ++lime;
            else if (p[0] < 48 && p[1] > 200 && p[2] < 48)
                ++nearLime;
        }
    }
    EXPECT_EQ(nearLime, 0);
    EXPECT_GT(lime, 20);
    // Lime must cover fewer than 480 * 297 / 20 = 7128 pixels, yet more than 20.
    EXPECT_LT(lime, w * h / 20);
    // The point (240, 74), inside the shape, must not be the key colour.
    const unsigned char* centre = at(w / 2, h / 4);
    EXPECT_FALSE(centre[0] == 0 && centre[1] == 255 && centre[2] == 0);
}

}  // namespace
