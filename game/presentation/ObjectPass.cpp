#include "shell/MainForm.h"

namespace grumlet {

// Placeholder; the depth-ordered object pass arrives with its own work.
void TMainForm::RysujObiekty() {}

}  // namespace grumlet
