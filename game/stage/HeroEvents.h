// What happened to the hero in one step, in the order it happened. The hero's
// step only records; the play frame turns the events into sounds, particles
// and the HUD's flash in one place, right after the step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace grumlet {

enum class HeroEvent : uint8_t {
    BonusLife,   // a score threshold gave a life
    Shot,        // a ball left his hand
    Jumped,
    Hurt,
    Died,        // his health ran out; the death delay starts
    PickedUp,    // a goodie of kind Detail at X, Y (the goodie shows its own burst)
    Landed,      // on surface Surface, feet at X, Y
    Sprang,      // landed on a springboard and bounced up again, feet at X, Y
    Stomped,     // an enemy (slot Detail) under his fall was hit
    Footstep,    // a step on surface Surface, feet at X, Y
};

struct THeroEvent {
    HeroEvent Kind = HeroEvent::Jumped;
    int32_t Surface = 0;
    int32_t Detail = 0;
    float X = 0, Y = 0;
};

// The events of the current step. A step records a handful; should one ever
// record more than fit, the surplus is counted, not kept, so a frame cannot
// grow the hero without bound.
class THeroEvents {
public:
    static constexpr int kCapacity = 32;

    void Record(const THeroEvent& e) {
        if (count_ < kCapacity)
            items_[static_cast<std::size_t>(count_++)] = e;
        else
            ++dropped_;
    }
    void Record(HeroEvent kind, float x = 0, float y = 0, int32_t surface = 0, int32_t detail = 0) {
        Record(THeroEvent{kind, surface, detail, x, y});
    }
    void Clear() {
        count_ = 0;
        dropped_ = 0;
    }

    int Count() const { return count_; }
    int Dropped() const { return dropped_; }
    const THeroEvent& operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }
    const THeroEvent* begin() const { return items_.data(); }
    const THeroEvent* end() const { return items_.data() + count_; }

private:
    std::array<THeroEvent, kCapacity> items_{};
    int count_ = 0;
    int dropped_ = 0;
};

}  // namespace grumlet
