#include "levels/LevelPictures.h"
#include "run/RunContext.h"

namespace grumlet {

// Measures the frame rate once per run, over play frames 122..240, and lowers
// the drawing detail on a slow machine. The first frames after a load are slow
// anyway and are not measured.
void AutoDetail(RunContext& run) {
    if (run.FpsDone) return;
    if (run.FpsFrames >= 1) run.FpsSum += run.Engine->GetFPS();
    run.FpsFrames += 1;
    if (run.FpsFrames != 120) return;
    run.MeasuredFps = run.FpsSum / 119;
    if (run.MeasuredFps <= 25 && run.DetailLevel > 3) run.DetailLevel = 3;
    if (run.MeasuredFps <= 20 && run.DetailLevel > 2) run.DetailLevel = 2;
    if (run.MeasuredFps <= 15 && run.DetailLevel > 1) run.DetailLevel = 1;
    run.FpsFrames = 1;
    run.FpsSum = 0;
    run.FpsDone = true;
}

}  // namespace grumlet
