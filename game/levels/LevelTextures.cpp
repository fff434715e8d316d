#include "engine/FilePath.h"
#include "levels/LevelFiles.h"
#include "shell/IniFile.h"
#include "shell/MainForm.h"

namespace grumlet {

namespace {

// Billboard proportions of one texture entry from an already read ratio file.
void RatioOf(const IniFile& ratio, const std::string& entry, float& x, float& y) {
    x = 1;
    y = 1;
    if (!ratio.HasSection(entry)) return;
    x = ratio.ReadFloat(entry, "x", 1.0f);
    y = ratio.ReadFloat(entry, "y", 1.0f);
}

IniFile ReadRatioFile(const std::string& gameDir) {
    const auto path = tv::FindGameFile(gameDir, "gfx/ratio.rdi");
    return path ? IniFile(*path) : IniFile();
}

// Registers one texture; a name that would leave the game folder counts as a
// missing picture.
void LoadGameTexture(TMainForm& game, const std::string& relative, const std::string& name,
                     int32_t colourKey) {
    const std::string path = tv::GamePath(game.GameDir, relative);
    if (path.empty()) {
        game.Log("texture outside the game folder, not loaded: " + tv::NormalizeSlashes(relative));
        return;
    }
    game.TextureFactory->LoadTexture(path, name, -1, -1, colourKey, -1, -1);
}

void DeleteNamedTexture(TMainForm& game, const std::string& name) {
    const int id = game.Globals->GetTex(name);
    if (id != 0) game.TextureFactory->DeleteTexture(id);
}

constexpr const char* kFixedTextures[] = {"HugeLandTex", "DetailLandTex", "ObjTex151",
                                          "ObjTex152",   "ObjTex153",     "ObjTex161",
                                          "ObjTex162",   "ObjTex163",     "ObjTex171",
                                          "ObjTex172",   "ObjTex173",     "ObjTex210",
                                          "Skybox"};

}  // namespace

void TMainForm::GetTexInfo(const std::string& entry, float& x, float& y) {
    RatioOf(ReadRatioFile(GameDir), entry, x, y);
}

void TMainForm::LoadLevelTex(int level) {
    const std::string folder = LevelFolder(level);
    {
        const auto info = tv::FindGameFile(GameDir, folder + "info.rdi");
        ReadLevelTextureSettings(info ? IniFile(*info) : IniFile(), LevelInfo,
                                 [this](const std::string& l) { Log(l); });
    }
    ReadTextureList(GameDir, level, ObjectTextureList, [this](const std::string& l) { Log(l); });

    // The ratio file is read once here; the sizes are those of reading it per entry.
    const IniFile ratio = ReadRatioFile(GameDir);
    for (size_t k = 0; k < ObjectTextureList.size(); ++k) {
        const std::string& line = ObjectTextureList[k];
        if (line == "+") continue;
        const int slot = static_cast<int>(k) + 1;
        LoadGameTexture(*this, "gfx/" + line, "ObjTex" + std::to_string(slot), tv::kColourKeyOwnAlpha);
        RatioOf(ratio, line, ObjectSlots[slot].Width, ObjectSlots[slot].Height);
        LoadingScreenFrame(*this);
    }
    LogRejectedValues(ratio, "gfx/ratio.rdi", [this](const std::string& l) { Log(l); });

    if (LevelInfo.HasWater)
        LoadGameTexture(*this, folder + "water.dds", "WaterTex", tv::kColourKeyOwnAlpha);
    LoadGameTexture(*this, folder + "tex.bmp", "HugeLandTex", tv::kColourKeyOwnAlpha);
    LoadGameTexture(*this, folder + "detail_land.dds", "DetailLandTex", tv::kColourKeyOpaque);
    // The numbers come from info.rdi: counted in 64 bits, the last of three
    // pictures after the largest number is just a missing file.
    auto series = [this](const std::string& stem, int32_t first, int slot) {
        for (int k = 0; k < 3; ++k)
            LoadGameTexture(*this, "gfx/" + stem + std::to_string(int64_t{first} + k) + ".dds",
                            "ObjTex" + std::to_string(slot + k), tv::kColourKeyOwnAlpha);
    };
    series("drzewo_", LevelInfo.TreeTexNo, 151);
    series("trawa_", LevelInfo.GrassTexNo, 161);
    series("other_", LevelInfo.OtherTexNo, 171);
    LoadGameTexture(*this, folder + "sky.jpg", "Skybox", tv::kColourKeyOpaque);
    LoadGameTexture(*this, "gfx/drzwi_o.dds", "ObjTex210", tv::kColourKeyOwnAlpha);
}

void TMainForm::UnLoadLevelTex(int level) {
    // When the list can no longer be read, the list the textures were loaded
    // from still names them.
    std::vector<std::string> lines;
    if (ReadTextureList(GameDir, level, lines, [this](const std::string& l) { Log(l); }))
        ObjectTextureList = std::move(lines);
    for (size_t k = 0; k < ObjectTextureList.size(); ++k) {
        if (ObjectTextureList[k] == "+") continue;
        DeleteNamedTexture(*this, "ObjTex" + std::to_string(k + 1));
        LoadingScreenFrame(*this);
    }
    if (LevelInfo.HasWater) DeleteNamedTexture(*this, "WaterTex");
    for (const char* name : kFixedTextures) DeleteNamedTexture(*this, name);
}

}  // namespace grumlet
