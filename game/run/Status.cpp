#include "run/Status.h"

#include <string_view>

namespace grumlet {

namespace {

bool ValidOwner(int owner) { return owner >= 0 && owner < kTimerOwners; }

// Slots 0..20 count down; slot 21 is outside the loop and never does.
constexpr int kCountedSlots = 21;

// What an owner out of range reads: no timer.
const Tstatus kNoTimer{};

void SetActive(TStatusUnit& unit, int owner, int slot, bool active) {
    Tstatus& t = unit.Timers[owner][slot];
    if (slot < kCountedSlots && t.Active != active) unit.ActiveCounted[owner] += active ? 1 : -1;
    t.Active = active;
}

}  // namespace

int TimerSlot(const std::string& name) {
    // string_view: a name of another length is passed over without
    // comparing characters.
    struct Entry {
        std::string_view name;
        int slot;
    };
    static constexpr Entry kTable[] = {
        {"shoot", 1},
        {"walk", 2},
        {"afterjump", 2},
        {"kill", 10},
        {"godmode_anim", 11},
        {"godmode_counter", 12},
        {"kill_counter", 13},
        {"bulletduck", 14},
        {"powerup4counter", 15},
        {"powerup5counter", 16},
        {"powerup6counter", 17},
        {"powerup7counter", 18},
        {"powerup8counter", 19},
        {"tutorial_odliczanie", 20},
    };
    for (const Entry& e : kTable)
        if (std::string_view(name) == e.name) return e.slot;
    return 0;   // every other name shares slot 0
}

void SetTimer(TStatusUnit& unit, int owner, const std::string& name, float seconds) {
    if (!ValidOwner(owner)) return;
    const int slot = TimerSlot(name);
    Tstatus& t = unit.Timers[owner][slot];
    t.Remaining = seconds;
    t.Elapsed = 0;
    t.Name = name;
    SetActive(unit, owner, slot, true);
}

const Tstatus& GetTimer(const TStatusUnit& unit, int owner, const std::string& name) {
    if (!ValidOwner(owner)) return kNoTimer;
    return unit.Timers[owner][TimerSlot(name)];
}

void ClearTimer(TStatusUnit& unit, int owner, int slot) {
    if (!ValidOwner(owner) || slot < 0 || slot >= kTimerSlots) return;
    unit.Timers[owner][slot].Remaining = 0;
    SetActive(unit, owner, slot, false);
}

void UpdateTimers(TStatusUnit& unit, float frameTimeMs) {
    const float dt = frameTimeMs / 1000.0f;
    for (int owner = 0; owner < kTimerOwners; ++owner) {
        if (unit.ActiveCounted[owner] == 0) continue;
        for (int slot = 0; slot < kCountedSlots; ++slot) {
            Tstatus& t = unit.Timers[owner][slot];
            if (!t.Active) continue;
            t.Remaining -= dt;
            t.Elapsed += dt;
            // An expired timer reads exactly 0, never a negative rest.
            if (t.Remaining <= 0) ClearTimer(unit, owner, slot);
        }
    }
}

}  // namespace grumlet
