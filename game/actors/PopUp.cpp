#include "actors/PopUp.h"

namespace grumlet {

// Pop-up triggers and the mission-end screen arrive with their own work.
void LoadPopups(LevelWorld&, RunContext&, int) {}
void UnloadPopups(LevelWorld&, RunContext&) {}
void UpdatePopups(LevelWorld&, RunContext&) {}
void ShowMissionEnd(LevelWorld&, RunContext&, const TProgress&) {}

}  // namespace grumlet
