// Helpers shared by the tests: a temporary game folder and the options of a
// game on a fixed clock, headless or on the real GL renderer.
#pragma once

#include "shell/MainForm.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace grumlet::test {

class TempDir {
public:
    TempDir() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("grumlet_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string str() const { return path_.string() + "/"; }
    void Write(const std::string& relative, const std::string& text) const {
        const auto file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    std::filesystem::path path_;
};

// A game folder that shares the shipped data of the built game but keeps
// what the game writes (profiles, log) to itself.
class ShippedDataFolder {
public:
    explicit ShippedDataFolder(const std::string& dist) {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(dist)) {
            const std::string name = entry.path().filename().string();
            if (name == "profiles" || name == "debug.log" || name == "autorun" ||
                name.ends_with(".rec"))
                continue;
            fs::create_symlink(entry.path(), fs::path(dir_.str()) / name);
        }
    }
    std::string str() const { return dir_.str(); }

private:
    TempDir dir_;
};

// A game on the headless engine with a fixed clock and seed, scripted input
// and no dialogs; a window of w x h when given.
inline GameOptions HeadlessOptions(const std::string& gameDir, int w = 0, int h = 0,
                                   double frameMs = 16) {
    return ScriptedGameOptions(gameDir, tv::BackendKind::Headless, w, h, frameMs);
}

// The same on the real GL renderer (offscreen in tests).
inline GameOptions GlOptions(const std::string& gameDir, int w, int h, double frameMs = 16) {
    return ScriptedGameOptions(gameDir, tv::BackendKind::Gl, w, h, frameMs);
}

// The hero standing still on the ground at x of a loaded level.
inline void StandHeroOnGround(LevelWorld& w, float x) {
    THero& hero = w.Hero;
    hero.PlayerX = hero.PlayerOldX = x;
    hero.PlayerY = hero.PlayerOldY = w.Landscape->GetHeight(x, hero.PlayerZ) + hero.PlayerFootOffset;
    hero.PlayerSpeedX = hero.PlayerSpeedY = 0;
}

}  // namespace grumlet::test
