#include "actors/PopUp.h"

namespace grumlet {

// Pop-up triggers and the mission-end screen arrive with their own work.
void LoadPopups(TMainForm&, int) {}
void UnloadPopups(TMainForm&) {}
void UpdatePopups(TMainForm&) {}
void ShowMissionEnd(TMainForm&) {}

}  // namespace grumlet
