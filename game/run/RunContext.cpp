/*
 * Sets up and serves the run-wide context. The constructor fixes the run's seed, Randomize and
 * RestartSeeding reseed the generator from it, the engine tick and a seeding count, and
 * CreateEngineObjects builds the engine and then the objects that take it. ScreenRectFor and
 * IsWideScreen turn a frame size into the 2D layout.
 */
#include "run/RunContext.h"

#include "base/platform/MessageBox.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>

namespace grumlet {

namespace {
uint32_t ClockSeed() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // Folds the high half of the tick count into the low half, so both affect the 32-bit seed.
    return static_cast<uint32_t>(now ^ (now >> 32));
}
}  // namespace

RunContext::RunContext(const GameOptions& options)
    : Options(options), Seed(options.fixedSeed ? options.seed : ClockSeed()) {}

RunContext::~RunContext() = default;

void RunContext::Log(const std::string& line) {
    // Lines logged before CreateEngineObjects are dropped.
    if (Engine) Engine->AddToLog(line);
}

void RunContext::ShowError(const std::string& text, const std::string& caption) {
    ShowErrorBox(text, caption, Options.interactiveDialogs);
}

GameOptions ScriptedGameOptions(const std::string& gameDir, tv::BackendKind backend, int width,
                                int height, double frameMs) {
    GameOptions o;
    o.backend = backend;
    o.gameDir = gameDir;
    o.fixedClock = true;
    o.fixedFrameMs = frameMs;
    o.fixedSeed = true;
    o.interactiveDialogs = false;
    o.scriptedInput = true;
    o.pacedFrames = false;
    // The window size is forced only when both sides are positive; otherwise the configured
    // display stays.
    if (width > 0 && height > 0) {
        o.forceWidth = width;
        o.forceHeight = height;
        o.forceWindowed = true;
    }
    return o;
}

TScreenRect ScreenRectFor(int32_t frameWidth, int32_t frameHeight) {
    TScreenRect r;
    // Sizes of 0 or less count as 1; 64-bit values keep the products below from overflowing.
    const int64_t w = std::max<int32_t>(frameWidth, 1), h = std::max<int32_t>(frameHeight, 1);
    // Example: 1920 x 1080 gives 7680 > 5400, so the height is 1080 and the width (5400 + 2) / 4 =
    // 1350, at Left (1920 - 1350) / 2 = 285, Top 0. A 1280 x 1024 frame takes the other branch and
    // fills the whole frame.
    if (w * 4 > h * 5) {   // wider than 5:4: bands at the sides
        r.Height = static_cast<int32_t>(h);
        r.Width = static_cast<int32_t>(std::min(w, (h * 5 + 2) / 4));
    } else {               // narrower: bands above and below
        r.Width = static_cast<int32_t>(w);
        r.Height = static_cast<int32_t>(std::min(h, (w * 4 + 2) / 5));
    }
    r.Left = static_cast<int32_t>((w - r.Width) / 2);
    r.Top = static_cast<int32_t>((h - r.Height) / 2);
    return r;
}

bool IsWideScreen(int32_t frameWidth, int32_t frameHeight) {
    if (frameWidth <= 0 || frameHeight <= 0) return false;
    // 16:10 (1.6) passes, while 4:3 and 5:4 do not.
    return static_cast<float>(frameWidth) / static_cast<float>(frameHeight) > 1.59f;
}

void RunContext::ReleaseLoadingMemory() {
    // Decoding pictures and sounds leaves large freed buffers in the heap;
    // hand them back so a loaded game stays small.
    if (TextureFactory) TextureFactory->ReleaseScratch();
    // A pad of 0 keeps no spare memory at the top of the heap.
    malloc_trim(0);
}

void RunContext::Randomize() {
    // Never from the wall clock: a run must seed the same when it is played
    // again. Several seedings in one frame (goodies placed at level load)
    // still give different numbers: the count of seedings sees to that.
    const uint32_t tick = Engine ? static_cast<uint32_t>(Engine->TickCount()) : 0u;
    // Unsigned sums wrap; since the count goes up on every call, two seedings in the same tick get
    // different seeds.
    Rng.Seed(Seed + tick + 0x9E3779B9u * fixedReseeds_++);
}

void RunContext::RestartSeeding() {
    // After this reset the next seed depends only on the run's seed and the engine tick.
    fixedReseeds_ = 0;
    Randomize();
}

int32_t DetailLevelFor(int32_t gfxDetail) {
    // Example: gfx_detail 3 gives 4, 2 gives 3, 1 gives 1; any other value gives 0.
    switch (gfxDetail) {
        case 3: return 4;
        case 2: return 3;
        case 1: return 1;
        default: return 0;
    }
}

uint64_t RunDataSet(RunContext& run) {
    // Worked out on the first call and cached in the run for the rest of it.
    if (!run.DataSet) run.DataSet = DataSetIdentity(run.GameDir);
    return *run.DataSet;
}

void CreateEngineObjects(RunContext& run) {
    // The engine comes first and gets its clock and input mode before anything else: every object
    // below is built on *run.Engine.
    run.Engine = std::make_unique<tv::Engine>(run.Options.backend);
    if (run.Options.fixedClock)
        run.Engine->UseFixedClock(run.Options.fixedFrameMs);
    else
        run.Engine->UseFrameClock(run.Options.frameStepMs);
    run.Engine->SetScriptedInput(run.Options.scriptedInput);
    run.InputDevice = std::make_unique<tv::Input>(*run.Engine);
    run.Globals = std::make_unique<tv::Globals>(*run.Engine);
    run.Scene = std::make_unique<tv::Scene>(*run.Engine);
    run.TextureFactory = std::make_unique<tv::TextureFactory>(*run.Engine);
    run.Screen2D = std::make_unique<tv::Screen2D>(*run.Engine);
    run.Text2D = std::make_unique<tv::Text2D>(*run.Engine);
    run.MaterialFactory = std::make_unique<tv::MaterialFactory>(*run.Engine);
    // Empties the object texture list, so it names no slot from before these engine objects.
    run.Pictures.ObjectTextureList.clear();
}

}  // namespace grumlet
