#include "levels/LevelPictures.h"
#include "run/RunContext.h"

namespace grumlet {

// Measures the frame rate once per run, over play frames 122..240, and lowers
// the drawing detail on a slow machine. The first frames after a load are slow
// anyway and are not measured.
void AutoDetail(RunContext& run) {
    TFrameRateProbe& probe = run.Play.FrameRate;
    if (probe.Done) return;
    if (probe.Frames >= 1) probe.Sum += run.Engine->GetFPS();
    probe.Frames += 1;
    if (probe.Frames != 120) return;
    probe.MeasuredFps = probe.Sum / 119;
    if (probe.MeasuredFps <= 25 && run.DetailLevel > 3) run.DetailLevel = 3;
    if (probe.MeasuredFps <= 20 && run.DetailLevel > 2) run.DetailLevel = 2;
    if (probe.MeasuredFps <= 15 && run.DetailLevel > 1) run.DetailLevel = 1;
    probe.Frames = 1;
    probe.Sum = 0;
    probe.Done = true;
}

}  // namespace grumlet
