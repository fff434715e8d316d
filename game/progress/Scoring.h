// Score, lives and the campaign's counters grow by the game's own steps but
// start from the saved profile, which may hold any number: every change is
// held at the end of its range instead of wrapping round.
#pragma once

#include "progress/Profiles.h"

#include <cstdint>

namespace grumlet {

// a + b, held at the ends of the 32-bit range.
constexpr int32_t SaturatingAdd(int32_t a, int32_t b) {
    int32_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT32_MAX : INT32_MIN;
}

inline void AddScore(TProgress& progress, int32_t points) {
    progress.ProfileData.Score = SaturatingAdd(progress.ProfileData.Score, points);
}
// A bonus life beyond the most a profile holds (kMaxLives) is not given.
inline void GainLife(TProgress& progress) {
    if (progress.PlayerLives < kMaxLives) progress.PlayerLives += 1;
}
inline void LoseLife(TProgress& progress) {
    if (progress.PlayerLives > 0) progress.PlayerLives -= 1;
}

}  // namespace grumlet
