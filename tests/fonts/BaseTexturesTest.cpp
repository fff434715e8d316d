// The catalogue of pictures loaded at start-up and by the menu screens.
#include "Recording.h"

#include "engine/FilePath.h"
#include "frontend/Menu.h"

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
    bool menuOnly = false;   // drawn by some screens only: loaded when one is shown
};
// The catalogue in loading order; {L} is the language code.
const Entry kCatalogue[] = {
    {"gfx/menu/test.jpg", "TestTest", false, true},
    {"gfx/menu/cd1.dds", "cd1"},
    {"gfx/menu/cd2.dds", "cd2"},
    {"gfx/velmora_onblack.dds", "VelmoraLogo", true, true},
    {"gfx/www.dds", "WWW", true, true},
    {"gfx/quorvologo.dds", "QuorvoLogo", true, true},
    {"gfx/logo_{L}.dds", "gameLogo", false, true},
    {"gfx/loga.dds", "loga", false, true},
    {"gfx/fullhd.dds", "fullhd", true, true},
    {"gfx/menu/mainmenu.jpg", "MainMenuTex", false, true},
    {"gfx/menu/menubutton0.dds", "MenuBtn0"},
    {"gfx/menu/menubutton1.dds", "MenuBtn1"},
    {"gfx/menu/btn_ok0.dds", "BtnOK0", false, true},
    {"gfx/menu/btn_ok1.dds", "BtnOK1", false, true},
    {"gfx/menu/btn_del0.dds", "BtnDel0", false, true},
    {"gfx/menu/btn_del1.dds", "BtnDel1", false, true},
    {"gfx/menu/end_mission.dds", "End_Mission", false, true},
    {"gfx/menu/game_over_{L}.dds", "Game_Over", false, true},
    {"gfx/menu/world.dds", "World", true, true},
    {"gfx/menu/author_{L}.dds", "Author", false, true},
    {"gfx/menu/level_mark_empty.dds", "LevelMarkEmpty", false, true},
    {"gfx/menu/level_mark_current.dds", "LevelMarkCurrent", false, true},
    {"gfx/menu/level_mark_full.dds", "LevelMarkFull", false, true},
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

// A game over a folder holding every catalogue picture (English), one file
// left out when `missing` names it, with its base pictures loaded.
struct CatalogueGame {
    explicit CatalogueGame(const std::string& missing = "") {
        for (const Entry& e : kCatalogue) WritePicture(dir, WithLanguage(e.file, "en"));
        if (!missing.empty()) std::filesystem::remove(dir + "/" + missing);
        game = MakeRecordingGame(dir, quads);
        game->Run.Settings.Language = "en";
        game->LoadBaseTex();
    }
    ~CatalogueGame() {
        game.reset();
        std::filesystem::remove_all(dir);
    }
    const std::string dir = MakeTempDir();
    std::vector<Quad> quads;
    std::unique_ptr<TMainForm> game;
};

constexpr MenuScreen kScreens[] = {MenuScreen::Intro,    MenuScreen::MainMenu, MenuScreen::Credits,
                                   MenuScreen::WorldMap, MenuScreen::GameOver, MenuScreen::Loading,
                                   MenuScreen::Paused,   MenuScreen::MissionEnd};

TEST(BaseTextures, RegistersTheCatalogueAndSkipsMissingPictures) {
    const std::string dir = MakeTempDir();
    // Half-transparent pictures: the opaque entries lose their alpha.
    for (const Entry& e : kCatalogue) WritePicture(dir, WithLanguage(e.file, "en"), 8, 8, 100);
    for (int n = 0; n < 50; ++n) WritePicture(dir, "gfx/player/grumlet" + std::to_string(n) + ".dds");
    std::filesystem::remove(dir + "/gfx/hud/heart.dds");   // one picture is missing

    std::vector<Quad> quads;
    auto game = MakeRecordingGame(dir, quads);
    game->Run.Settings.Language = "en";
    game->LoadBaseTex();

    // Start-up registers what a level needs, in catalogue order, then the hero.
    int previous = 0;
    for (const Entry& e : kCatalogue) {
        const int id = game->Run.Globals->GetTex(e.name);
        if (e.menuOnly || std::string(e.name) == "HUDHeart") {
            EXPECT_EQ(id, 0) << e.name;
            continue;
        }
        EXPECT_GT(id, previous) << e.name << " out of order or missing";
        previous = id;
    }
    for (int n : HeroFrames()) {
        const int id = game->Run.Globals->GetTex("grumlet" + std::to_string(n));
        EXPECT_GT(id, previous) << "grumlet" << n;
        previous = id;
    }
    // Frames no animation shows stay unloaded.
    for (int n : {9, 19, 23, 29, 37, 39})
        EXPECT_EQ(game->Run.Globals->GetTex("grumlet" + std::to_string(n)), 0) << n;

    // The screens bring the rest.
    for (MenuScreen screen : kScreens) UseScreenPictures(game->Run, screen);
    const auto& alphas = static_cast<testing::RecordingRenderer&>(game->Run.Engine->renderer()).firstAlpha;
    for (const Entry& e : kCatalogue) {
        const int id = game->Run.Globals->GetTex(e.name);
        if (std::string(e.name) == "HUDHeart") {
            EXPECT_EQ(id, 0);
            continue;
        }
        ASSERT_GT(id, 0) << e.name;
        ASSERT_LE(static_cast<size_t>(id), alphas.size());
        EXPECT_EQ(alphas[static_cast<size_t>(id - 1)], e.opaque ? 255 : 100) << e.name;
    }
    // Names ignore letter case.
    EXPECT_EQ(game->Run.Globals->GetTex("sunTEX"), game->Run.Globals->GetTex("SunTex"));
    game.reset();
    std::filesystem::remove_all(dir);
}

// A level gives the screens' pictures back; the next screen loads its own
// again, and nothing a level draws all the time goes.
TEST(BaseTextures, MenuPicturesLeaveForALevelAndComeBackWithTheirScreen) {
    CatalogueGame catalogue;
    auto& game = catalogue.game;
    tv::Engine& engine = *game->Run.Engine;
    const int atStart = engine.TextureCount();

    UseScreenPictures(game->Run, MenuScreen::MainMenu);
    EXPECT_NE(game->Run.Globals->GetTex("MainMenuTex"), 0);
    EXPECT_EQ(game->Run.Globals->GetTex("World"), 0);   // another screen's
    const int inMenu = engine.TextureCount();
    UseScreenPictures(game->Run, MenuScreen::MainMenu);   // every frame: nothing new
    EXPECT_EQ(engine.TextureCount(), inMenu);

    ReleaseScreenPictures(game->Run);
    EXPECT_EQ(engine.TextureCount(), atStart);
    for (const Entry& e : kCatalogue)
        EXPECT_EQ(game->Run.Globals->GetTex(e.name) != 0, !e.menuOnly) << e.name;

    UseScreenPictures(game->Run, MenuScreen::MainMenu);
    EXPECT_NE(game->Run.Globals->GetTex("MainMenuTex"), 0);
    EXPECT_EQ(engine.TextureCount(), inMenu);
}

// Entering a level from the map keeps the picture the map and the loading
// screen share instead of loading it again; a release that keeps neither
// screen lets it go.
TEST(BaseTextures, LoadingScreenKeepsThePictureItSharesWithTheMap) {
    CatalogueGame catalogue;
    auto& game = catalogue.game;
    tv::Globals& names = *game->Run.Globals;

    UseScreenPictures(game->Run, MenuScreen::WorldMap);
    const int picture = names.GetTex("TestTest");
    ASSERT_NE(picture, 0);
    UseScreenPictures(game->Run, MenuScreen::Loading);
    ReleaseScreenPictures(game->Run, {MenuScreen::Loading});
    EXPECT_EQ(names.GetTex("TestTest"), picture);   // not loaded a second time
    EXPECT_EQ(names.GetTex("World"), 0);

    ReleaseScreenPictures(game->Run, {MenuScreen::MissionEnd});
    EXPECT_EQ(names.GetTex("TestTest"), 0);
    UseScreenPictures(game->Run, MenuScreen::MissionEnd);
    ReleaseScreenPictures(game->Run, {MenuScreen::MissionEnd});   // while it shows
    EXPECT_NE(names.GetTex("End_Mission"), 0);
    ReleaseScreenPictures(game->Run, {MenuScreen::Loading});      // the level is left
    EXPECT_EQ(names.GetTex("End_Mission"), 0);
}

// A screen whose picture is missing logs it each time the screen opens, not
// each frame, and draws without it.
TEST(BaseTextures, MissingScreenPictureIsLoggedOncePerShowing) {
    CatalogueGame catalogue("gfx/menu/test.jpg");
    auto& game = catalogue.game;
    auto logged = [&] {
        int n = 0;
        for (const auto& line : game->Run.Engine->LogHistory())
            n += line.find("texture not found: ") != std::string::npos &&
                 line.find("gfx/menu/test.jpg") != std::string::npos;
        return n;
    };
    EXPECT_EQ(logged(), 0);   // nothing at start-up any more
    for (int showing = 1; showing <= 2; ++showing) {
        for (int frame = 0; frame < 3; ++frame) UseScreenPictures(game->Run, MenuScreen::Paused);
        EXPECT_EQ(logged(), showing);
        EXPECT_EQ(game->Run.Globals->GetTex("TestTest"), 0);
        ReleaseScreenPictures(game->Run);
    }
}

TEST(BaseTextures, LanguageCodeLeavingTheGameFolderLoadsNothing) {
    const std::string dir = MakeTempDir();
    WritePicture(dir, "gfx/logo_pl.dds");
    std::vector<Quad> quads;
    auto game = MakeRecordingGame(dir, quads);
    game->Run.Settings.Language = "../../../../../../../../../../tmp/x";
    game->LoadBaseTex();
    UseScreenPictures(game->Run, MenuScreen::MainMenu);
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
        for (MenuScreen screen : kScreens) UseScreenPictures(game->Run, screen);
        for (const Entry& e : kCatalogue)
            EXPECT_NE(game->Run.Globals->GetTex(e.name), 0) << e.name << " (" << language << ")";
        for (int n : HeroFrames())
            EXPECT_NE(game->Run.Globals->GetTex("grumlet" + std::to_string(n)), 0) << "grumlet" << n;
    }
}

}  // namespace
}  // namespace grumlet
