// The catalogue of pictures loaded at start-up.
#include "Recording.h"

#include "engine/FilePath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace grumlet {
namespace {

using testing::MakeRecordingGame;
using testing::MakeTempDir;
using testing::Quad;
using testing::WritePicture;

struct Entry {
    const char* file;
    const char* name;
    bool opaque = false;
};
// The catalogue in loading order; {L} is the language code.
const Entry kCatalogue[] = {
    {"gfx/menu/test.jpg", "TestTest"},
    {"gfx/menu/cd1.dds", "cd1"},
    {"gfx/menu/cd2.dds", "cd2"},
    {"gfx/velmora_onblack.dds", "VelmoraLogo", true},
    {"gfx/www.dds", "WWW", true},
    {"gfx/quorvologo.dds", "QuorvoLogo", true},
    {"gfx/logo_{L}.dds", "gameLogo"},
    {"gfx/loga.dds", "loga"},
    {"gfx/fullhd.dds", "fullhd", true},
    {"gfx/menu/mainmenu.jpg", "MainMenuTex"},
    {"gfx/menu/menubutton0.dds", "MenuBtn0"},
    {"gfx/menu/menubutton1.dds", "MenuBtn1"},
    {"gfx/menu/btn_ok0.dds", "BtnOK0"},
    {"gfx/menu/btn_ok1.dds", "BtnOK1"},
    {"gfx/menu/btn_del0.dds", "BtnDel0"},
    {"gfx/menu/btn_del1.dds", "BtnDel1"},
    {"gfx/menu/end_mission.dds", "End_Mission"},
    {"gfx/menu/game_over_{L}.dds", "Game_Over"},
    {"gfx/menu/world.dds", "World", true},
    {"gfx/menu/author_{L}.dds", "Author"},
    {"gfx/menu/level_mark_empty.dds", "LevelMarkEmpty"},
    {"gfx/menu/level_mark_current.dds", "LevelMarkCurrent"},
    {"gfx/menu/level_mark_full.dds", "LevelMarkFull"},
    {"gfx/sun.dds", "SunTex"},
    {"gfx/clouds.dds", "Clouds"},
    {"gfx/cursor_arrow.dds", "CursorArrowTex"},
    {"gfx/hud/shield.dds", "HUDShield"},
    {"gfx/hud/cubegreen.dds", "HUDCubeGREEN"},
    {"gfx/hud/heart.dds", "HUDHeart"},
    {"gfx/hud/pos.dds", "PosTex"},
};

std::vector<int> HeroFrames() {
    std::vector<int> frames;
    for (int n = 0; n <= 8; ++n) frames.push_back(n);
    for (int n = 20; n <= 22; ++n) frames.push_back(n);
    for (int n = 40; n <= 43; ++n) frames.push_back(n);
    for (int n = 30; n <= 36; ++n) frames.push_back(n);   // the attack
    return frames;
}

std::string WithLanguage(std::string file, const std::string& language) {
    const auto at = file.find("{L}");
    if (at != std::string::npos) file.replace(at, 3, language);
    return file;
}

TEST(BaseTextures, RegistersTheCatalogueInOrderAndSkipsMissingPictures) {
    const std::string dir = MakeTempDir();
    // Half-transparent pictures: the opaque entries lose their alpha.
    for (const Entry& e : kCatalogue) WritePicture(dir, WithLanguage(e.file, "en"), 8, 8, 100);
    for (int n = 0; n < 50; ++n) WritePicture(dir, "gfx/player/grumlet" + std::to_string(n) + ".dds");
    std::filesystem::remove(dir + "/gfx/hud/heart.dds");   // one picture is missing

    std::vector<Quad> quads;
    auto game = MakeRecordingGame(dir, quads);
    game->Run.Settings.Language = "en";
    game->LoadBaseTex();

    const auto& alphas = static_cast<testing::RecordingRenderer&>(game->Run.Engine->renderer()).firstAlpha;
    int previous = 0;
    for (const Entry& e : kCatalogue) {
        const int id = game->Run.Globals->GetTex(e.name);
        if (std::string(e.name) == "HUDHeart") {
            EXPECT_EQ(id, 0);
            continue;
        }
        EXPECT_GT(id, previous) << e.name << " out of order or missing";
        previous = id;
        ASSERT_LE(static_cast<size_t>(id), alphas.size());
        EXPECT_EQ(alphas[static_cast<size_t>(id - 1)], e.opaque ? 255 : 100) << e.name;
    }
    for (int n : HeroFrames()) {
        const int id = game->Run.Globals->GetTex("grumlet" + std::to_string(n));
        EXPECT_GT(id, previous) << "grumlet" << n;
        previous = id;
    }
    // Frames no animation shows stay unloaded.
    for (int n : {9, 19, 23, 29, 37, 39})
        EXPECT_EQ(game->Run.Globals->GetTex("grumlet" + std::to_string(n)), 0) << n;
    // Names ignore letter case.
    EXPECT_EQ(game->Run.Globals->GetTex("sunTEX"), game->Run.Globals->GetTex("SunTex"));
    game.reset();
    std::filesystem::remove_all(dir);
}

TEST(BaseTextures, LanguageCodeLeavingTheGameFolderLoadsNothing) {
    const std::string dir = MakeTempDir();
    WritePicture(dir, "gfx/logo_pl.dds");
    std::vector<Quad> quads;
    auto game = MakeRecordingGame(dir, quads);
    game->Run.Settings.Language = "../../../../../../../../../../tmp/x";
    game->LoadBaseTex();
    EXPECT_EQ(game->Run.Globals->GetTex("gameLogo"), 0);
    bool logged = false;
    for (const auto& line : game->Run.Engine->LogHistory())
        logged = logged || line.find("leaves the game folder") != std::string::npos;
    EXPECT_TRUE(logged);
    game.reset();
    std::filesystem::remove_all(dir);
}

// Every catalogue name resolves on the shipped data set (both languages).
TEST(BaseTextures, ShippedDataHasEveryPicture) {
    const char* dist = std::getenv("GRUMLET_DIST");
    if (!dist || !tv::FindGameFile(std::string(dist) + "/", "gfx/sun.dds"))
        GTEST_SKIP() << "no data set in GRUMLET_DIST";
    for (const char* language : {"pl", "en"}) {
        std::vector<Quad> quads;
        auto game = MakeRecordingGame(dist, quads);
        game->Run.Settings.Language = language;
        game->LoadBaseTex();
        for (const Entry& e : kCatalogue)
            EXPECT_NE(game->Run.Globals->GetTex(e.name), 0) << e.name << " (" << language << ")";
        for (int n : HeroFrames())
            EXPECT_NE(game->Run.Globals->GetTex("grumlet" + std::to_string(n)), 0) << "grumlet" << n;
    }
}

}  // namespace
}  // namespace grumlet
