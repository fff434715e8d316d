// Front-end screens drawn one frame per main-loop pass, and their shared state.
#pragma once

#include <cstdint>
#include <string>

namespace grumlet {

class TMainForm;

struct TMenuUnit {
    int32_t MenuSelection = 99;
    int32_t PrevMenuSelection = 99;
    bool ClickLatch = false;
    bool NewGameConfirm = false;
    float GameOverTime = 0;
    bool LoadingDisc = false;
    double LastLoadingFrameMs = -1e9;   // wall time of the last loading frame shown
    // Intro.
    float IntroTime = 0;
    float IntroTickNow = 0, IntroTickPrev = 0;
    float IntroZoom = 0, IntroAlpha = 0;
    bool IntroLogoStarted = false;
    int32_t IntroLogo = 0;
    bool SkipLatch = false;
};

void IntroFrame(TMainForm& game);
void MainMenuFrame(TMainForm& game);
void PauseMenuFrame(TMainForm& game);
void GameOverFrame(TMainForm& game);
void LoadingScreenFrame(TMainForm& game);
void CreditsFrame(TMainForm& game);
void WorldMapFrame(TMainForm& game, int level);

// Widgets shared by the screens, the HUD and the pop-ups.
void DrawImage(TMainForm& game, const std::string& name, int32_t colour, float cx, float cy,
               float w, float h);
void DrawImageId(TMainForm& game, int textureId, int32_t colour, float cx, float cy, float w,
                 float h);
bool Button(TMainForm& game, const std::string& name, float cx, float cy, float w, float h);
bool SquareButton(TMainForm& game, const std::string& name, float cx, float cy, float size);

}  // namespace grumlet
