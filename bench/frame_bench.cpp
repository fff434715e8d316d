// A full play frame against an empty clear + present frame at 1280 x 1024
// through the GL backend (SDL_VIDEODRIVER=offscreen works without a display).
// The play frame should cost at most three empty frames; the ratio is
// reported as the counter "ratio".
#include "PlayScene.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

struct Fixture {
    std::filesystem::path dir;
    std::unique_ptr<tv::Engine> engine;
    std::unique_ptr<playscene::PlayScene> scene;
};

Fixture& Shared() {
    static Fixture f = [] {
        Fixture fx;
        fx.dir = std::filesystem::temp_directory_path() / "grumlet-bench-frame";
        std::filesystem::create_directories(fx.dir);
        fx.engine = std::make_unique<tv::Engine>(tv::BackendKind::Gl);
        if (!fx.engine->InitWindowed(1280, 1024, true)) {
            std::fprintf(stderr, "bench_frame: no GL display\n");
            std::exit(1);
        }
        fx.scene = std::make_unique<playscene::PlayScene>(*fx.engine, fx.dir.string());
        return fx;
    }();
    return f;
}

// GL works asynchronously: wait for the frame to be finished so that its
// whole cost is counted.
double TimeFrame(const std::function<void()>& draw) {
    const auto start = std::chrono::steady_clock::now();
    draw();
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_EmptyFrame(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) state.SetIterationTime(TimeFrame([&] { f.scene->DrawEmptyFrame(); }) / 1000.0);
}
BENCHMARK(BM_EmptyFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlayFrame(benchmark::State& state) {
    Fixture& f = Shared();
    float t = 0;
    for (auto _ : state) {
        t += 16;
        state.SetIterationTime(TimeFrame([&] { f.scene->DrawFrame(t); }) / 1000.0);
    }
    state.counters["objects"] = f.scene->ObjectCount();
}
BENCHMARK(BM_PlayFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The empty frame and the play frame drawn alternately, so that both see the
// same machine load. The play frame is drawn twice an iteration, once without
// the engine's picture-preserving shortcuts (sprites clipped to the visible
// part of their picture, the sky drawn late where the terrain leaves room)
// and once with them: "ratio" is the engine as the
// game runs it, "ratio_plain" the same frame without the shortcuts.
void BM_PlayToEmptyRatio(benchmark::State& state) {
    Fixture& f = Shared();
    double empty = 0, play = 0, plain = 0;
    float t = 0;
    for (auto _ : state) {
        t += 16;
        empty += TimeFrame([&] { f.scene->DrawEmptyFrame(); });
        f.engine->trimBillboards = false;
        f.engine->renderer().SetDeferBackground(false);
        plain += TimeFrame([&] { f.scene->DrawFrame(t); });
        f.engine->trimBillboards = true;
        f.engine->renderer().SetDeferBackground(true);
        const double p = TimeFrame([&] { f.scene->DrawFrame(t); });
        play += p;
        state.SetIterationTime(p / 1000.0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["empty_ms"] = empty / n;
    state.counters["play_ms"] = play / n;
    state.counters["plain_ms"] = plain / n;
    state.counters["ratio"] = empty > 0 ? play / empty : 0;
    state.counters["ratio_plain"] = empty > 0 ? plain / empty : 0;
}
BENCHMARK(BM_PlayToEmptyRatio)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
