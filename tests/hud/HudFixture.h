// Helpers for the HUD, pop-up, intro and splash tests: games on the headless
// engine with a fixed clock, and the 2D draws of a frame as the headless
// backend recorded them, named by the picture they show.
#pragma once

#include "engine/Image.h"
#include "engine/headless/HeadlessRecord.h"
#include "shell/MainForm.h"
#include "shell/TestGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace grumlet::hudtest {

namespace fs = std::filesystem;

// A temporary game folder, removed with the object.
class GameFolder {
public:
    GameFolder() {
        char pattern[] = "/tmp/grumlet-hud-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    ~GameFolder() { fs::remove_all(dir_); }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;
    const std::string& dir() const { return dir_; }

    void Write(const std::string& relative, const std::string& text) const {
        const fs::path path = fs::path(dir_) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // A small opaque picture (the loader reads the content, whatever the extension).
    void Picture(const std::string& relative, int w = 8, int h = 8) const {
        const fs::path path = fs::path(dir_) / relative;
        fs::create_directories(path.parent_path());
        std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 200);
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        tv::WritePng(path.string(), w, h, rgba.data());
    }
    // The shipped data folders of the built game (all but those named in
    // `except`) linked in, and its config.ini with some keys replaced.
    // False when there is no built game folder.
    bool LinkShippedData(const std::map<std::string, std::string>& settings = {},
                         std::initializer_list<std::string> except = {}) const {
        const char* dist = std::getenv("GRUMLET_DIST");
        if (!dist || !fs::exists(fs::path(dist) / "gfx" / "hud")) return false;
        for (const auto& entry : fs::directory_iterator(dist)) {
            const std::string name = entry.path().filename().string();
            bool skip = !entry.is_directory();
            for (const std::string& e : except) skip = skip || name == e;
            if (!skip) fs::create_directory_symlink(entry.path(), fs::path(dir_) / name);
        }
        std::ifstream in(fs::path(dist) / "config.ini");
        std::string line, text;
        while (std::getline(in, line)) {
            const auto eq = line.find('=');
            const auto it = eq == std::string::npos ? settings.end() : settings.find(line.substr(0, eq));
            text += (it == settings.end() ? line : it->first + "=" + it->second) + "\n";
        }
        Write("config.ini", text);
        return true;
    }

private:
    std::string dir_;
};

using test::HeadlessOptions;

// A game with the engine objects and a display of w x h only: no settings,
// pictures, fonts or sounds beyond what a test registers itself.
inline std::unique_ptr<TMainForm> BareGame(const std::string& dir, int w, int h,
                                           double frameMs = 16) {
    auto game = std::make_unique<TMainForm>(HeadlessOptions(dir, w, h, frameMs));
    RunContext& run = game->Run;
    run.GameDir = dir + "/";
    game->EngineCreate();
    run.Engine->InitWindowed(w, h, true);
    run.FrameWidth = run.ScreenWidth = w;
    run.FrameHeight = run.ScreenHeight = h;
    run.Scale2DX = 1280.0f / static_cast<float>(w);
    run.Scale2DY = 1024.0f / static_cast<float>(h);
    return game;
}

// One 2D draw of a frame.
struct Draw {
    std::string picture;   // texture name; "" untextured, "?" a texture not asked for
    float x1, y1, x2, y2;
    float cx() const { return (x1 + x2) / 2; }
    float cy() const { return (y1 + y2) / 2; }
    float w() const { return x2 - x1; }
    float h() const { return y2 - y1; }
    tv::Vertex2D first;    // colour of the first corner (top left)
    tv::Vertex2D last;     // colour of the last corner (bottom left for a box)
    size_t vertices;
};

// The 2D draws since the last Clear, naming the pictures in `names`.
inline std::vector<Draw> Draws(RunContext& run, const std::vector<std::string>& names) {
    std::map<uint32_t, std::string> byHandle;
    for (const std::string& n : names) {
        const uint32_t handle = run.Engine->RendererTexture(run.Globals->GetTex(n));
        if (handle) byHandle[handle] = n;
    }
    std::vector<Draw> out;
    const auto* record = tv::Headless2DRecord(run.Engine->renderer());
    if (!record) return out;
    for (const tv::Recorded2D& r : *record) {
        std::string name;
        if (r.texture) {
            auto it = byHandle.find(r.texture);
            name = it == byHandle.end() ? "?" : it->second;
        }
        out.push_back({name, r.x1, r.y1, r.x2, r.y2, r.vertices.front(), r.vertices.back(),
                       r.vertices.size()});
    }
    return out;
}

inline std::vector<Draw> Only(const std::vector<Draw>& draws, const std::string& picture) {
    std::vector<Draw> out;
    for (const Draw& d : draws)
        if (d.picture == picture) out.push_back(d);
    return out;
}

}  // namespace grumlet::hudtest
