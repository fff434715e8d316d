#include "world/Status.h"

namespace grumlet {

// Placeholder bodies; the timer table arrives with its own work.
int TimerSlot(const std::string&) { return 0; }
void SetTimer(TStatusUnit&, int, const std::string&, float) {}
Tstatus GetTimer(const TStatusUnit&, int, const std::string&) { return {}; }
void ClearTimer(TStatusUnit&, int, int) {}
void UpdateTimers(TStatusUnit&, float) {}

}  // namespace grumlet
