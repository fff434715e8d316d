// Named timers and animation tables.
#include "run/Animation.h"
#include "run/Status.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <utility>

namespace grumlet {
namespace {

constexpr float kFrameMs = 16;

TEST(NamedTimers, ExpireToExactlyZeroAfterTheirTime) {
    struct Case {
        float seconds;
        int framesToExpire;   // at 16 ms a frame
    };
    const Case cases[] = {{0.4f, 25}, {3.0f, 188}, {0.1f, 7}, {0.0f, 1}, {-1.0f, 1}};
    for (const Case& c : cases) {
        auto unit = std::make_unique<TStatusUnit>();
        SetTimer(*unit, 0, "shoot", c.seconds);
        int frames = 0;
        while (GetTimer(*unit, 0, "shoot").Active && frames < 1000) {
            UpdateTimers(*unit, kFrameMs);
            ++frames;
            EXPECT_GE(GetTimer(*unit, 0, "shoot").Remaining, 0) << c.seconds;
        }
        EXPECT_EQ(frames, c.framesToExpire) << c.seconds;
        const Tstatus t = GetTimer(*unit, 0, "shoot");
        EXPECT_EQ(t.Remaining, 0.0f);
        EXPECT_FALSE(t.Active);
        EXPECT_EQ(t.Name, "shoot");   // name and elapsed time stay after expiry
        EXPECT_NEAR(t.Elapsed, c.framesToExpire * 0.016f, 1e-4);
    }
}

TEST(NamedTimers, SlotTableSharesAndSeparatesNames) {
    auto unit = std::make_unique<TStatusUnit>();
    EXPECT_EQ(GetTimer(*unit, 0, "shoot").Remaining, 0);   // never set: cool-down passes

    // Names outside the table share slot 0; "walk" and "afterjump" share slot 2.
    SetTimer(*unit, 3, "whatever", 2.0f);
    EXPECT_EQ(GetTimer(*unit, 3, "anything else").Remaining, 2.0f);
    SetTimer(*unit, 3, "walk", 5.0f);
    SetTimer(*unit, 3, "afterjump", 1.0f);
    EXPECT_EQ(GetTimer(*unit, 3, "walk").Remaining, 1.0f);
    EXPECT_EQ(GetTimer(*unit, 3, "walk").Name, "afterjump");
    // Owners and listed names are separate; names are case-sensitive.
    EXPECT_EQ(GetTimer(*unit, 4, "walk").Remaining, 0);
    EXPECT_EQ(GetTimer(*unit, 3, "kill").Remaining, 0);
    EXPECT_EQ(TimerSlot("SHOOT"), 0);
    EXPECT_EQ(TimerSlot("tutorial_odliczanie"), 20);

    // Owner 100 counts down like owner 0.
    SetTimer(*unit, 100, "kill", 0.016f);
    UpdateTimers(*unit, kFrameMs);
    EXPECT_EQ(GetTimer(*unit, 100, "kill").Remaining, 0);
}

TEST(NamedTimers, SlotTwentyOneNeverCounts) {
    auto unit = std::make_unique<TStatusUnit>();
    unit->Timers[0][21].Remaining = 1.0f;
    unit->Timers[0][21].Active = true;
    UpdateTimers(*unit, 500);
    UpdateTimers(*unit, 500);
    EXPECT_EQ(unit->Timers[0][21].Remaining, 1.0f);
}

// Plays the hero's attack at 16 ms frames and returns the time at which
// position 4 (frame 34) is first shown and the time it reports finished.
TEST(AnimationTables, AttackShowsFrame34AndFinishes) {
    auto unit = std::make_unique<TAnimationUnit>();
    InitHeroAnimations(*unit);
    SetAnimation(*unit, 0, "attack");
    int frame34At = -1, finishedAt = -1;
    for (int t = kFrameMs; t <= 1000 && finishedAt < 0; t += static_cast<int>(kFrameMs)) {
        UpdateAnimation(*unit, 0, kFrameMs);
        if (frame34At < 0 && GetFrameName(*unit, 0) == "34") {
            frame34At = t;
            EXPECT_EQ(GetFramePos(*unit, 0), 4);
        }
        if (IsAnimFinished(*unit, 0)) finishedAt = t;
    }
    // Each 60 ms frame lasts whole 16 ms game frames (64 ms).
    EXPECT_GE(frame34At, 240);
    EXPECT_LE(frame34At, 240 + 2 * 16);
    EXPECT_GE(finishedAt, 420);
    EXPECT_LE(finishedAt, 420 + 3 * 16);
    EXPECT_EQ(GetFramePos(*unit, 0), 0);   // a finished one-shot starts over
    UpdateAnimation(*unit, 0, 1000);
    EXPECT_TRUE(IsAnimFinished(*unit, 0));  // and stays finished
}

TEST(AnimationTables, SetSpeedAndNames) {
    auto unit = std::make_unique<TAnimationUnit>();
    InitHeroAnimations(*unit);
    EXPECT_EQ(GetAnimName(*unit, 0), "");
    SetAnimation(*unit, 0, "walk");
    for (int i = 0; i < 7; ++i) UpdateAnimation(*unit, 0, 16);   // 75 ms: six whole frames
    EXPECT_EQ(GetFramePos(*unit, 0), 1);

    // The same name again neither restarts nor resets the speed.
    SetAnimSpeed(*unit, 0, 0);
    SetAnimation(*unit, 0, "walk");
    for (int i = 0; i < 50; ++i) UpdateAnimation(*unit, 0, 16);
    EXPECT_EQ(GetFramePos(*unit, 0), 1);   // speed 0 holds the frame
    EXPECT_EQ(GetFrameName(*unit, 0), "1");
    SetAnimSpeed(*unit, 0, 2);
    for (int i = 0; i < 3; ++i) UpdateAnimation(*unit, 0, 16);
    EXPECT_EQ(GetFramePos(*unit, 0), 2);

    // Another name restarts at position 0 with speed 1.
    SetAnimation(*unit, 0, "stunned");
    EXPECT_EQ(GetFrameName(*unit, 0), "40");
    EXPECT_EQ(unit->Animations[0].Speed, 1.0f);
    EXPECT_EQ(GetAnimName(*unit, 0), "stunned");

    // An unknown name selects sequence 0 ("stand"); a single frame with
    // delay 0 stays on it.
    SetAnimation(*unit, 0, "dance");
    EXPECT_EQ(unit->Animations[0].CurrentIndex, 0);
    for (int i = 0; i < 5; ++i) UpdateAnimation(*unit, 0, 16);
    EXPECT_EQ(GetFrameName(*unit, 0), "0");
    // Every sequence name finds its own index; near misses (case, length,
    // one letter off) find sequence 0.
    const std::pair<std::string_view, int> names[] = {
        {"stand", 0},  {"walk", 1},      {"jump", 2},      {"bef_jump", 3},  {"high_jump", 4},
        {"jump_down", 5}, {"attack", 6}, {"stunned", 7},   {"Walk", 0},      {"jumps", 0},
        {"stanD", 0},  {"", 0},          {"jump_dowN", 0}, {"high_juMp", 0}, {"stunner", 0}};
    for (const auto& [name, index] : names) EXPECT_EQ(AnimIndex(name), index) << name;

    // Enemies' owners are separate and start empty.
    SetAnimation(*unit, 100, "jump");
    EXPECT_EQ(GetFrameName(*unit, 100), "0");
}

}  // namespace
}  // namespace grumlet
