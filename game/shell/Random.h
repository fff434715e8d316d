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

    // The two draws below give the numbers the standard library's uniform
    // distributions gave (recorded runs and the pictures' effects depend on
    // the sequence), written out: they are drawn thousands of times a frame,
    // and the library's generic forms cost several times the generator.

    // Whole number 0..n-1 (0 when n <= 0): the 32-bit word scaled by n, with
    // the low words that would favour some results drawn again.
    int32_t Random(int32_t n) {
        if (n <= 0) return 0;
        const auto range = static_cast<uint32_t>(n);
        uint64_t product = uint64_t{engine()} * range;
        if (static_cast<uint32_t>(product) < range) {
            const uint32_t threshold = (0u - range) % range;
            while (static_cast<uint32_t>(product) < threshold) product = uint64_t{engine()} * range;
        }
        return static_cast<int32_t>(product >> 32);
    }

    // Real number in [0, 1).
    float Random() { return Unit(engine()); }

    // The real number a generator word gives: the word over 2^32, kept below 1
    // (the largest words round up to 2^32 as a float).
    static float Unit(uint32_t word) {
        float unit = static_cast<float>(word) * 0x1p-32f;
        if (unit >= 1.0f) unit = 0x1.fffffep-1f;   // the largest float below 1
        return unit * 0.99999994f;
    }
};

}  // namespace grumlet
