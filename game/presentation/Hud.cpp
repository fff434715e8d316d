// The 2D layer over a frame of play: haze and shade, tutorial banners, the
// HUD, the mission-end screen, the hurt flash, the level's fade-in and title,
// and with the debug setting the debug overlay. Every position and size
// follows the real screen size; the layout was made for 1280 x 1024.
#include "presentation/DebugOverlay.h"
#include "presentation/Presentation.h"

#include "frontend/Menu.h"
#include "progress/Profiles.h"
#include "run/RunContext.h"
#include "world/LevelWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace grumlet {

namespace {

const int32_t kWhite = tv::Globals::RGBA(1, 1, 1, 1);

// The whole frame in the coordinates of the 2D screen, which may be
// narrower (or lower) than the frame: haze, shade, flash and fade cover the
// scene to its edges.
struct FrameBox {
    float x1, y1, x2, y2;
};
FrameBox WholeFrame(const RunContext& run) {
    const float left = static_cast<float>(-run.ScreenLeft), top = static_cast<float>(-run.ScreenTop);
    return {left, top, left + static_cast<float>(run.FrameWidth),
            top + static_cast<float>(run.FrameHeight)};
}

// The top quarter of the screen fades into the fog colour the higher the
// camera climbs.
void DrawHaze(const LevelWorld& world, RunContext& run) {
    const int H = run.ScreenHeight;
    tv::Screen2D& screen = *run.Screen2D;
    screen.BeginDraw();
    screen.SetBlending(2, 5, true);
    screen.SetMode(0);
    const float a = world.CameraY * world.CameraY * world.CameraY / 8000;
    const TLevelInfo& info = world.LevelInfo;
    const int32_t top = tv::Globals::RGBA(info.FogR, info.FogG, info.FogB, a);
    const int32_t bottom = tv::Globals::RGBA(info.FogR, info.FogG, info.FogB, 0);
    const FrameBox frame = WholeFrame(run);
    screen.DrawFilledBox(frame.x1, frame.y1, frame.x2, static_cast<float>(H / 4), top, top, bottom,
                         bottom);
    screen.EndDraw();
}

// A dark band along the bottom edge, under the gifts and keys.
void DrawShade(RunContext& run) {
    const int H = run.ScreenHeight;
    tv::Screen2D& screen = *run.Screen2D;
    screen.BeginDraw();
    screen.SetBlending(6, 5, true);
    screen.SetMode(0);
    const int32_t clear = tv::Globals::RGBA(0, 0, 0, 0), dark = tv::Globals::RGBA(0, 0, 0, 0.5f);
    const FrameBox frame = WholeFrame(run);
    screen.DrawFilledBox(frame.x1, static_cast<float>(H - H / 8), frame.x2, frame.y2, clear, clear,
                         dark, dark);
    screen.EndDraw();
}

// Score, shield with health cubes, balls, hearts and gifts.
void DrawCounters(const LevelWorld& world, RunContext& run, const TProgress& progress,
                  float pulse) {
    const int W = run.ScreenWidth, H = run.ScreenHeight;
    const float w = static_cast<float>(W), h = static_cast<float>(H);
    const THero& hero = world.Hero;
    tv::Screen2D& screen = *run.Screen2D;
    screen.BeginDraw();
    screen.SetBlending(6, 5, true);
    screen.SetMode(2);

    DrawTextSpaced(run, std::to_string(progress.ProfileData.Score), run.Fonts.ScoreFontSheet,
                   w / 1.7f, h / 39, 1 / run.Scale2DX, -5.5f, 0.9f);
    // The shield banner and its cubes keep clear of the left edge, and of
    // the top on a screen wider than the layout, where the banner (sized by
    // the width) is taller than the top strip the height allows.
    const float bannerW = static_cast<float>(W / 3), bannerH = static_cast<float>(W / 12);
    const float dx = w / 64;
    const float bannerY = std::max(static_cast<float>(H / 14), bannerH / 2 + h / 128);
    const float dy = bannerY - static_cast<float>(H / 14);
    DrawImage(run, "HUDShield", kWhite, w / 6.25f + dx, bannerY, bannerW, bannerH);

    // Five dark cubes, the full ones drawn over them from the left.
    const float cube = static_cast<float>(W / 28);
    auto cubeX = [W, dx](int k) { return static_cast<float>(W / 13 + k * (W / 35)) + dx; };
    const int32_t emptyCube = tv::Globals::RGBA(0, 0, 0, 0.2f);
    for (int k = 1; k <= 5; ++k)
        DrawImage(run, "HUDCubeGREEN", emptyCube, cubeX(k), h / 21 + dy, cube, cube);
    for (int k = 1; k <= hero.PlayerHealth; ++k)
        DrawImage(run, "HUDCubeGREEN", kWhite, cubeX(k), h / 21 + dy, cube, cube);

    // Balls and hearts share the columns counted from the right edge.
    auto column = [W](int k) { return static_cast<float>(W - k * (W / 36)); };
    const float ball = static_cast<float>(W / 29);
    for (int k = hero.PlayerAmmo; k >= 1; --k)
        DrawImage(run, "KulaTex", kWhite, column(k), static_cast<float>(H / 11), ball, ball);
    const float heart = static_cast<float>(W / 28) + pulse;
    for (int k = progress.PlayerLives; k >= 1; --k)
        DrawImage(run, "HUDHeart", kWhite, column(k), static_cast<float>(H / 21), heart, heart);

    const float gift = static_cast<float>(W / 12);
    DrawImage(run, "Goodie2", kWhite, static_cast<float>(W / 17), h / 1.1f, gift, gift);
    DrawTextSpaced(run, std::to_string(world.GiftsLeft), run.Fonts.ScoreFontSheet,
                   static_cast<float>(W / 14), h / 1.1f, 1.5f / run.Scale2DX, -5.5f, 0.9f);
    screen.EndDraw();
}

// The three keys above each other at the right: bright when held, a dark
// silhouette otherwise.
void DrawKeys(const LevelWorld& world, RunContext& run) {
    const int W = run.ScreenWidth;
    const float h = static_cast<float>(run.ScreenHeight);
    const THero& hero = world.Hero;
    struct Key {
        const char* name;
        float y;
        bool held;
    };
    const Key keys[] = {{"Goodie5", h / 1.1f, hero.HasRedKey},
                        {"Goodie6", h / 1.2f, hero.HasGreenKey},
                        {"Goodie7", h / 1.32f, hero.HasYellowKey}};
    const int32_t silhouette = tv::Globals::RGBA(0, 0, 0, 0.35f);
    const float size = static_cast<float>(W / 14);
    for (const Key& key : keys)
        DrawImage(run, key.name, key.held ? kWhite : silhouette, static_cast<float>(W - W / 12),
                  key.y, size, size);
}

// The bar along the bottom with the hero's place in the level.
void DrawLevelProgress(const LevelWorld& world, RunContext& run, float pulse) {
    const int W = run.ScreenWidth, H = run.ScreenHeight;
    const float h = static_cast<float>(H);
    tv::Screen2D& screen = *run.Screen2D;
    screen.BeginDraw();
    screen.SetBlending(6, 5, true);
    screen.SetMode(2);
    const float left = static_cast<float>(W / 6), right = static_cast<float>(W - W / 6);
    screen.DrawFilledBox(left, h - h / 14, right, h - h / 12, tv::Globals::RGBA(0, 0, 0, 0.2f),
                         tv::Globals::RGBA(0, 0, 0, 0.2f), tv::Globals::RGBA(0, 0, 0, 0.5f),
                         tv::Globals::RGBA(0, 0, 0, 0.5f));
    // Not clamped: the marker leaves the bar when the hero is outside the
    // level's range. A level whose range is empty keeps it at the start.
    const float span = world.LevelInfo.MaxX - world.LevelInfo.MinX;
    const float t = span != 0 ? (world.Hero.PlayerX - world.LevelInfo.MinX) / span : 0.0f;
    const float marker = static_cast<float>(H / 24) + pulse;
    DrawImage(run, "PosTex", kWhite, left + t * (right - left), h - h / 13, marker, marker);
    screen.EndDraw();
}

// A white flash after a hurt, fading linearly to nothing.
void DrawHurtFlash(LevelWorld& world, RunContext& run) {
    THero& hero = world.Hero;
    if (hero.FlashTime <= 0) return;
    hero.FlashTime -= run.FrameTime * 0.001f;
    if (hero.FlashTime < 0) hero.FlashTime = 0;
    const float strength =
        hero.FlashDuration > 0 ? hero.FlashStrength * hero.FlashTime / hero.FlashDuration : 0.0f;
    const int32_t c = tv::Globals::RGBA(1, 1, 1, strength);
    const FrameBox frame = WholeFrame(run);
    run.Screen2D->DrawFilledBox(frame.x1, frame.y1, frame.x2, frame.y2, c, c, c, c);
}

// The level fades in from black over its first two seconds while its title
// fades in, stays and fades out again.
void DrawLevelIntro(LevelWorld& world, RunContext& run) {
    const int W = run.ScreenWidth, H = run.ScreenHeight;
    float& t = world.LevelIntroTime;
    if (t < 2) {
        t += run.FrameTime * 0.0005f;
        if (t > 2) t = 2;
        if (t <= 1) {
            const int32_t black = tv::Globals::RGBA(0, 0, 0, 1 - t);
            const FrameBox frame = WholeFrame(run);
            run.Screen2D->DrawFilledBox(frame.x1, frame.y1, frame.x2, frame.y2, black, black, black,
                                        black);
        }
    }
    if (t >= 1 && t < 5) {
        t += run.FrameTime * 0.0008f;
        if (t > 5) t = 5;
        float alpha = 1;
        if (t < 2)
            alpha = t - 1;
        else if (t >= 4)
            alpha = 1 - (t - 4);
        DrawPart(run, "l" + std::to_string(run.LoadedLevel), tv::Globals::RGBA(1, 1, 1, alpha),
                 run.Fonts.InfoTextSheet, static_cast<float>(W / 2), static_cast<float>(H / 4),
                 static_cast<float>(W) / 940);
    }
}

}  // namespace

void DrawHud(LevelWorld& world, RunContext& run, const TProgress& progress) {
    const bool debug = run.Settings.Debug == 1;
    DrawHaze(world, run);
    DrawShade(run);
    if (debug) DrawDebugMarkers(world, run);

    run.Screen2D->SetBlending(6, 5, true);
    run.Screen2D->SetMode(2);
    UpdatePopups(world.PopUp, world.Hero, run);

    const float pulse = 8 * static_cast<float>(std::sin(run.Engine->TickCount() * 0.0025));
    DrawCounters(world, run, progress, pulse);
    DrawKeys(world, run);
    DrawLevelProgress(world, run, pulse);
    if (debug) DrawDebugText(world, run);

    if (world.MissionComplete) ShowMissionEnd(world.PopUp, run, progress);
    DrawHurtFlash(world, run);
    DrawLevelIntro(world, run);
}

}  // namespace grumlet
