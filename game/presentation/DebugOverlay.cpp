/*
 * Draws the debug overlay for one frame. DrawDebugMarkers projects the world positions of the
 * hero, the active on-screen enemies, the collision boxes, the goodies and the aim cursor through
 * Screen2D. It draws all of them between one BeginDraw and EndDraw, with the blending set once.
 * MarkerPen holds the projection and the off-screen margin, so every marker is culled the same
 * way. DebugTextLines gathers label and value pairs with positions counted from the right edge,
 * and DrawDebugText builds them again on each call and draws them through Text2D.
 */
#include "presentation/DebugOverlay.h"

#include "frontend/Menu.h"
#include "base/IniFile.h"
#include "run/RunContext.h"
#include "world/LevelWorld.h"

#include <cmath>
#include <string>

namespace grumlet {

namespace {

// Projects world points onto the screen and draws markers there; points
// behind the camera or far off the screen are left out.
class MarkerPen {
public:
    explicit MarkerPen(RunContext& run) : run_(run) {}

    // A false from ProjectPoint rejects the point outright. A projected point is then kept up to
    // 64 pixels past each edge, so a marker centred just off the screen still shows in part. On a
    // 1280-wide screen, sx 1300 is kept and 1350 is dropped.
    bool Project(float x, float y, float z, float& sx, float& sy) const {
        if (!run_.Screen2D->ProjectPoint(tv::Globals::Vector(x, y, z), sx, sy, true)) return false;
        const float margin = 64;
        return sx > -margin && sy > -margin && sx < static_cast<float>(run_.ScreenWidth) + margin &&
               sy < static_cast<float>(run_.ScreenHeight) + margin;
    }

    void Dot(float x, float y, float z, int32_t colour) const {
        float sx = 0, sy = 0;
        if (Project(x, y, z, sx, sy)) run_.Screen2D->DrawFilledCircle(sx, sy, 5, 12, colour);
    }

    // A circle around (x, y, z) whose radius is the screen width of
    // halfWidth world units at that depth.
    void Ring(float x, float y, float z, float halfWidth, bool filled, int32_t colour) const {
        // Only the centre has to pass Project; the result of projecting the edge is not checked.
        // The radius is the horizontal screen distance from the centre to the point halfWidth to
        // the left: a centre at 640 and an edge at 610 give 30.
        float sx = 0, sy = 0, ex = 0, ey = 0;
        if (!Project(x, y, z, sx, sy)) return;
        run_.Screen2D->ProjectPoint(tv::Globals::Vector(x - halfWidth, y, z), ex, ey, true);
        const float radius = std::fabs(sx - ex);
        if (filled)
            run_.Screen2D->DrawFilledCircle(sx, sy, radius, 12, colour);
        else
            run_.Screen2D->DrawCircle(sx, sy, radius, 12, colour);
    }

    void Label(float x, float y, float z, const std::string& text) const {
        float sx = 0, sy = 0;
        if (Project(x, y, z, sx, sy))
            run_.Screen2D->DrawSheetText(sx, sy, run_.Fonts.Font1Sheet, text, 1, 1, 1, 1, 0, 1);
    }

private:
    RunContext& run_;
};

// Flag prints true as "-1". Digits4 and Full pass 4 and 15 as FormatGeneral's second argument.
std::string Flag(bool value) { return value ? "-1" : "0"; }
std::string Digits4(double value) { return FormatGeneral(value, 4); }
std::string Full(double value) { return FormatGeneral(value, 15); }

}  // namespace

// The hero's foot and head dots come after the enemy markers, so they are drawn over them.
void DrawDebugMarkers(const LevelWorld& world, RunContext& run) {
    const MarkerPen pen(run);
    const THero& hero = world.Hero;
    const int32_t yellow = tv::Globals::RGBA(1, 1, 0, 0.5f), red = tv::Globals::RGBA(1, 0, 0, 0.5f);
    run.Screen2D->BeginDraw();
    run.Screen2D->SetBlending(6, 5, true);

    pen.Ring(hero.PlayerX, hero.PlayerY + hero.BodyOffset, hero.PlayerZ, 0.55f, false,
             tv::Globals::RGBA(1, 0, 0, 1));

    if (world.Enemies) {
        // Slots are read from 1 to kEnemySlots, and slot 0 is never looked at. An enemy with Speed
        // 0 is filled a darker grey.
        for (int i = 1; i <= kEnemySlots; ++i) {
            const TEnemy& e = world.Enemies->Slots[i];
            if (!e.Active || !e.OnScreen) continue;
            const int32_t body = e.Speed == 0 ? tv::Globals::RGBA(0.5f, 0.5f, 0.5f, 1)
                                              : tv::Globals::RGBA(0.8f, 0.8f, 0.8f, 1);
            // The filled ring and the slot number sit at StompLow, the yellow dot at the feet and
            // the red dot at StompHigh.
            pen.Ring(e.X, e.Y + e.StompLow, e.Z, e.HalfWidth, true, body);
            pen.Label(e.X, e.Y + e.StompLow, e.Z, std::to_string(i));
            pen.Dot(e.X, e.Y - e.FootOffset, e.Z, yellow);
            pen.Dot(e.X, e.Y + e.StompHigh, e.Z, red);
        }
    }

    pen.Dot(hero.PlayerX, hero.PlayerY - hero.PlayerFootOffset, hero.PlayerZ, yellow);
    pen.Dot(hero.PlayerX, hero.PlayerY + hero.PlayerHeadOffset, hero.PlayerZ, red);

    const int32_t top = tv::Globals::RGBA(1, 1, 0, 1), inner = tv::Globals::RGBA(1, 0, 1, 0.5f);
    // Boxes 1 to BoxCount. Each gets dots at its base, its top centre, the left and right ends of
    // its top, and its top lowered by Thickness.
    for (int i = 1; i <= world.BoxCount; ++i) {
        const TCollisionBox& b = world.CollisionBoxes[static_cast<size_t>(i)];
        const float high = b.Y + b.Height;
        pen.Dot(b.X, b.Y, b.Z, yellow);
        pen.Dot(b.X, high, b.Z, top);
        pen.Dot(b.X - b.Left, high, b.Z, yellow);
        pen.Dot(b.X + b.Right, high, b.Z, yellow);
        pen.Dot(b.X, high - b.Thickness, b.Z, inner);
    }

    if (world.Goodies) {
        // The 200 goodie slots are fixed, and every label is projected at depth 25 whatever the
        // goodie's own depth.
        for (int i = 1; i <= 200; ++i) {
            const TGoodie& g = world.Goodies->Items[i];
            if (g.Active) pen.Label(g.X, g.Y, 25, std::to_string(i));
        }
    }

    // The aim cursor shrinks back to its size while the hero's throw recovers.
    if (world.CursorMesh) {
        float x = 0, y = 0, z = 0, sx = 0, sy = 0;
        world.CursorMesh->GetPosition(x, y, z);
        if (pen.Project(x, y, z, sx, sy)) {
            // The size is ScreenWidth / (20 - 20r). On a 1280-wide screen, r = 0 gives 64 and r =
            // 0.5 gives 128, so the arrow shrinks as Remaining falls.
            const float r = GetTimer(run.Status, 0, "shoot").Remaining;
            const float s = static_cast<float>(run.ScreenWidth) / (20 - 20 * r);
            DrawImage(run, "CursorArrowTex", tv::Globals::RGBA(1, 1, 1, 1), sx, sy, s, s);
        }
    }
    run.Screen2D->EndDraw();
}

// Each line's x is ScreenWidth minus fromRight, which gives columns 70, 200 and 300 pixels from
// the right edge; y is in plain pixels. With W = 1280, fromRight 200 puts the line at x 1080.
std::vector<TDebugLine> DebugTextLines(const LevelWorld& world, RunContext& run) {
    const THero& hero = world.Hero;
    const float W = static_cast<float>(run.ScreenWidth);
    const int32_t black = tv::Globals::RGBA(0, 0, 0, 1), red = tv::Globals::RGBA(1, 0, 0, 1),
                  green = tv::Globals::RGBA(0, 1, 0, 1);
    std::vector<TDebugLine> lines;
    auto line = [&](const std::string& label, const std::string& value, float fromRight, float y,
                    int32_t colour) { lines.push_back({label, value, W - fromRight, y, colour}); };

    // Without a cursor mesh or a camera, their position lines show zeros.
    float mx = 0, my = 0, mz = 0, cx = 0, cy = 0, cz = 0;
    if (world.CursorMesh) world.CursorMesh->GetPosition(mx, my, mz);
    if (world.Camera) world.Camera->GetPosition(cx, cy, cz);
    // Enemy slot 1 as the overlay's sample enemy.
    const TEnemy noEnemy{};
    // Without an enemy manager, the value-initialised TEnemy supplies the enemy lines.
    const TEnemy& enemy = world.Enemies ? world.Enemies->Slots[1] : noEnemy;
    const int liveParticles = world.Particles ? world.Particles->LiveCount : 0;
    const int drawnParticles = world.Particles ? world.Particles->DrawnCount : 0;
    const bool bulletInUse = world.Bullets && world.Bullets->Slots[1].Active;

    line("FPS:", Digits4(run.Engine->GetFPS()), 70, 100, black);
    line("avFPS:", Digits4(run.Play.FrameRate.MeasuredFps), 200, 90, black);
    line("mouse.x:", Digits4(mx), 300, 110, red);
    line("mouse.y:", Digits4(my), 300, 120, red);
    line("mouse.z:", Digits4(mz), 300, 130, red);
    line("c.x:", Digits4(cx), 70, 110, red);
    line("c.y:", Digits4(cy), 70, 120, red);
    line("c.z:", Digits4(cz), 70, 130, red);
    line("c.fov:", Digits4(run.CameraFov), 70, 140, red);
    line("Trójkątów:", std::to_string(run.Scene->GetTriangleCount()), 200, 140, red);
    line("Obiektów:", std::to_string(world.ObjectCount), 200, 150, red);
    line("Particles:", std::to_string(liveParticles), 200, 160, red);
    line("ATE:", Digits4(run.FrameTime), 200, 100, red);
    line("p.x:", Full(hero.PlayerX), 200, 110, red);
    line("p.y:", Digits4(hero.PlayerY), 200, 120, red);
    line("p.z:", Digits4(hero.PlayerZ), 200, 130, red);
    line("p.poziom_0:", Digits4(hero.PlayerFloorY), 200, 170, red);
    line("Rend.Objekt:", std::to_string(world.ObjectsDrawn), 200, 180, green);
    line("kula[1].used:", Flag(bulletInUse), 200, 190, red);
    // dis2p is the hero's X minus enemy 1's X. dir2p is 1 while the hero is to the left of that
    // enemy.
    line("c.dis2p:", Full(hero.PlayerX - enemy.X), 200, 230, red);
    line("c.dir2p:", std::to_string(hero.PlayerX < enemy.X ? 1 : 0), 200, 240, red);
    line("c.onscr:", Flag(enemy.OnScreen), 200, 250, red);
    line("p.speed:", Full(hero.PlayerSpeedX), 200, 270, red);
    line("p.jumpmaxy:", Full(hero.PlayerJumpTopY), 200, 280, red);
    line("p.surface:", std::to_string(hero.PlayerSurface), 200, 290, red);
    line("p.anim:", GetAnimName(run.Animation, 0), 200, 300, red);
    line("c[1].anim:", GetAnimName(run.Animation, 1), 200, 310, red);
    line("par.rendered:", std::to_string(drawnParticles), 200, 320, red);
    line("col_x:", Flag(hero.CollisionSideHit), 200, 330, red);
    // What slot 1's last box collision in the enemy update gave; the overlay
    // only shows it, so turning it on changes nothing in the game.
    line("cpu.kol:", std::to_string(enemy.LastCollide), 200, 360, red);
    line("anim", Full(run.Animation.Animations[0].Speed), 200, 370, red);
    line("jump_y", Full(hero.PlayerAltitude), 200, 380, red);
    line("p.dir:", std::to_string(hero.PlayerFacing), 200, 390, red);
    line("p.onelev:", Flag(hero.PlayerOnLift), 200, 400, red);
    line("_ini_grass_detail:", std::to_string(run.DetailLevel), 200, 410, red);
    return lines;
}

// Label and value are joined with no gap and drawn in the "f_console" font.
void DrawDebugText(const LevelWorld& world, RunContext& run) {
    tv::Text2D& text = *run.Text2D;
    text.BeginText();
    for (const TDebugLine& l : DebugTextLines(world, run))
        text.DrawText(l.label + l.value, l.x, l.y, l.colour, "f_console");
    text.EndText();
}

}  // namespace grumlet
