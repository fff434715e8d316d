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

// With an automatic render scale, measures the frame rate over the same play
// frames and, below 30 frames a second, draws the 3D scene smaller (1, 0.75,
// 0.5), measuring again after each step. Only the picture changes.
void AutoRenderScale(RunContext& run) {
    if (!run.RenderScaleAuto || run.ScaleDone) return;
    if (run.ScaleFrames >= 1) run.ScaleFpsSum += run.Engine->GetFPS();
    run.ScaleFrames += 1;
    if (run.ScaleFrames != 120) return;
    const float fps = run.ScaleFpsSum / 119;
    run.ScaleFpsSum = 0;
    if (fps >= 30 || run.RenderScale <= 0.5f) {
        run.ScaleDone = true;
        return;
    }
    run.RenderScale = run.RenderScale > 0.75f ? 0.75f : 0.5f;
    run.Engine->SetRenderScale(run.RenderScale);
    run.Engine->AddToLog("render scale " + std::to_string(run.RenderScale).substr(0, 4) + " (" +
                         std::to_string(static_cast<int>(fps)) + " frames a second at the scale before)");
    // The frame rate counts the presents of the last second: the frames
    // drawn before the step are left out of the next measurement.
    run.ScaleFrames = -60;
}

}  // namespace grumlet
