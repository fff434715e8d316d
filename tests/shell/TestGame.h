// Helpers shared by the shell tests: a temporary game folder and a game object
// on the headless engine with a fixed clock.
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

inline GameOptions HeadlessOptions(const std::string& gameDir) {
    GameOptions o;
    o.backend = tv::BackendKind::Headless;
    o.gameDir = gameDir;
    o.fixedClock = true;
    o.fixedFrameMs = 16;
    o.fixedSeed = true;
    o.interactiveDialogs = false;
    o.scriptedInput = true;
    return o;
}

}  // namespace grumlet::test
