#include "shell/MainForm.h"

namespace grumlet {

// Placeholder; the catalogue of global pictures arrives with its own work.
void TMainForm::LoadBaseTex() {}

}  // namespace grumlet
