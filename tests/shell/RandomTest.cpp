// The game's random draws must give the very numbers the standard library's
// uniform distributions give from the same generator: recorded runs and the
// effects in the reference pictures were made with them.
#include "base/Random.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

namespace grumlet {
namespace {

// A generator that gives the words asked for.
struct FixedWords {
    using result_type = uint32_t;
    uint32_t next;
    static constexpr uint32_t min() { return 0; }
    static constexpr uint32_t max() { return 0xffffffffu; }
    uint32_t operator()() { return next; }
};

TEST(Random, TheGeneratorGivesTheLibrarysWords) {
    // Past several twists of the state, from the default seed and from seeds
    // given later (the game seeds again at every level and goodie).
    MersenneTwister ours;
    std::mt19937 theirs;
    for (const uint32_t seed : {0u, 1u, 5489u, 0x9E3779B9u, 0xffffffffu}) {
        for (int k = 0; k < 5000; ++k) ASSERT_EQ(ours(), theirs()) << "word " << k;
        ours.Seed(seed);
        theirs.seed(seed);
    }
    for (int k = 0; k < 5000; ++k) ASSERT_EQ(ours(), theirs()) << "word " << k;
}

TEST(Random, WholeNumbersAreTheLibrarysDraws) {
    // Small and odd ranges, powers of two, and ranges near 2^31 where most
    // low words are drawn again.
    const int32_t ranges[] = {1, 2, 3, 4, 7, 8, 120, 360, 1000, 65535, 65536, 1 << 30,
                              (1 << 30) + 1, 0x7ffffffe, 0x7fffffff};
    for (const uint32_t seed : {1u, 5489u, 0xdeadbeefu}) {
        TRandom ours;
        ours.Seed(seed);
        std::mt19937 theirs(seed);
        for (int k = 0; k < 20000; ++k) {
            const int32_t n = ranges[k % std::size(ranges)];
            const int32_t want = std::uniform_int_distribution<int32_t>(0, n - 1)(theirs);
            ASSERT_EQ(ours.Random(n), want) << "seed " << seed << ", draw " << k << ", n " << n;
        }
    }
}

TEST(Random, NoRangeDrawsNothing) {
    TRandom ours;
    std::mt19937 theirs(1);
    EXPECT_EQ(ours.Random(0), 0);
    EXPECT_EQ(ours.Random(-5), 0);
    // Nothing was taken from the generator.
    EXPECT_EQ(ours.engine(), theirs());
}

TEST(Random, RealNumbersAreTheLibrarysDrawsBitForBit) {
    for (const uint32_t seed : {1u, 42u, 0xfeedfaceu}) {
        TRandom ours;
        ours.Seed(seed);
        std::mt19937 theirs(seed);
        for (int k = 0; k < 200000; ++k) {
            const float want =
                std::uniform_real_distribution<float>(0.0f, 1.0f)(theirs) * 0.99999994f;
            const float got = ours.Random();
            ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want))
                << "seed " << seed << ", draw " << k;
            ASSERT_LT(got, 1.0f);
        }
    }
}

TEST(Random, TheLargestWordsStayBelowOne) {
    // Words from 2^32 - 128 up round to 2^32 as a float: the library gives the
    // float just below 1 for them, and so must we. A seeded generator meets
    // them too seldom to be tested that way.
    for (uint32_t word : {0xffffffffu, 0xffffff80u, 0xffffff7fu, 0x80000000u, 0u}) {
        FixedWords g{word};
        const float want = std::uniform_real_distribution<float>(0.0f, 1.0f)(g) * 0.99999994f;
        EXPECT_EQ(std::bit_cast<uint32_t>(TRandom::Unit(word)), std::bit_cast<uint32_t>(want))
            << "word " << word;
        EXPECT_LT(TRandom::Unit(word), 1.0f);
    }
}

}  // namespace
}  // namespace grumlet
