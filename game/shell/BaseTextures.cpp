#include "shell/MainForm.h"

#include "engine/FilePath.h"

namespace grumlet {

namespace {

struct BaseTexture {
    const char* file;   // relative to the game folder; {L} is the language code
    const char* name;
    int32_t key;
};

constexpr int32_t kAlpha = tv::kColourKeyOwnAlpha;
constexpr int32_t kOpaque = tv::kColourKeyOpaque;

// Every picture the game needs outside a level, in loading order.
constexpr BaseTexture kCatalogue[] = {
    {"gfx/menu/test.jpg", "TestTest", kAlpha},
    {"gfx/menu/cd1.dds", "cd1", kAlpha},
    {"gfx/menu/cd2.dds", "cd2", kAlpha},
    {"gfx/velmora_onblack.dds", "VelmoraLogo", kOpaque},
    {"gfx/www.dds", "WWW", kOpaque},
    {"gfx/quorvologo.dds", "QuorvoLogo", kOpaque},
    {"gfx/logo_{L}.dds", "gameLogo", kAlpha},
    {"gfx/loga.dds", "loga", kAlpha},
    {"gfx/fullhd.dds", "fullhd", kOpaque},
    {"gfx/menu/mainmenu.jpg", "MainMenuTex", kAlpha},
    {"gfx/menu/menubutton0.dds", "MenuBtn0", kAlpha},
    {"gfx/menu/menubutton1.dds", "MenuBtn1", kAlpha},
    {"gfx/menu/btn_ok0.dds", "BtnOK0", kAlpha},
    {"gfx/menu/btn_ok1.dds", "BtnOK1", kAlpha},
    {"gfx/menu/btn_del0.dds", "BtnDel0", kAlpha},
    {"gfx/menu/btn_del1.dds", "BtnDel1", kAlpha},
    {"gfx/menu/end_mission.dds", "End_Mission", kAlpha},
    {"gfx/menu/game_over_{L}.dds", "Game_Over", kAlpha},
    {"gfx/menu/world.dds", "World", kOpaque},
    {"gfx/menu/author_{L}.dds", "Author", kAlpha},
    {"gfx/menu/level_mark_empty.dds", "LevelMarkEmpty", kAlpha},
    {"gfx/menu/level_mark_current.dds", "LevelMarkCurrent", kAlpha},
    {"gfx/menu/level_mark_full.dds", "LevelMarkFull", kAlpha},
    {"gfx/sun.dds", "SunTex", kAlpha},
    {"gfx/clouds.dds", "Clouds", kAlpha},
    {"gfx/cursor_arrow.dds", "CursorArrowTex", kAlpha},
    {"gfx/hud/shield.dds", "HUDShield", kAlpha},
    {"gfx/hud/cubegreen.dds", "HUDCubeGREEN", kAlpha},
    {"gfx/hud/heart.dds", "HUDHeart", kAlpha},
    {"gfx/hud/pos.dds", "PosTex", kAlpha},
};

// The hero's frames: walking, jumping, stunned, and the attack, whose frames
// the attack animation shows (the shot leaves on frame 34).
constexpr int kHeroFrameRuns[][2] = {{0, 8}, {20, 22}, {40, 43}, {30, 36}};

std::string WithLanguage(std::string file, const std::string& language) {
    const auto at = file.find("{L}");
    if (at != std::string::npos) file.replace(at, 3, language);
    return file;
}

}  // namespace

void TMainForm::LoadBaseTex() {
    auto load = [this](const std::string& relative, const std::string& name, int32_t key) {
        const std::string path = tv::GamePath(Run.GameDir, relative);
        if (path.empty()) {
            // A language code that climbs out of the game folder.
            Log("texture path leaves the game folder: " + relative);
            return;
        }
        // A missing or unreadable picture leaves its name unregistered.
        Run.TextureFactory->LoadTexture(path, name, -1, -1, key, -1, -1);
    };
    for (const BaseTexture& t : kCatalogue)
        load(WithLanguage(t.file, Run.Settings.Language), t.name, t.key);
    for (const auto& run : kHeroFrameRuns)
        for (int n = run[0]; n <= run[1]; ++n) {
            const std::string frame = "grumlet" + std::to_string(n);
            load("gfx/player/" + frame + ".dds", frame, kAlpha);
        }
}

}  // namespace grumlet
