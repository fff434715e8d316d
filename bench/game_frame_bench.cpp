// The real play frame of a shipped level against an empty clear + present
// frame on the same engine, through the GL backend at 1280 x 1024
// (SDL_VIDEODRIVER=offscreen works without a display).
//
// The game object runs as grumlet-sim runs it (fixed clock, fixed seed,
// scripted input): it enters the level, then the hero walks right while the
// main loop passes are timed one by one, wall clock, each finished with
// glFinish so that the whole cost of its frame is counted. Blocks of empty
// frames are timed between blocks of passes so that both see the same machine
// load. The play frame should cost at most three empty frames.
//
//   SDL_VIDEODRIVER=offscreen build/bench/bench_game_frame [--data DIR] [--level N]
//       [--passes N] [--warmup N] [--size WxH] [--screenshot PASS:FILE.png] [--compare]
//       [--plain]
//
// --compare draws every other pass without the engine's picture-preserving
// shortcuts (sprites clipped to their visible part, the sky drawn late) and
// reports those passes separately; --plain draws every pass without them (to
// take the screenshot to compare with).
#include "shell/MainForm.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string data = GRUMLET_BENCH_DIST;
    int level = 0;
    int passes = 400;
    int warmup = 30;
    int width = 1280, height = 1024;
    bool compare = false;
    bool plain = false;
    int shotPass = -1;
    std::string shotFile;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--compare" || a == "--plain") {
            (a == "--compare" ? o.compare : o.plain) = true;
            continue;
        }
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!v) return false;
        ++i;
        if (a == "--data") {
            o.data = v;
        } else if (a == "--level") {
            o.level = std::atoi(v);
        } else if (a == "--passes") {
            o.passes = std::max(1, std::atoi(v));
        } else if (a == "--warmup") {
            o.warmup = std::max(0, std::atoi(v));
        } else if (a == "--size") {
            if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2) return false;
        } else if (a == "--screenshot") {
            const std::string s = v;
            const auto colon = s.find(':');
            if (colon == std::string::npos) return false;
            o.shotPass = std::atoi(s.substr(0, colon).c_str());
            o.shotFile = s.substr(colon + 1);
        } else {
            return false;
        }
    }
    return true;
}

double Ms(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// CPU time of the calling thread: the game's own work and the GL driver's
// preparation of the frame, without the rasteriser's threads.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!Parse(argc, argv, opt)) {
        std::fprintf(stderr,
                     "usage: bench_game_frame [--data DIR] [--level N] [--passes N] [--warmup N] "
                     "[--size WxH] [--screenshot PASS:FILE.png] [--compare] [--plain]\n");
        return 2;
    }

    grumlet::GameOptions go;
    go.backend = tv::BackendKind::Gl;
    go.gameDir = opt.data;
    go.fixedClock = true;
    go.fixedSeed = true;
    go.interactiveDialogs = false;
    go.scriptedInput = true;
    go.forceWidth = opt.width;
    go.forceHeight = opt.height;
    go.forceWindowed = true;
    grumlet::TMainForm game(go);
    if (!game.FormCreate()) {
        std::fprintf(stderr, "bench_game_frame: the display could not be opened\n");
        return 1;
    }

    // Enter the level as the autorun file does and wait until it plays.
    game.Progress.ChosenLevel = opt.level;
    game.Run.GameState = grumlet::State::StartChosenLevel;
    bool done = false;
    for (int i = 0; i < 50 && game.Run.GameState != grumlet::State::Playing && !game.Terminated(); ++i)
        game.AppIdle(done);
    if (game.Run.GameState != grumlet::State::Playing) {
        std::fprintf(stderr, "bench_game_frame: level %d did not start (state %d)\n", opt.level,
                     game.Run.GameState);
        return 1;
    }

    // The hero walks right for the whole run.
    const int right = tv::SdlScancodeFor(tv::Key::Right);
    tv::Engine& engine = *game.Run.Engine;
    engine.inputSnapshot().keys[static_cast<size_t>(right)] = true;

    for (int i = 0; i < opt.warmup; ++i) game.AppIdle(done);
    glFinish();

    std::vector<double> play, plain, empty, cpu;
    constexpr int kBlock = 25, kEmptyPerBlock = 8;
    for (int pass = 0; pass < opt.passes && !game.Terminated(); ++pass) {
        if (pass % kBlock == 0) {
            for (int k = 0; k < kEmptyPerBlock; ++k) {
                const auto start = std::chrono::steady_clock::now();
                engine.Clear(0);
                engine.RenderToScreen();
                glFinish();
                empty.push_back(Ms(start));
            }
        }
        const bool shortcuts = !opt.plain && (!opt.compare || pass % 2 == 0);
        engine.trimBillboards = shortcuts;
        engine.renderer().SetDeferBackground(shortcuts);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        game.AppIdle(done);
        glFinish();
        (shortcuts ? play : plain).push_back(Ms(start));
        if (shortcuts) cpu.push_back(ThreadCpuMs() - cpuStart);
        if (pass == opt.shotPass && !engine.SaveScreenshot(opt.shotFile))
            std::fprintf(stderr, "bench_game_frame: screenshot %s failed\n", opt.shotFile.c_str());
    }

    const double playMean = Mean(play), emptyMean = Mean(empty);
    const double playMedian = Median(play), emptyMedian = Median(empty);
    std::printf("level %d at %dx%d, %zu passes (state %d, hero x %.2f)\n", opt.level, opt.width,
                opt.height, play.size() + plain.size(), game.Run.GameState, static_cast<double>(game.World->Hero.PlayerX));
    std::printf("empty frame: mean %.2f ms, median %.2f ms (%zu frames)\n", emptyMean, emptyMedian,
                empty.size());
    if (!play.empty()) {
        std::printf("play pass:   mean %.2f ms, median %.2f ms (main thread CPU: mean %.2f ms)\n",
                    playMean, playMedian, Mean(cpu));
        std::printf("ratio: mean %.2f, median %.2f (target 3)\n", emptyMean > 0 ? playMean / emptyMean : 0,
                    emptyMedian > 0 ? playMedian / emptyMedian : 0);
    }
    if (!plain.empty()) {
        const double plainMean = Mean(plain), plainMedian = Median(plain);
        std::printf("without shortcuts: mean %.2f ms, median %.2f ms, ratio mean %.2f, median %.2f\n",
                    plainMean, plainMedian, emptyMean > 0 ? plainMean / emptyMean : 0,
                    emptyMedian > 0 ? plainMedian / emptyMedian : 0);
    }
    game.FormDestroy();
    return 0;
}
