#include "shell/MainForm.h"

namespace grumlet {

// Placeholder; the HUD and debug overlay arrive with their own work.
void TMainForm::Rysuj2d() {}

}  // namespace grumlet
