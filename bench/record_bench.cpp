// What recording a run costs a frame, target under 0.05 ms: the clock steps
// and input states of a frame (two of each, as a play frame takes them; the
// pointer moves every frame and a key changes every half second, more than
// play gives) written to a file, with the state hash of level 0 every 60
// frames. Also the state hash alone and the bytes a frame takes (a level's
// play must stay under 1 MB). Needs the shipped data in build/dist:
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null build/bench/bench_record
#include "shell/MainForm.h"
#include "base/Recording.h"
#include "shell/StateHash.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::string DistDir() {
    const char* dist = std::getenv("GRUMLET_DIST");
    return std::string(dist ? dist : GRUMLET_DIST_DIR) + "/";
}

// Level 0 loaded and played for a second, on the headless engine.
grumlet::TMainForm& Level0() {
    static const auto game = [] {
        auto g = std::make_unique<grumlet::TMainForm>(
            grumlet::ScriptedGameOptions(DistDir(), tv::BackendKind::Headless, 1280, 1024));
        if (!g->FormCreate()) std::abort();
        g->Progress.ChosenLevel = 0;
        g->Run.GameState = grumlet::State::StartChosenLevel;
        bool done = false;
        for (int i = 0; i < 60; ++i) g->AppIdle(done);
        if (!g->World) std::abort();
        return g;
    }();
    return *game;
}

void BM_StateHash(benchmark::State& state) {
    grumlet::TMainForm& g = Level0();
    for (auto _ : state)
        benchmark::DoNotOptimize(grumlet::StateHash(g.Run, g.Progress, g.World.get()));
}
BENCHMARK(BM_StateHash);

void BM_RecordFrame(benchmark::State& state) {
    grumlet::TMainForm& g = Level0();
    const std::string path =
        (std::filesystem::temp_directory_path() / "grumlet-bench-record.rec").string();
    grumlet::RunRecorder rec;
    grumlet::RecordingHeader header;
    header.gameVersion = grumlet::GameVersion();
    header.screenWidth = 1280;
    header.screenHeight = 1024;
    std::string error;
    if (!rec.Open(path, header, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    tv::InputSnapshot in;
    int64_t frame = 0;
    for (auto _ : state) {
        int64_t step = 16000 + frame % 700;   // wall steps jitter
        rec.Step(step);
        in.relX = static_cast<int>(frame % 7) - 3;
        in.mouseX = 640 + static_cast<int>(frame % 50);
        if (frame % 30 == 0) {
            in.keys[SDL_SCANCODE_RIGHT] = !in.keys[SDL_SCANCODE_RIGHT];
            in.keyFresh[SDL_SCANCODE_RIGHT] = in.keys[SDL_SCANCODE_RIGHT];
        }
        rec.Input(in);
        int64_t inPass = 3;
        rec.Step(inPass);
        rec.Input(in);
        rec.EndPass([&] { return grumlet::StateHash(g.Run, g.Progress, g.World.get()); });
        ++frame;
    }
    rec.Finish(0);
    const auto bytes = static_cast<double>(std::filesystem::file_size(path));
    state.counters["bytes_per_frame"] = bytes / static_cast<double>(frame);
    // Ten minutes at 60 frames a second, far longer than a level takes.
    state.counters["MB_per_10_min"] = bytes / static_cast<double>(frame) * 36000 / 1e6;
    std::filesystem::remove(path);
}
BENCHMARK(BM_RecordFrame);

}  // namespace

BENCHMARK_MAIN();
