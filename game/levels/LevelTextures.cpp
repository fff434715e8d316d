#include "engine/FilePath.h"
#include "frontend/Menu.h"
#include "levels/LevelFiles.h"
#include "levels/LevelPictures.h"
#include "base/IniFile.h"
#include "run/RunContext.h"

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
void LoadGameTexture(RunContext& run, const std::string& relative, const std::string& name,
                     int32_t colourKey) {
    const std::string path = tv::GamePath(run.GameDir, relative);
    if (path.empty()) {
        run.Log("texture outside the game folder, not loaded: " + tv::NormalizeSlashes(relative));
        return;
    }
    run.TextureFactory->LoadTexture(path, name, -1, -1, colourKey, -1, -1);
}

void DeleteNamedTexture(RunContext& run, const std::string& name) {
    const int id = run.Globals->GetTex(name);
    if (id != 0) run.TextureFactory->DeleteTexture(id);
}

constexpr const char* kFixedTextures[] = {"HugeLandTex", "DetailLandTex", "ObjTex151",
                                          "ObjTex152",   "ObjTex153",     "ObjTex161",
                                          "ObjTex162",   "ObjTex163",     "ObjTex171",
                                          "ObjTex172",   "ObjTex173",     "ObjTex210",
                                          "Skybox"};

}  // namespace

void GetTexInfo(const RunContext& run, const std::string& entry, float& x, float& y) {
    RatioOf(ReadRatioFile(run.GameDir), entry, x, y);
}

void LoadLevelTex(RunContext& run, int level) {
    TLevelPictures& pictures = run.Pictures;
    TLevelInfo& info = pictures.TextureInfo;
    std::vector<std::string>& list = pictures.ObjectTextureList;
    const auto log = [&run](const std::string& l) { run.Log(l); };
    const std::string folder = LevelFolder(level);
    {
        const auto file = tv::FindGameFile(run.GameDir, folder + "info.rdi");
        ReadLevelTextureSettings(file ? IniFile(*file) : IniFile(), info, log);
    }
    ReadTextureList(run.GameDir, level, list, log);

    // The ratio file is read once here; the sizes are those of reading it per entry.
    const IniFile ratio = ReadRatioFile(run.GameDir);
    LogUnreadFile(ratio, "gfx/ratio.rdi", log);
    for (size_t k = 0; k < list.size(); ++k) {
        const std::string& line = list[k];
        if (line == "+") continue;
        const int slot = static_cast<int>(k) + 1;
        LoadGameTexture(run, "gfx/" + line, "ObjTex" + std::to_string(slot), tv::kColourKeyOwnAlpha);
        RatioOf(ratio, line, pictures.SlotRatios[slot].Width, pictures.SlotRatios[slot].Height);
        LoadingScreenFrame(run);
    }
    LogRejectedValues(ratio, "gfx/ratio.rdi", log);

    if (info.HasWater)
        LoadGameTexture(run, folder + "water.dds", "WaterTex", tv::kColourKeyOwnAlpha);
    LoadGameTexture(run, folder + "tex.bmp", "HugeLandTex", tv::kColourKeyOwnAlpha);
    LoadGameTexture(run, folder + "detail_land.dds", "DetailLandTex", tv::kColourKeyOpaque);
    // The numbers come from info.rdi: counted in 64 bits, the last of three
    // pictures after the largest number is just a missing file.
    auto series = [&run](const std::string& stem, int32_t first, int slot) {
        for (int k = 0; k < 3; ++k)
            LoadGameTexture(run, "gfx/" + stem + std::to_string(int64_t{first} + k) + ".dds",
                            "ObjTex" + std::to_string(slot + k), tv::kColourKeyOwnAlpha);
    };
    series("drzewo_", info.TreeTexNo, 151);
    series("trawa_", info.GrassTexNo, 161);
    series("other_", info.OtherTexNo, 171);
    LoadGameTexture(run, folder + "sky.jpg", "Skybox", tv::kColourKeyOpaque);
    LoadGameTexture(run, "gfx/drzwi_o.dds", "ObjTex210", tv::kColourKeyOwnAlpha);
}

void UnLoadLevelTex(RunContext& run, int level) {
    std::vector<std::string>& list = run.Pictures.ObjectTextureList;
    // When the list can no longer be read, the list the textures were loaded
    // from still names them.
    std::vector<std::string> lines;
    if (ReadTextureList(run.GameDir, level, lines, [&run](const std::string& l) { run.Log(l); }))
        list = std::move(lines);
    for (size_t k = 0; k < list.size(); ++k) {
        if (list[k] == "+") continue;
        DeleteNamedTexture(run, "ObjTex" + std::to_string(k + 1));
        LoadingScreenFrame(run);
    }
    if (run.Pictures.TextureInfo.HasWater) DeleteNamedTexture(run, "WaterTex");
    for (const char* name : kFixedTextures) DeleteNamedTexture(run, name);
}

}  // namespace grumlet
