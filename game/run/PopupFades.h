// The tutorial banners' fade states. They belong to the run, not to a level:
// a banner still showing when a level ends fades out in the first frames of
// the next one.
#pragma once

#include <cstdint>

namespace grumlet {

constexpr int kPopupSlots = 100;

// Fade state of a banner.
namespace PopupFade {
constexpr int32_t FadingOut = -1, Hidden = 0, FadingIn = 1, Shown = 2;
}

// The banners' fades, by trigger number; zero at start-up, kept by level
// loads and unloads.
struct TPopupFades {
    int32_t PopupState[kPopupSlots + 1] = {};   // PopupFade values
    float PopupAlpha[kPopupSlots + 1] = {};     // opacity 0..1
};

}  // namespace grumlet
