#include "levels/LevelScene.h"
#include "shell/MainForm.h"

namespace grumlet {

void TMainForm::UnLoadLevel() {
    ReleaseLevel(*this);
    LevelIsLoaded = false;
}

// Measures the frame rate once per run, over play frames 122..240, and lowers
// the drawing detail on a slow machine. The first frames after a load are slow
// anyway and are not measured.
void TMainForm::AutoDetail() {
    if (FpsDone) return;
    if (FpsFrames >= 1) FpsSum += Engine->GetFPS();
    FpsFrames += 1;
    if (FpsFrames != 120) return;
    MeasuredFps = FpsSum / 119;
    if (MeasuredFps <= 25 && DetailLevel > 3) DetailLevel = 3;
    if (MeasuredFps <= 20 && DetailLevel > 2) DetailLevel = 2;
    if (MeasuredFps <= 15 && DetailLevel > 1) DetailLevel = 1;
    FpsFrames = 1;
    FpsSum = 0;
    FpsDone = true;
}

}  // namespace grumlet
