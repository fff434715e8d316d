// A representative frame of play built from generated pictures: sky and
// cloud shells, a 300 x 30 terrain with detail texture, water, about 400
// scenery billboards drawn far to near with the hero layer between them, and
// a HUD of about 30 2D quads with console text. The benchmarks time it and
// the engine tests take a screenshot of it.
#pragma once

#include "engine/Engine.h"

#include <memory>
#include <string>
#include <vector>

namespace playscene {

class PlayScene {
public:
    // Writes its pictures and terrain into workDir and loads them.
    PlayScene(tv::Engine& engine, const std::string& workDir);
    ~PlayScene();

    // Draws and presents one frame; t is the time in milliseconds, the
    // camera at (camX, camY, -10) as the game places it.
    void DrawFrame(float t, float camX = 20, float camY = 4);
    // Only Clear + present.
    void DrawEmptyFrame();

    void ShowHud(bool on) { hud_ = on; }
    // Parts drawn by DrawFrame (for measuring them one by one).
    enum Part { kSky = 1, kTerrain = 2, kObjects = 4, kWater = 8, kAll = 15 };
    void SetParts(int parts) { parts_ = parts; }
    int ObjectCount() const { return static_cast<int>(objects_.size()); }

    // Writes the generated pictures (PNG, BMP, JPG, DDS) of the scene; returns
    // their paths. Used by the texture upload benchmark too.
    static std::vector<std::string> WritePictures(const std::string& workDir);

private:
    struct Object {
        float x, y, z, scale, roll;
        int slot;
        int32_t colour;
    };

    tv::Engine& engine_;
    tv::Globals globals_;
    tv::Scene scene_;
    tv::TextureFactory textures_;
    tv::Screen2D screen_;
    tv::Text2D text_;
    tv::Camera camera_;
    tv::Atmosphere atmosphere_;
    tv::Landscape land_;
    std::vector<tv::Mesh*> slots_;
    tv::Mesh* sky_ = nullptr;
    tv::Mesh* clouds_ = nullptr;
    tv::Mesh* hero_ = nullptr;
    tv::Mesh* sun_ = nullptr;
    std::vector<Object> objects_;   // nearest first
    bool hud_ = true;
    int parts_ = kAll;
};

}  // namespace playscene
