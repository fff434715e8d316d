// A small playable world for the hero tests: a fresh run context on a
// headless engine with a fixed clock, and a fresh level world with a flat
// terrain, the hero's billboard, empty actor managers and a few boxes added by
// each test. Frames are the game's own play frames at a fixed 16 ms.
#pragma once

#include "shell/MainForm.h"
#include "shell/TestGame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace grumlet::testing {

// Writes a land.rdl height field: a 2 x 2 grid whose row heights are left
// and right (a flat terrain when both are equal).
inline void WriteTerrain(const std::string& path, float originX, float width, float leftY,
                         float rightY) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto f32 = [&](float v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    out.write("RDL1", 4);
    u32(2);
    u32(2);
    f32(originX);
    f32(0);
    f32(width);
    f32(120);
    for (int row = 0; row < 2; ++row) {
        f32(leftY);
        f32(rightY);
    }
}

class WorldTest : public ::testing::Test {
protected:
    static constexpr float kGround = 1.0f;   // terrain height
    static constexpr float kFrameMs = 16.0f;

    void SetUp() override {
        char pattern[] = "/tmp/grumlet-world-XXXXXX";
        dir_ = mkdtemp(pattern);
        game_ = std::make_unique<TMainForm>(test::HeadlessOptions(dir_, 0, 0, kFrameMs));
        TMainForm& g = *game_;
        RunContext& run = g.Run;
        run.GameDir = dir_ + "/";
        g.EngineCreate();
        ASSERT_TRUE(run.Engine->InitWindowed(800, 600, true));
        InitHeroAnimations(run.Animation);

        g.World = std::make_unique<LevelWorld>(run);
        LevelWorld& w = *g.World;
        WriteTerrain(dir_ + "/land.rdl", -50, 400, kGround, kGround);
        w.Landscape = std::make_unique<tv::Landscape>(*run.Engine);
        ASSERT_TRUE(w.Landscape->LoadTerrain(dir_ + "/land.rdl", false));
        w.Camera = std::make_unique<tv::Camera>(*run.Engine);
        w.Atmosphere = std::make_unique<tv::Atmosphere>(*run.Engine);
        w.PlayerMesh = run.Scene->CreateBillboard(0, "player", 0, 0, 24.8f, 3, 3, 0, 0, 0, 0, true);
        w.CursorMesh = run.Scene->CreateBillboard(0, "cursor", 0, 0, 25, 1, 1, 0, 0, 0, 0, true);
        w.Bullets = std::make_unique<TBullets>(run);
        w.Particles = std::make_unique<TParticleSystem>(run);
        w.Goodies = std::make_unique<Tgoodies>(run);
        w.Enemies = std::make_unique<Tai>(run);
        w.LevelInfo.MinX = 0;
        w.LevelInfo.MaxX = 200;
        w.GiftsLeft = 256;   // no mission end

        run.GameState = State::Playing;
        run.FrameTime = kFrameMs;
        PlaceHero(20, kGround);
        SetAnimation(run.Animation, 0, "walk");
    }

    void TearDown() override {
        game_.reset();   // the world goes before the engine
        std::filesystem::remove_all(dir_);
    }

    TMainForm& game() { return *game_; }
    const std::string& dir() const { return dir_; }

    // The hero standing with his feet at feetY, camera settled on him.
    void PlaceHero(float x, float feetY) {
        TMainForm& g = *game_;
        g.World->Hero.PlayerX = g.World->Hero.PlayerOldX = x;
        g.World->Hero.PlayerY = g.World->Hero.PlayerOldY = feetY + g.World->Hero.PlayerFootOffset;
        g.World->Hero.PlayerSpeedX = g.World->Hero.PlayerSpeedY = 0;
        g.World->Hero.PlayerJumpTopY = 100;
        g.World->CameraX = g.World->CameraTargetX = x + 7;
        g.World->CameraY = g.World->CameraTargetY = g.World->Hero.PlayerY + 3;
    }

    float Feet() const { return game_->World->Hero.PlayerY - game_->World->Hero.PlayerFootOffset; }

    int AddBox(float x, float bottom, float height, float halfWidth, bool platform = false,
               int surface = 0, float thickness = 0) {
        TMainForm& g = *game_;
        const int i = ++g.World->BoxCount;
        TCollisionBox& b = g.World->CollisionBoxes[static_cast<size_t>(i)];
        b = TCollisionBox{};
        b.X = x;
        b.Y = bottom;
        b.Height = height;
        b.Left = b.Right = halfWidth;
        b.Thickness = thickness;
        b.Surface = static_cast<uint8_t>(surface);
        b.Platform = platform ? 1 : 0;
        return i;
    }

    void Key(int directInputCode, bool down) {
        game_->Run.Engine->inputSnapshot().keys[static_cast<size_t>(tv::SdlScancodeFor(directInputCode))] =
            down;
    }

    // One real play frame at a fixed 16 ms (it ends by presenting, which
    // advances the fixed clock).
    void Frame() {
        game_->Run.FrameTime = kFrameMs;
        game_->PlayFrame();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // Runs frames until the hero stands (at most limit frames); false if he never does.
    bool RunUntilStanding(int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            Frame();
            if (game_->World->Hero.PlayerSpeedY == 0) return true;
        }
        return false;
    }

private:
    std::string dir_;
    std::unique_ptr<TMainForm> game_;
};

}  // namespace grumlet::testing
