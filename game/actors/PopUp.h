// Tutorial pop-ups and the mission-end screen.
//
// A level places up to 100 invisible trigger points (lvl/level<N>/popup.rdi);
// while the hero is within a point's range its banner grows and fades in at
// the lower middle of the screen, and shrinks and fades out when he leaves.
// The triggers belong to the level world; the banners' fade states belong to
// the run and go on across level changes, so a banner still showing when a
// level ends fades out in the first frames of the next one (under that
// level's picture for the same trigger number). The banners' pictures are
// loaded with the level and deleted with it.
#pragma once

#include "base/LevelTypes.h"
#include "run/PopupFades.h"

#include <cstdint>
#include <string>

namespace grumlet {

struct THero;
struct RunContext;
struct TProgress;

struct TPopup {
    float X = 0, Y = 0, Range = 0;
    std::string Tex;   // texture name of the banner
    bool Active = false;
    bool PictureLoaded = false;    // this trigger loaded its picture (and frees it)
};

// The level's triggers and its mission-end progress.
struct TPopUpUnit {
    TPopup Popups[kPopupSlots + 1];   // 1..100 used
    uint8_t PopupCount = 0;           // 0: the level has none
    float MissionTimer = 0;           // progress of the mission-end screen
};

// Reads the level's triggers and loads their pictures. A trigger must stand
// inside the level that info describes.
void LoadPopups(TPopUpUnit& unit, const TLevelInfo& info, RunContext& run, int level);
// Frees the banners' pictures and forgets the triggers.
void UnloadPopups(TPopUpUnit& unit, RunContext& run);
// Opens and closes the banners by the hero's distance and draws them; once per
// play frame.
void UpdatePopups(TPopUpUnit& unit, const THero& hero, RunContext& run);
// One step of banner n: near is 1 while the hero is within range, else -1.
void PopupStep(TPopUpUnit& unit, RunContext& run, int n, int near);
// One frame of the mission-end screen; after about 7 s it leaves the level:
// to the menu in replay mode, else to the level-completed state.
void ShowMissionEnd(TPopUpUnit& unit, RunContext& run, const TProgress& progress);

}  // namespace grumlet
