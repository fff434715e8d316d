#include "world/Animation.h"

namespace grumlet {

// Placeholder bodies; the animation tables arrive with their own work.
int AnimIndex(const std::string&) { return 0; }
void SetAnimation(TAnimationUnit&, int, const std::string&) {}
void UpdateAnimation(TAnimationUnit&, int, float) {}
void SetAnimSpeed(TAnimationUnit&, int, float) {}
std::string GetFrameName(const TAnimationUnit&, int) { return "0"; }
uint8_t GetFramePos(const TAnimationUnit&, int) { return 0; }
bool IsAnimFinished(const TAnimationUnit&, int) { return true; }
std::string GetAnimName(const TAnimationUnit&, int) { return ""; }
void InitHeroAnimations(TAnimationUnit&) {}

}  // namespace grumlet
