// The game's one random generator. Seeded from the clock, or from a fixed
// seed when a run must be reproducible.
#pragma once

#include <cstdint>
#include <random>

namespace grumlet {

struct TRandom {
    std::mt19937 engine{1};
    bool fixedSeed = false;

    void Seed(uint32_t seed) { engine.seed(seed); }
    // Whole number 0..n-1 (0 when n <= 0).
    int32_t Random(int32_t n) {
        if (n <= 0) return 0;
        return static_cast<int32_t>(std::uniform_int_distribution<int32_t>(0, n - 1)(engine));
    }
    // Real number in [0, 1).
    float Random() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine) * 0.99999994f; }
};

}  // namespace grumlet
