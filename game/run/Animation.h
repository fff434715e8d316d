// Sprite animation tables per owner (0 = hero, 1..100 = enemy slots).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace grumlet {

constexpr int kAnimOwners = 101;
constexpr int kAnimSequences = 11;
// Caps the frames a sequence holds; UpdateAnimation also wraps the position here.
constexpr int kAnimFrames = 120;

struct TAnimSequence {
    // Index into Frames of the frame shown.
    int32_t FramePos = 0;
    int32_t LastFrame = 0;
    // Time per frame, counted in the same units as UpdateAnimation's frameTimeMs times Speed.
    int32_t FrameDelay = 0;
    int32_t Frames[kAnimFrames] = {};
    bool Loop = false;
    // Countdown to the next frame step; a step happens once it is at or below 0.
    float TimeLeft = 0;
    // Set when a non-looping sequence wraps; cleared only by SetAnimation.
    bool Finished = false;
};

struct TAnimState {
    TAnimSequence Sequences[kAnimSequences];
    // SetAnimation compares against this to decide whether to rewind.
    std::string Current;
    int32_t CurrentIndex = 0;
    // Multiplies frame time; 0 until SetAnimation sets it to 1.
    float Speed = 0;
};

struct TAnimationUnit {
    TAnimState Animations[kAnimOwners];
};

}  // namespace grumlet

namespace grumlet {

int AnimIndex(std::string_view name);
void SetAnimation(TAnimationUnit& unit, int owner, std::string_view name);
void UpdateAnimation(TAnimationUnit& unit, int owner, float frameTimeMs);
void SetAnimSpeed(TAnimationUnit& unit, int owner, float speed);
std::string GetFrameName(const TAnimationUnit& unit, int owner);
int32_t GetFrame(const TAnimationUnit& unit, int owner);   // the frame GetFrameName names
uint8_t GetFramePos(const TAnimationUnit& unit, int owner);
bool IsAnimFinished(const TAnimationUnit& unit, int owner);
std::string GetAnimName(const TAnimationUnit& unit, int owner);
void InitHeroAnimations(TAnimationUnit& unit);

}  // namespace grumlet
