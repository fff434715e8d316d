#include "TestLevel.h"

using leveltest::Parse;

namespace {
bool Reached(const levelc::Level& level, size_t goodie) {
    for (size_t i : levelc::UnreachableGoodies(level))
        if (i == goodie) return false;
    return true;
}
}  // namespace

TEST(Reach, AJumpReachesFourUnitsUpAndABoxHelps) {
    EXPECT_TRUE(Reached(Parse("goodie 2 20 g+5\n"), 0));
    EXPECT_FALSE(Reached(Parse("goodie 2 20 g+8\n"), 0));
    EXPECT_TRUE(Reached(Parse("block blok1.dds 18 g 4 2\ngoodie 2 20 g+8\n"), 0));
    // A box too tall to jump onto is a wall: what lies behind it on top is lost.
    EXPECT_FALSE(Reached(Parse("block blok1.dds 18 g 4 6\ngoodie 2 20 g+7.5\n"), 0));
}

TEST(Reach, SpringboardsAndLiftsCarryTheHeroHigher) {
    EXPECT_TRUE(Reached(Parse("spring 14 g\nplatform platforma1.dds 16 g+8.5 4\ngoodie 2 18 g+10\n"), 0));
    EXPECT_FALSE(Reached(Parse("platform platforma1.dds 16 g+8.5 4\ngoodie 2 18 g+10\n"), 0));
    EXPECT_TRUE(Reached(Parse("lift 16 g-1.1 4 170\nblock blok2.dds 20 g 6 6\ngoodie 2 23 g+7.5\n"), 0));
}

TEST(Reach, ADoorOpensOnlyWithAKeyFoundBeforeIt) {
    EXPECT_FALSE(Reached(Parse("door red 30 g\ngoodie 2 36 0\n"), 0));
    EXPECT_TRUE(Reached(Parse("goodie 5 10 0\ndoor red 30 g\ngoodie 2 36 0\n"), 1));
    EXPECT_FALSE(Reached(Parse("goodie 5 40 0\ndoor red 30 g\ngoodie 2 36 0\n"), 1));
    // A key of another colour does not help.
    EXPECT_FALSE(Reached(Parse("goodie 6 10 0\ndoor red 30 g\ngoodie 2 36 0\n"), 1));
}
