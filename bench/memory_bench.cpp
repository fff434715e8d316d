// Resident memory with a level loaded, and the CPU the level load costs.
//
// For each level the game object starts as a player's game does (real clock,
// so that loading frames are paced as in the game; fixed seed, scripted
// input, offscreen GL at the given size), shows the main
// menu for a few frames, enters the level through the state machine and
// plays a number of passes with the hero walking right. Then it reports:
//   - the process's resident memory (/proc/self/smaps_rollup), what malloc
//     holds, and where it lies by mapping (heap, anonymous mappings, each
//     library);
//   - the registered pictures: their count and the RGBA8 bytes the driver
//     holds for them (mipmap chains included), the largest named;
//   - the main thread's CPU time (CLOCK_THREAD_CPUTIME_ID) of LoadLevelTex +
//     LoadLevel, loading frames included: for the first load after the menu
//     and for repeated loads of the same level (median), which leave out
//     what only a first load pays (goal for the first load: 80 ms);
//   - for the first level of the run, start-up to the first menu frame: the
//     CPU the whole process used from its start (all threads, the dynamic
//     loader included) and that of the main thread (goal: 0.5 s).
// Thread CPU time leaves out sleeping and the rasteriser's own threads, so it
// moves far less with the machine's load than the wall clock.
//
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null build/bench/bench_memory
//       [--data DIR] [--level N]... [--size WxH] [--passes N] [--loads N] [--list]
#include "frontend/Menu.h"
#include "base/platform/HugePages.h"
#include "shell/MainForm.h"
#include "ProcessMemory.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string data = GRUMLET_BENCH_DIST;
    std::vector<int> levels;
    int width = 1280, height = 1024;
    int passes = 60;
    int loads = 5;
    bool list = false;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--list") {
            o.list = true;
            continue;
        }
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!v) return false;
        ++i;
        if (a == "--data") {
            o.data = v;
        } else if (a == "--level") {
            o.levels.push_back(std::atoi(v));
        } else if (a == "--size") {
            if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width < 1 || o.height < 1)
                return false;
        } else if (a == "--passes") {
            o.passes = std::max(0, std::atoi(v));
        } else if (a == "--loads") {
            o.loads = std::max(0, std::atoi(v));
        } else {
            return false;
        }
    }
    if (o.levels.empty()) o.levels = {0, 1};
    return true;
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// CPU of the whole process since it started, user and system, all threads.
double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

long MinorFaults() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void ReportTextures(const tv::Engine& engine, bool all) {
    auto list = engine.TextureList();
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a.Bytes() > b.Bytes(); });
    double total = 0, flat = 0;
    int flatCount = 0;
    for (const auto& t : list) {
        total += static_cast<double>(t.Bytes());
        if (!t.mipmapped) {
            flat += static_cast<double>(t.Bytes());
            ++flatCount;
        }
    }
    std::printf("  pictures  %zu registered, %.1f MB as RGBA8 (%d without mipmaps: %.1f MB)\n",
                list.size(), total / 1048576.0, flatCount, flat / 1048576.0);
    const size_t shown = all ? list.size() : std::min<size_t>(list.size(), 10);
    for (size_t i = 0; i < shown; ++i)
        std::printf("    %6.2f MB  %4d x %-4d %s  %s\n", static_cast<double>(list[i].Bytes()) / 1048576.0,
                    list[i].width, list[i].height, list[i].mipmapped ? "mips" : "flat",
                    list[i].name.c_str());
}

bool Measure(const Options& opt, int level, bool firstOfRun) {
    // The real clock: loading frames are paced as in the game.
    grumlet::GameOptions options =
        grumlet::ScriptedGameOptions(opt.data, tv::BackendKind::Gl, opt.width, opt.height);
    options.fixedClock = false;
    grumlet::TMainForm game(options);
    if (!game.FormCreate()) {
        std::fprintf(stderr, "bench_memory: the display could not be opened\n");
        return false;
    }
    bool done = false;
    game.Run.GameState = grumlet::State::MainMenu;
    game.AppIdle(done);
    if (firstOfRun)
        std::printf("start-up to the first menu frame: %.0f ms CPU of the process, %.0f ms of its main "
                    "thread (goal: at most 500 ms)\n",
                    ProcessCpuMs(), ThreadCpuMs());
    for (int i = 1; i < 5; ++i) game.AppIdle(done);
    const double menuMB = benchmem::ResidentMB();

    // Enter the level as the menu's level choice does, with the two loading
    // steps timed on their own.
    game.Progress.ChosenLevel = level;
    game.Progress.ReplayMode = true;
    game.Progress.ProfileData.SavedLives = 5;
    // As entering a level does: the menu's pictures go, the loading screen's
    // come for the load (the first play frame lets them go).
    std::optional<grumlet::HugePagesWhileLoading> loading;
    loading.emplace();
    grumlet::UseLoadingScreenPictures(game.Run);
    const double start = ThreadCpuMs();
    const long faultsBefore = MinorFaults();
    game.LoadLevelTex(level);
    const double texMs = ThreadCpuMs() - start;
    const long texFaults = MinorFaults() - faultsBefore;
    const bool loaded = game.LoadLevel(level);
    const double firstLoadMs = ThreadCpuMs() - start;
    const long firstLoadFaults = MinorFaults() - faultsBefore;
    if (!loaded) {
        std::fprintf(stderr, "bench_memory: level %d did not load\n", level);
        game.FormDestroy();
        return false;
    }
    game.Run.ReleaseLoadingMemory();
    loading.reset();
    game.Run.GameState = grumlet::State::Playing;
    game.Run.Engine->ResetTimeElapsed();
    game.Run.Engine->inputSnapshot().keys[static_cast<size_t>(tv::SdlScancodeFor(tv::Key::Right))] =
        true;
    for (int i = 0; i < opt.passes; ++i) game.AppIdle(done);
    const double levelMB = benchmem::ResidentMB();
    const struct mallinfo2 heap = mallinfo2();
    const auto mappings = benchmem::MemoryByMapping();

    std::vector<double> reloads;
    for (int i = 0; i < opt.loads; ++i) {
        game.UnLoadLevel();
        game.UnLoadLevelTex(level);
        const double t0 = ThreadCpuMs();
        bool ok = false;
        {
            const grumlet::HugePagesWhileLoading reloading;
            game.LoadLevelTex(level);
            ok = game.LoadLevel(level);
        }
        reloads.push_back(ThreadCpuMs() - t0);
        if (!ok) {
            std::fprintf(stderr, "bench_memory: level %d did not load again\n", level);
            break;
        }
    }

    std::printf("level %d at %dx%d, detail %d\n", level, opt.width, opt.height,
                game.Run.Settings.GfxDetail);
    std::printf("  resident  %.1f MB in the main menu, %.1f MB with the level played %d passes\n",
                menuMB, levelMB, opt.passes);
    std::printf("  malloc    %.1f MB in use, %.1f MB free inside the heap, %.1f MB in own mappings"
                " (main arena)\n",
                static_cast<double>(heap.uordblks) / 1048576.0,
                static_cast<double>(heap.fordblks) / 1048576.0,
                static_cast<double>(heap.hblkhd) / 1048576.0);
    for (size_t i = 0; i < mappings.size() && i < 6; ++i)
        std::printf("    %6.1f MB  %s\n", mappings[i].second, mappings[i].first.c_str());
    ReportTextures(*game.Run.Engine, opt.list);
    std::printf("  load cpu  LoadLevelTex + LoadLevel: first %.1f ms (goal: at most 80 ms), "
                "again (median of %zu) %.1f ms\n",
                firstLoadMs, reloads.size(), Median(reloads));
    std::printf("  first load: pictures %.1f ms (%ld page faults), the rest %.1f ms (%ld page faults)\n",
                texMs, texFaults, firstLoadMs - texMs, firstLoadFaults - texFaults);
    std::fflush(stdout);
    game.FormDestroy();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Memory as the game has it: huge pages while loading (see main.cpp).
    grumlet::UseHugePagesForLoading(argv);
    Options opt;
    if (!Parse(argc, argv, opt)) {
        std::fprintf(stderr, "usage: bench_memory [--data DIR] [--level N]... [--size WxH] "
                             "[--passes N] [--loads N] [--list]\n");
        return 2;
    }
    int failed = 0;
    bool first = true;
    for (int level : opt.levels) {
        failed += Measure(opt, level, first) ? 0 : 1;
        first = false;
    }
    return failed ? 1 : 0;
}
