// Tutorial pop-ups and the mission-end screen.
#pragma once

#include <cstdint>
#include <string>

namespace grumlet {

class LevelWorld;
struct RunContext;
struct TProgress;

struct TPopup {
    float X = 0, Y = 0, Range = 0;
    std::string Tex;
    bool Active = false;
};

struct TPopUpUnit {
    TPopup Popups[101];          // 1..100 used
    uint8_t PopupCount = 0;
    int32_t PopupState[101] = {};
    float PopupAlpha[101] = {};
    float MissionTimer = 0;
};

// The level's pop-ups live in world.PopUp.
void LoadPopups(LevelWorld& world, RunContext& run, int level);
void UnloadPopups(LevelWorld& world, RunContext& run);
void UpdatePopups(LevelWorld& world, RunContext& run);
// The mission-end screen; at its end GameState leads to the next level or the menu.
void ShowMissionEnd(LevelWorld& world, RunContext& run, const TProgress& progress);

}  // namespace grumlet
