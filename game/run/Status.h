// Named count-down timers per owner (0 = hero, 1..100 = enemy slots).
#pragma once

#include <cstdint>
#include <string>

namespace grumlet {

constexpr int kTimerOwners = 101;
constexpr int kTimerSlots = 22;

struct Tstatus {
    float Remaining = 0;
    float Elapsed = 0;
    std::string Name;
    bool Active = false;
};

// The unit's state: never cleared after program start, not even by level loads.
struct TStatusUnit {
    Tstatus Timers[kTimerOwners][kTimerSlots];
    // How many of each owner's counted-down timers are active, so that a
    // frame passes over the owners with none (most of the 101, most frames).
    int ActiveCounted[kTimerOwners] = {};
};

}  // namespace grumlet

namespace grumlet {

int TimerSlot(const std::string& name);
void SetTimer(TStatusUnit& unit, int owner, const std::string& name, float seconds);
const Tstatus& GetTimer(const TStatusUnit& unit, int owner, const std::string& name);
void ClearTimer(TStatusUnit& unit, int owner, int slot);
// Counts every active timer down by frameTimeMs / 1000 seconds.
void UpdateTimers(TStatusUnit& unit, float frameTimeMs);

}  // namespace grumlet
