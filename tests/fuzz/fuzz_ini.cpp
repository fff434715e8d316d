// The INI-style files: config.ini, lvl/global.rdi, the autorun file, a
// level's info.rdi, gfx/ratio.rdi and the sound catalogue sfx/sound.rdi, each
// through the reader the game uses for it.
#include "FuzzSupport.h"

#include "levels/LevelFiles.h"
#include "base/IniFile.h"
#include "base/Settings.h"
#include "sound/SoundManager.h"

#include <cmath>
#include <memory>

namespace {

grumlet::TVelmoraSoundSystem& Sounds() {
    // One sound manager for the run, on the scratch folder: catalogue names
    // are looked up there (and found nowhere outside it).
    static const auto manager = [] {
        grumlet::SoundManagerConfig config;
        config.gameDir = fuzz::ScratchDir();
        config.errorBox = [](const std::string&, const std::string&) {};
        return std::make_unique<grumlet::TVelmoraSoundSystem>(config);
    }();
    return *manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteScratch("file.ini", data, size);

    const grumlet::TSettings settings = grumlet::ReadSettings(path);
    (void)settings;
    static grumlet::TLevelInfoEntry table[101];
    grumlet::ReadLevelInfoTable(path, table);
    const grumlet::TAutorun autorun = grumlet::ReadAutorun(path);
    (void)autorun;

    const grumlet::IniFile ini(path);
    grumlet::TLevelInfo info;
    grumlet::ReadLevelSettings(ini, info, [](const std::string&) {});
    grumlet::ReadLevelTextureSettings(ini, info, [](const std::string&) {});
    for (const std::string& section : ini.Sections()) {   // ratio.rdi
        const float x = ini.ReadFloat(section, "x", 1.0f), y = ini.ReadFloat(section, "y", 1.0f);
        if (!std::isfinite(x) || !std::isfinite(y)) __builtin_trap();
    }
    Sounds().LoadSoundCatalogue(path);
    return 0;
}
