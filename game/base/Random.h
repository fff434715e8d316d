// The game's one random generator. Seeded from the clock, or from a fixed
// seed when a run must be reproducible.
#pragma once

#include <array>
#include <cstdint>

namespace grumlet {

// The 32-bit Mersenne twister (the standard library's std::mt19937, word for
// word from the same seed), with its draw inline: the effects draw thousands
// of numbers a frame, and the library's draw is a call each time.
class MersenneTwister {
public:
    explicit MersenneTwister(uint32_t seed = 5489u) { Seed(seed); }

    void Seed(uint32_t seed) {
        state_[0] = seed;
        for (uint32_t i = 1; i < kWords; ++i)
            state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
        next_ = kWords;
    }

    uint32_t operator()() {
        if (next_ >= kWords) Twist();
        uint32_t y = state_[next_++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        return y ^ (y >> 18);
    }

private:
    static constexpr uint32_t kWords = 624, kShift = 397;

    static uint32_t Mix(uint32_t upper, uint32_t lower, uint32_t far) {
        const uint32_t y = (upper & 0x80000000u) | (lower & 0x7fffffffu);
        return far ^ (y >> 1) ^ ((y & 1u) != 0 ? 0x9908b0dfu : 0u);
    }

    [[gnu::noinline]] void Twist() {   // once in 624 draws: kept out of the callers
        uint32_t k = 0;
        for (; k < kWords - kShift; ++k)
            state_[k] = Mix(state_[k], state_[k + 1], state_[k + kShift]);
        for (; k < kWords - 1; ++k)
            state_[k] = Mix(state_[k], state_[k + 1], state_[k + kShift - kWords]);
        state_[kWords - 1] = Mix(state_[kWords - 1], state_[0], state_[kShift - 1]);
        next_ = 0;
    }

    std::array<uint32_t, kWords> state_{};
    uint32_t next_ = kWords;
};

struct TRandom {
    MersenneTwister engine{1};
    bool fixedSeed = false;

    void Seed(uint32_t seed) { engine.Seed(seed); }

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
