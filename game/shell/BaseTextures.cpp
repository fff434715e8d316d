#include "shell/MainForm.h"

#include "base/platform/HugePages.h"
#include "engine/FilePath.h"
#include "frontend/Menu.h"

namespace grumlet {

namespace {

// The screens that draw pictures of their own; a picture of none of them is
// needed in a level too and stays loaded for the whole run.
constexpr uint32_t kInLevel = 0;
constexpr uint32_t kIntro = 1u << static_cast<int>(MenuScreen::Intro);
constexpr uint32_t kMainMenu = 1u << static_cast<int>(MenuScreen::MainMenu);
constexpr uint32_t kCredits = 1u << static_cast<int>(MenuScreen::Credits);
constexpr uint32_t kWorldMap = 1u << static_cast<int>(MenuScreen::WorldMap);
constexpr uint32_t kGameOver = 1u << static_cast<int>(MenuScreen::GameOver);
constexpr uint32_t kLoading = 1u << static_cast<int>(MenuScreen::Loading);
constexpr uint32_t kPaused = 1u << static_cast<int>(MenuScreen::Paused);
constexpr uint32_t kMissionEnd = 1u << static_cast<int>(MenuScreen::MissionEnd);

struct BaseTexture {
    const char* file;   // relative to the game folder; {L} is the language code
    const char* name;
    int32_t key;
    // Made with its mipmap chain at once: drawn in the world, or drawn
    // shrunk in a play frame (in a small window), where the renderer would
    // otherwise make the chain in the frame it is first drawn.
    bool in3D;
    uint32_t screens;   // front-end screens that draw it; kInLevel: always loaded
};

constexpr int32_t kAlpha = tv::kColourKeyOwnAlpha;
constexpr int32_t kOpaque = tv::kColourKeyOpaque;

// Every picture the game needs outside a level's own files. The loading
// disc, the pause menu's buttons, the HUD and the sky are loaded at start-up;
// the screens load their large pictures when first shown (in the active
// language only) and give them back while a level is played.
constexpr BaseTexture kCatalogue[] = {
    {"gfx/menu/test.jpg", "TestTest", kAlpha, false, kLoading | kPaused | kWorldMap},
    {"gfx/menu/cd1.dds", "cd1", kAlpha, false, kInLevel},
    {"gfx/menu/cd2.dds", "cd2", kAlpha, false, kInLevel},
    {"gfx/velmora_onblack.dds", "VelmoraLogo", kOpaque, false, kIntro | kCredits},
    {"gfx/www.dds", "WWW", kOpaque, false, kCredits},
    {"gfx/quorvologo.dds", "QuorvoLogo", kOpaque, false, kIntro},
    {"gfx/logo_{L}.dds", "gameLogo", kAlpha, false, kIntro | kMainMenu | kCredits},
    {"gfx/loga.dds", "loga", kAlpha, false, kMainMenu},
    {"gfx/fullhd.dds", "fullhd", kOpaque, false, kMainMenu},
    {"gfx/menu/mainmenu.jpg", "MainMenuTex", kAlpha, false, kMainMenu},
    {"gfx/menu/menubutton0.dds", "MenuBtn0", kAlpha, false, kInLevel},
    {"gfx/menu/menubutton1.dds", "MenuBtn1", kAlpha, false, kInLevel},
    {"gfx/menu/btn_ok0.dds", "BtnOK0", kAlpha, false, kMainMenu | kWorldMap},
    {"gfx/menu/btn_ok1.dds", "BtnOK1", kAlpha, false, kMainMenu | kWorldMap},
    {"gfx/menu/btn_del0.dds", "BtnDel0", kAlpha, false, kMainMenu | kWorldMap},
    {"gfx/menu/btn_del1.dds", "BtnDel1", kAlpha, false, kMainMenu | kWorldMap},
    {"gfx/menu/end_mission.dds", "End_Mission", kAlpha, true, kMissionEnd},
    {"gfx/menu/game_over_{L}.dds", "Game_Over", kAlpha, false, kGameOver},
    {"gfx/menu/world.dds", "World", kOpaque, false, kWorldMap},
    {"gfx/menu/author_{L}.dds", "Author", kAlpha, false, kCredits},
    {"gfx/menu/level_mark_empty.dds", "LevelMarkEmpty", kAlpha, false, kWorldMap},
    {"gfx/menu/level_mark_current.dds", "LevelMarkCurrent", kAlpha, false, kWorldMap},
    {"gfx/menu/level_mark_full.dds", "LevelMarkFull", kAlpha, false, kWorldMap},
    {"gfx/sun.dds", "SunTex", kAlpha, true, kInLevel},
    {"gfx/clouds.dds", "Clouds", kAlpha, true, kInLevel},
    {"gfx/cursor_arrow.dds", "CursorArrowTex", kAlpha, false, kInLevel},
    {"gfx/hud/shield.dds", "HUDShield", kAlpha, true, kInLevel},
    {"gfx/hud/cubegreen.dds", "HUDCubeGREEN", kAlpha, true, kInLevel},
    {"gfx/hud/heart.dds", "HUDHeart", kAlpha, true, kInLevel},
    {"gfx/hud/pos.dds", "PosTex", kAlpha, true, kInLevel},
};

// The hero's frames: walking, jumping, stunned, and the attack, whose frames
// the attack animation shows (the shot leaves on frame 34).
constexpr int kHeroFrameRuns[][2] = {{0, 8}, {20, 22}, {40, 43}, {30, 36}};

std::string WithLanguage(std::string file, const std::string& language) {
    const auto at = file.find("{L}");
    if (at != std::string::npos) file.replace(at, 3, language);
    return file;
}

// Registers one catalogue picture; a missing or unreadable picture leaves
// its name unregistered.
void LoadCataloguePicture(RunContext& run, const std::string& relative, const std::string& name,
                          int32_t key, bool in3D) {
    const std::string path = tv::GamePath(run.GameDir, relative);
    if (path.empty()) {
        // A language code that climbs out of the game folder.
        run.Log("texture path leaves the game folder: " + relative);
        return;
    }
    if (in3D)
        run.TextureFactory->LoadTexture(path, name, -1, -1, key, -1, -1);
    else
        run.TextureFactory->LoadScreenTexture(path, name, key);
}

}  // namespace

void TMainForm::LoadBaseTex() {
    for (const BaseTexture& t : kCatalogue)
        if (t.screens == kInLevel)
            LoadCataloguePicture(Run, WithLanguage(t.file, Run.Settings.Language), t.name, t.key,
                                 t.in3D);
    for (const auto& run : kHeroFrameRuns)
        for (int n = run[0]; n <= run[1]; ++n) {
            const std::string frame = "grumlet" + std::to_string(n);
            LoadCataloguePicture(Run, "gfx/player/" + frame + ".dds", frame, kAlpha, true);
        }
}

void UseScreenPictures(RunContext& run, MenuScreen screen) {
    const uint32_t bit = 1u << static_cast<int>(screen);
    if ((run.Menu.ScreenPicturesLoaded & bit) != 0 || !run.TextureFactory) return;
    run.Menu.ScreenPicturesLoaded |= bit;
    const HugePagesWhileLoading loading;
    for (const BaseTexture& t : kCatalogue)
        if ((t.screens & bit) != 0 && run.Globals->GetTex(t.name) == 0)
            LoadCataloguePicture(run, WithLanguage(t.file, run.Settings.Language), t.name, t.key,
                                 t.in3D);
}

namespace {
// Deletes the screens' pictures that no loaded screen in `keep` draws.
void ReleaseAllBut(RunContext& run, uint32_t keep) {
    uint32_t& loaded = run.Menu.ScreenPicturesLoaded;
    keep &= loaded;
    if (loaded == keep) return;
    loaded = keep;
    if (!run.TextureFactory) return;
    for (const BaseTexture& t : kCatalogue)
        if (t.screens != kInLevel && (t.screens & keep) == 0)
            if (const int id = run.Globals->GetTex(t.name); id != 0) run.TextureFactory->DeleteTexture(id);
    // The pictures are megabytes each and freed in the middle of the heap.
    run.ReleaseLoadingMemory();
}
}  // namespace

void ReleaseScreenPictures(RunContext& run) { ReleaseAllBut(run, 0); }

void ReleaseScreenPictures(RunContext& run, std::initializer_list<MenuScreen> keep) {
    uint32_t bits = 0;
    for (const MenuScreen screen : keep) bits |= 1u << static_cast<int>(screen);
    ReleaseAllBut(run, bits);
}

}  // namespace grumlet
