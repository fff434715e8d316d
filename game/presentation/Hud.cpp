#include "presentation/Presentation.h"

namespace grumlet {

// Placeholder; the HUD and debug overlay arrive with their own work.
void DrawHud(LevelWorld&, RunContext&, const TProgress&) {}

}  // namespace grumlet
