/*
 * Builds, once per process, a small game folder in the scratch folder from the built game.
 * Graphics and levels are copied, but every image is replaced by a 2x2 PNG, with sound muted and a
 * fixed resolution. One headless game is then started on it and shared by every caller.
 */
#include "TinyGame.h"

#include "FuzzSupport.h"

#include "engine/Image.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace fuzz {

namespace fs = std::filesystem;

namespace {

fs::path Dist() {
    const char* env = std::getenv("GRUMLET_DIST");
    return env ? fs::path(env) : fs::path(GRUMLET_DIST_DIR);
}

void Build(const fs::path& root) {
    const fs::path dist = Dist();
    // Level 0 is the sign of a usable built folder; without it Build throws.
    if (!fs::exists(dist / "lvl" / "level0" / "merged.obj"))
        throw std::runtime_error("no built game folder at " + dist.string());
    // Sixteen bytes: four RGBA pixels for the 2x2 replacement image.
    const uint8_t pixels[16] = {200, 100, 50, 255, 0, 0, 0, 0, 10, 20, 30, 128, 255, 255, 255, 255};
    for (const char* part : {"gfx", "lvl"}) {
        for (const auto& entry : fs::recursive_directory_iterator(dist / part)) {
            const fs::path target = root / fs::relative(entry.path(), dist);
            // The recursive iterator visits a folder before its contents, so each target folder
            // exists before its files are written.
            if (entry.is_directory()) {
                fs::create_directories(target);
                continue;
            }
            const std::string ext = entry.path().extension().string();
            if (ext == ".dds" || ext == ".jpg" || ext == ".bmp" || ext == ".png")
                tv::WritePng(target.string(), 2, 2, pixels);
            else
                fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
        }
    }
    std::ofstream(root / "config.ini")
        << "[setup]\nintro=0\nlog=0\nvol_sfx=0\nvol_music=0\nres_x=640\nres_y=480\n";
    fs::create_directories(root / "sfx");
    std::ofstream(root / "sfx" / "sound.rdi") << "[1]\nname=none\n";
}

}  // namespace

const std::string& TinyGameDir() {
    // The lambda runs only on the first call, so the tree is copied once per process.
    static const std::string dir = [] {
        const fs::path root = fs::path(ScratchDir()) / "game";
        Build(root);
        return root.string() + "/";
    }();
    return dir;
}

grumlet::TMainForm& TinyGame() {
    static const std::unique_ptr<grumlet::TMainForm> game = [] {
        auto g = std::make_unique<grumlet::TMainForm>(
            grumlet::ScriptedGameOptions(TinyGameDir(), tv::BackendKind::Headless));
        // If FormCreate fails the exception leaves the static uninitialized, so the next call
        // tries again.
        if (!g->FormCreate()) throw std::runtime_error("the game did not start");
        return g;
    }();
    return *game;
}

}  // namespace fuzz
