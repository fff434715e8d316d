/*
 * Turns script events into changes of the engine's input snapshot and reads game values into a
 * Probe map that way-point conditions test. ApplyEvent maps key and button names through two
 * lookup tables, ignores names they lack and notes the device used last. ProbeGame reads the hero,
 * progress and run state from the game object, scans enemies and lifts, and reads profile 0's raw
 * bytes from disk. The main loop calls ApplyEvent before a pass and ProbeGame after it.
 */
#include "Drive.h"
#include "shell/MainForm.h"

#include <SDL.h>

#include <cmath>
#include <fstream>
#include <map>

namespace sim {
namespace {

// Script key names to SDL scancodes; -1 for any name not in the table, an empty name included.
int ScancodeFor(const std::string& key) {
    static const std::map<std::string, int> keys = {
        {"esc", SDL_SCANCODE_ESCAPE}, {"z", SDL_SCANCODE_Z},         {"x", SDL_SCANCODE_X},
        {"space", SDL_SCANCODE_SPACE}, {"up", SDL_SCANCODE_UP},      {"down", SDL_SCANCODE_DOWN},
        {"left", SDL_SCANCODE_LEFT},   {"right", SDL_SCANCODE_RIGHT}, {"enter", SDL_SCANCODE_RETURN}};
    auto it = keys.find(key);
    return it == keys.end() ? -1 : it->second;
}

// Script button names to the engine's pad buttons; -1 when the name is unknown.
int PadButtonFor(const std::string& name) {
    static const std::map<std::string, int> buttons = {
        {"a", tv::Pad::A},           {"b", tv::Pad::B},
        {"x", tv::Pad::X},           {"y", tv::Pad::Y},
        {"back", tv::Pad::Back},     {"start", tv::Pad::Start},
        {"dpup", tv::Pad::DpadUp},   {"dpdown", tv::Pad::DpadDown},
        {"dpleft", tv::Pad::DpadLeft}, {"dpright", tv::Pad::DpadRight}};
    auto it = buttons.find(name);
    return it == buttons.end() ? -1 : it->second;
}

}  // namespace

// Only key and pad presses, stick moves past StickOn, mouse moves that change position and press
// set lastDevice; releases and relative moves leave it unchanged.
void ApplyEvent(tv::InputSnapshot& in, const ScriptEvent& e) {
    if (e.action == "down" || e.action == "up") {
        const int sc = ScancodeFor(e.key);
        if (sc < 0) return;
        if (e.action == "down") {
            in.PressKey(sc);
            in.lastDevice = tv::InputDevice::Keyboard;
        } else {
            in.ReleaseKey(sc);
        }
    } else if (e.action == "paddown" || e.action == "padup") {
        const int b = PadButtonFor(e.key);
        if (b < 0) return;
        if (e.action == "paddown") {
            in.PressPad(b);
            in.lastDevice = tv::InputDevice::Controller;
        } else {
            in.ReleasePad(b);
        }
    } else if (e.action == "stick") {
        in.SetPadAxis(0, e.a);
        in.SetPadAxis(1, e.b);
        // A stick left near the centre still writes both axes but does not make the controller the
        // last device.
        if (std::abs(e.a) > tv::Pad::StickOn || std::abs(e.b) > tv::Pad::StickOn)
            in.lastDevice = tv::InputDevice::Controller;
    } else if (e.action == "mouse") {
        // Compared before the position is written, so a mouse event at the current position keeps
        // the last device as it was.
        if (e.a != in.mouseX || e.b != in.mouseY) in.lastDevice = tv::InputDevice::Mouse;
        in.mouseX = e.a;
        in.mouseY = e.b;
    } else if (e.action == "move") {
        // Relative motion adds up, so two move events in one pass are summed.
        in.relX += e.a;
        in.relY += e.b;
    } else if (e.action == "press") {
        in.button[0] = true;
        in.lastDevice = tv::InputDevice::Mouse;
    } else if (e.action == "release") {
        in.button[0] = false;
    }
}

Probe ProbeGame(const grumlet::TMainForm& g, const std::string& gameDir) {
    // Default hero when there is no world, so the hero values read as those of a new hero.
    const grumlet::THero noHero{};
    const grumlet::LevelWorld* w = g.World.get();
    const grumlet::THero& hero = w ? w->Hero : noHero;
    Probe p;
    p["x"] = hero.PlayerX;
    p["y"] = hero.PlayerY;
    p["vx"] = hero.PlayerSpeedX;
    p["vy"] = hero.PlayerSpeedY;
    p["health"] = hero.PlayerHealth;
    p["ammo"] = hero.PlayerAmmo;
    p["dying"] = hero.PlayerDying ? 1 : 0;
    p["lives"] = g.Progress.PlayerLives;
    p["score"] = g.Progress.ProfileData.Score;
    p["gifts"] = w ? w->GiftsLeft : 0;
    p["complete"] = w && w->MissionComplete ? 1 : 0;
    p["state"] = g.Run.GameState;
    p["level"] = g.Run.LoadedLevel;
    int enemies = 0;
    double nearest = 1000;  // x of the nearest live enemy, relative to the hero
    if (w && w->Enemies)
        for (int i = 1; i <= grumlet::kEnemySlots; ++i) {
            // Slots run from 1 to kEnemySlots inclusive; inactive ones are skipped.
            const auto& e = w->Enemies->Slots[i];
            if (!e.Active) continue;
            ++enemies;
            // Keeps the signed offset with the smallest distance: enemies at -30 and +50 give -30.
            // Starting from 1000, enemies 1000 or more away leave edx at 1000.
            if (std::abs(e.X - hero.PlayerX) < std::abs(nearest)) nearest = e.X - hero.PlayerX;
        }
    p["enemies"] = enemies;
    p["edx"] = nearest;
    // The riding surface of the lift nearest to the hero in x (-100: no lift).
    double lift = -100, liftDx = 1e9;
    if (w)
        for (int k = 1; k <= w->LiftCount; ++k) {
            const grumlet::TLift& l = w->Lifts[k];
            // A lift with a negative BoxIndex has no collision box and is skipped.
            if (l.BoxIndex < 0) continue;
            const auto& box = w->CollisionBoxes[static_cast<size_t>(l.BoxIndex)];
            // The strict < keeps the first of equally near lifts; the value kept is the box's Y
            // plus its thickness.
            if (std::abs(box.X - hero.PlayerX) < liftDx) {
                liftDx = std::abs(box.X - hero.PlayerX);
                lift = box.Y + box.Thickness;
            }
        }
    p["lift"] = lift;
    grumlet::TProfileData disk;
    std::ifstream file(gameDir + "/profiles/profile0/profile.rdf", std::ios::binary);
    // The file is read as the raw bytes of TProfileData; a missing file, or one shorter than the
    // struct, makes every disk_* value -1.
    const bool saved = file && file.read(reinterpret_cast<char*>(&disk), sizeof disk);
    p["disk_level"] = saved ? disk.CurrentLevel : -1;
    p["disk_done"] = saved ? disk.LevelsCompleted : -1;
    p["disk_score"] = saved ? disk.Score : -1;
    p["disk_lives"] = saved ? disk.SavedLives : -1;
    return p;
}

}  // namespace sim
