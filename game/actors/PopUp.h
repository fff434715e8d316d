// Tutorial pop-ups and the mission-end screen.
#pragma once

#include <cstdint>
#include <string>

namespace grumlet {

class TMainForm;

struct TPopup {
    float X = 0, Y = 0, Range = 0;
    std::string Tex;
    bool Active = false;
};

struct TPopUpUnit {
    TPopup Popups[101];          // 1..100 used
    uint8_t PopupCount = 0;
    int32_t PopupState[101] = {};
    float PopupAlpha[101] = {};
    float MissionTimer = 0;
};

void LoadPopups(TMainForm& game, int level);
void UnloadPopups(TMainForm& game);
void UpdatePopups(TMainForm& game);
void ShowMissionEnd(TMainForm& game);

}  // namespace grumlet
