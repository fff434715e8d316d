#include "shell/MainForm.h"

namespace grumlet {

// Placeholders; input, camera, hero, collision and lifts arrive with their own
// work.
void TMainForm::Input() {}
void TMainForm::UpdateDebugCursor() {}
void TMainForm::Obsluga_Kamery() {}
void TMainForm::Obsluga_Playera() {}
void TMainForm::Player_SetPosition() {}
void TMainForm::Obsluga_Kolizji() {}
void TMainForm::PoruszajPlatformami() {}
void TMainForm::GodModeOn(int) {}
void TMainForm::GodModeOff() {}
void TMainForm::Flash(float duration, float strength) {
    FlashTime = duration;
    FlashStrength = strength;
    FlashDuration = duration;
}

}  // namespace grumlet
