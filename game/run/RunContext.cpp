#include "run/RunContext.h"

#include "base/platform/MessageBox.h"

#include <malloc.h>

#include <chrono>

namespace grumlet {

RunContext::RunContext(const GameOptions& options) : Options(options) {}

RunContext::~RunContext() = default;

void RunContext::Log(const std::string& line) {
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
    if (width > 0 && height > 0) {
        o.forceWidth = width;
        o.forceHeight = height;
        o.forceWindowed = true;
    }
    return o;
}

void RunContext::ReleaseLoadingMemory() {
    // Decoding pictures and sounds leaves large freed buffers in the heap;
    // hand them back so a loaded game stays small.
    if (TextureFactory) TextureFactory->ReleaseScratch();
    malloc_trim(0);
}

void RunContext::Randomize() {
    if (Options.fixedSeed) {
        // A real clock never reads the same twice, so several seedings in one
        // frame (goodies placed at level load) still give different numbers;
        // the count of seedings stands in for that.
        const uint32_t tick = Engine ? static_cast<uint32_t>(Engine->TickCount()) : 0u;
        Rng.Seed(Options.seed + tick + 0x9E3779B9u * fixedReseeds_++);
        return;
    }
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    Rng.Seed(static_cast<uint32_t>(now ^ (now >> 32)));
}

void CreateEngineObjects(RunContext& run) {
    run.Engine = std::make_unique<tv::Engine>(run.Options.backend);
    if (run.Options.fixedClock) run.Engine->UseFixedClock(run.Options.fixedFrameMs);
    run.Engine->SetScriptedInput(run.Options.scriptedInput);
    run.InputDevice = std::make_unique<tv::Input>(*run.Engine);
    run.Globals = std::make_unique<tv::Globals>(*run.Engine);
    run.Scene = std::make_unique<tv::Scene>(*run.Engine);
    run.TextureFactory = std::make_unique<tv::TextureFactory>(*run.Engine);
    run.Screen2D = std::make_unique<tv::Screen2D>(*run.Engine);
    run.Text2D = std::make_unique<tv::Text2D>(*run.Engine);
    run.MaterialFactory = std::make_unique<tv::MaterialFactory>(*run.Engine);
    run.Pictures.ObjectTextureList.clear();
}

}  // namespace grumlet
