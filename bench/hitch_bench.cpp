// Hitches in play: the shipped levels played by their input scripts
// (tests/play/levelN.input, the scripts grumlet-sim plays), with the real GL
// renderer, the fixed clock and seed of grumlet-sim, every main-loop pass
// timed. It prints the distribution of the frame times and every frame above
// twice the median with what happened in it: files opened, pictures decoded,
// large allocations, stream buffers decoded inside the frame, streams
// started, and the level's events (state changes, load, death, gifts,
// way-points of the script).
//
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null build/bench/bench_hitch
//       [--data DIR] [--scripts DIR] [--level N]... [--size WxH] [--passes N] [--smoke] [--clock]
//
// Two times a pass: the main thread's CPU time, which moves little with the
// machine's load, and the wall time with the frame finished (glFinish), which
// does. The goal is judged on the CPU time: in steady play (a level playing,
// from its third frame on) no frame above twice the median, and none that
// opens a file, decodes a picture, takes a block of 64 KB or more from
// operator new or decodes a stream buffer itself. Frames outside steady play
// (the menus, the loading frame and the first two frames of a level, the
// screens after it) are listed too, not judged. Each listed frame also says
// how often the main thread was preempted (the machine's other work, which
// leaves caches cold and moves even the thread's CPU time) and its page
// faults (fresh memory, the game's or the driver's). The wall-clock list is for
// reading: on a busy machine it also catches frames that only waited.
//
// Without --level both levels are played, each in a game folder of its own.
// --passes stops a level early; --smoke plays a few passes of each at a
// small size for the test suite (nothing judged). --clock prints when each
// listed frame started (CLOCK_MONOTONIC, seconds), to find it in a profile
// taken with `perf record --clockid monotonic`.
#include "base/platform/HugePages.h"
#include "shell/MainForm.h"
#include "CallCounters.h"
#include "Drive.h"
#include "FrameTimes.h"
#include "GameFolder.h"
#include "Script.h"

#include <SDL.h>
#include <sys/resource.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using benchtime::Median;
using benchtime::Ms;
using benchtime::Quantile;
using benchtime::ThreadCpuMs;

struct Options {
    std::string data = GRUMLET_BENCH_DIST;
    std::string scripts = GRUMLET_BENCH_SCRIPTS;
    std::vector<int> levels;
    int width = 640, height = 480;
    long passes = 30000;
    bool smoke = false;
    bool clock = false;   // print when each listed frame started (to match a profiler's samples)
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--smoke") {
            o.smoke = true;
            o.passes = 40;
            o.width = 320;
            o.height = 240;
            continue;
        }
        if (a == "--clock") {
            o.clock = true;
            continue;
        }
        const char* v = i + 1 < argc ? argv[++i] : nullptr;
        if (!v) return false;
        if (a == "--data") {
            o.data = v;
        } else if (a == "--scripts") {
            o.scripts = v;
        } else if (a == "--level") {
            o.levels.push_back(std::atoi(v));
        } else if (a == "--passes") {
            o.passes = std::max(1L, std::atol(v));
        } else if (a == "--size") {
            if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width < 1 || o.height < 1)
                return false;
        } else {
            return false;
        }
    }
    if (o.levels.empty()) o.levels = {0, 1};
    return true;
}

// What the game, the sound library and the counted calls had done at one moment.
struct Marks {
    benchcalls::Counts calls;
    uint64_t pictures = 0;
    grumlet::SquallStats sound;
    int state = 0;
    const grumlet::LevelWorld* world = nullptr;
    int loadedLevel = -1;
    bool dying = false;
    int gifts = 0;
    int lives = 0;
    bool complete = false;
    int enemies = 0;
    int bannersShown = 0;   // tutorial banners fading in or shown
};

Marks Take(const grumlet::TMainForm& game) {
    Marks m;
    m.calls = benchcalls::Read();
    m.pictures = game.Run.Engine ? game.Run.Engine->PicturesDecoded() : 0;
    if (game.Run.SoundManager && game.Run.SoundManager->Device())
        m.sound = game.Run.SoundManager->Device()->Library().Stats();
    m.state = game.Run.GameState;
    m.world = game.World.get();
    m.loadedLevel = game.Run.LoadedLevel;
    m.dying = m.world && m.world->Hero.PlayerDying;
    m.gifts = m.world ? m.world->GiftsLeft : 0;
    m.lives = game.Progress.PlayerLives;
    m.complete = m.world && m.world->MissionComplete;
    if (m.world && m.world->Enemies)
        for (int i = 1; i <= grumlet::kEnemySlots; ++i) m.enemies += m.world->Enemies->Slots[i].Active ? 1 : 0;
    for (int n = 1; n <= grumlet::kPopupSlots; ++n)
        m.bannersShown += game.Run.Play.PopupFades.PopupState[n] != grumlet::PopupFade::Hidden ? 1 : 0;
    return m;
}

struct Pass {
    long pass = 0;
    double cpuMs = 0, wallMs = 0;
    double startS = 0;   // CLOCK_MONOTONIC at the start of the pass
    bool steady = false;
    // Counted inside the pass.
    uint64_t opens = 0, pictures = 0, largeAllocs = 0, largeBytes = 0, streams = 0, fedInFrame = 0,
             fedByFeeder = 0;
    // The main thread's page faults and the times it was preempted: not
    // judged, but they tell a frame made slow by fresh memory or by the
    // machine's other work.
    long faults = 0, preempted = 0;
    std::string what;   // the pass's events in words
};

void Add(std::string& what, const std::string& text) {
    if (!what.empty()) what += "; ";
    what += text;
}

// The pass's events in words, from the marks before and after it.
std::string Describe(const Marks& a, const Marks& b, const Pass& p, const std::vector<std::string>& files,
                     const std::string& waypoint) {
    std::string what;
    if (a.state != b.state)
        Add(what, "game state " + std::to_string(a.state) + " -> " + std::to_string(b.state));
    if (a.world != b.world)
        Add(what, b.world ? "level " + std::to_string(b.loadedLevel) + " loaded" : "level left");
    if (b.dying && !a.dying) Add(what, "hero died");
    if (b.lives != a.lives) Add(what, "lives " + std::to_string(a.lives) + " -> " + std::to_string(b.lives));
    if (a.world == b.world && b.gifts != a.gifts) Add(what, "gift taken (" + std::to_string(b.gifts) + " left)");
    if (b.complete && !a.complete) Add(what, "mission complete");
    if (a.world == b.world && b.enemies < a.enemies)
        Add(what, std::to_string(a.enemies - b.enemies) + " enemy killed");
    if (b.bannersShown > a.bannersShown) Add(what, "tutorial banner opens");
    if (!waypoint.empty()) Add(what, "script way-point " + waypoint);
    if (p.streams) Add(what, std::to_string(p.streams) + " sound stream(s) started (music/ambience)");
    if (p.fedInFrame) Add(what, std::to_string(p.fedInFrame) + " stream buffer(s) decoded in the frame");
    if (p.fedByFeeder) Add(what, std::to_string(p.fedByFeeder) + " stream buffer(s) refilled by the feeder");
    if (p.pictures) Add(what, std::to_string(p.pictures) + " picture(s) decoded");
    if (p.largeAllocs)
        Add(what, std::to_string(p.largeAllocs) + " allocation(s) >= 64 KB (" +
                      std::to_string(p.largeBytes / 1024) + " KB)");
    if (p.faults) Add(what, std::to_string(p.faults) + " page fault(s)");
    if (p.preempted) Add(what, "preempted " + std::to_string(p.preempted) + " time(s)");
    if (p.opens) {
        std::string list;
        for (const std::string& f : files) list += (list.empty() ? "" : ", ") + f;
        Add(what, std::to_string(p.opens) + " file(s) opened" + (list.empty() ? "" : ": " + list) +
                      (p.opens > files.size() ? ", ..." : ""));
    }
    return what;
}

struct LevelRun {
    int level = 0;
    std::string driver;
    std::vector<Pass> passes;
    std::string failure;
};

LevelRun Play(const Options& opt, int level) {
    LevelRun r;
    r.level = level;
    const std::string scriptPath = opt.scripts + "/level" + std::to_string(level) + ".input";
    std::vector<sim::ScriptEvent> events;
    std::string error;
    if (!sim::ReadScript(scriptPath, events, error)) {
        r.failure = error;
        return r;
    }
    sim::ScriptPlayer script(std::move(events));
    const benchfolder::PrivateGameFolder folder(opt.data);
    if (folder.path().empty()) {
        r.failure = folder.error();
        return r;
    }
    grumlet::TMainForm game(
        grumlet::ScriptedGameOptions(folder.path(), tv::BackendKind::Gl, opt.width, opt.height));
    if (!game.FormCreate()) {
        r.failure = "the display could not be opened";
        return r;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    r.driver = driver ? driver : "?";
    game.Progress.ChosenLevel = level;
    game.Run.GameState = grumlet::State::StartChosenLevel;

    bool done = false;
    sim::Probe probe = sim::ProbeGame(game, folder.path());
    long completedAt = -1;
    int playFrames = 0;   // frames of the level being played, since it was loaded
    const sim::ScriptEvent* lastWaypoint = nullptr;
    glFinish();
    for (long pass = 0; pass < opt.passes && !game.Terminated(); ++pass) {
        bool ends = false;
        for (const sim::ScriptEvent* e : script.Due(pass, probe)) {
            if (e->action == "end") ends = true;
            sim::ApplyEvent(game.Run.Engine->inputSnapshot(), *e);
        }
        if (script.Stuck()) {
            r.failure = "stuck before way-point '" + script.StuckAt()->name + "' at pass " +
                        std::to_string(pass) + ": " + sim::Unmet(*script.StuckAt(), probe);
            break;
        }
        if (ends) break;
        std::string waypoint;
        if (script.LastWaypoint() != lastWaypoint) {
            lastWaypoint = script.LastWaypoint();
            if (lastWaypoint) waypoint = "'" + lastWaypoint->name + "'";
        }
        benchcalls::TakeOpenedNames();
        const Marks before = Take(game);
        timespec started{};
        clock_gettime(CLOCK_MONOTONIC, &started);
        const auto wallStart = std::chrono::steady_clock::now();
        rusage usageBefore{}, usageAfter{};
        getrusage(RUSAGE_THREAD, &usageBefore);
        const double cpuStart = ThreadCpuMs();
        game.AppIdle(done);
        glFinish();
        Pass p;
        p.cpuMs = ThreadCpuMs() - cpuStart;
        getrusage(RUSAGE_THREAD, &usageAfter);
        p.faults = usageAfter.ru_minflt - usageBefore.ru_minflt + usageAfter.ru_majflt - usageBefore.ru_majflt;
        p.preempted = usageAfter.ru_nivcsw - usageBefore.ru_nivcsw;
        p.wallMs = Ms(wallStart);
        const Marks after = Take(game);
        p.pass = pass;
        p.startS = static_cast<double>(started.tv_sec) + static_cast<double>(started.tv_nsec) / 1e9;
        p.opens = after.calls.opens - before.calls.opens;
        p.largeAllocs = after.calls.largeAllocs - before.calls.largeAllocs;
        p.largeBytes = after.calls.largeBytes - before.calls.largeBytes;
        p.pictures = after.pictures - before.pictures;
        p.streams = after.sound.streamsOpened - before.sound.streamsOpened;
        p.fedInFrame = after.sound.buffersFedInCalls - before.sound.buffersFedInCalls;
        p.fedByFeeder = after.sound.buffersFedByFeeder - before.sound.buffersFedByFeeder;
        const bool playing = before.state == grumlet::State::Playing &&
                             after.state == grumlet::State::Playing && after.world &&
                             after.world == before.world;
        playFrames = playing ? playFrames + 1 : 0;
        p.steady = playing && playFrames > 2;
        p.what = Describe(before, after, p, benchcalls::TakeOpenedNames(), waypoint);
        r.passes.push_back(std::move(p));
        probe = sim::ProbeGame(game, folder.path());
        if (completedAt < 0 && probe["complete"] != 0 && probe["gifts"] == 0 && probe["dying"] == 0)
            completedAt = pass;
        // Finished, and the mission-end screen is over.
        if (completedAt >= 0 && script.ChainDone() && game.Run.GameState != grumlet::State::Playing)
            break;
    }
    if (r.failure.empty() && !opt.smoke && completedAt < 0)
        r.failure = "the level was not finished";
    game.FormDestroy();
    return r;
}

struct Summary {
    double median = 0, p99 = 0, max = 0;
};

Summary Summarise(const std::vector<Pass>& passes, double Pass::*time, bool steadyOnly) {
    std::vector<double> v;
    for (const Pass& p : passes)
        if (!steadyOnly || p.steady) v.push_back(p.*time);
    Summary s;
    s.median = Median(v);
    s.p99 = Quantile(v, 0.99);
    s.max = v.empty() ? 0 : Quantile(v, 1.0);
    return s;
}

const char* Met(bool met) { return met ? "met" : "NOT MET"; }

// Prints one level's figures; true when the goal is met.
bool Report(const Options& opt, const LevelRun& r) {
    size_t steadyCount = 0;
    uint64_t opens = 0, pictures = 0, allocs = 0, fed = 0;
    for (const Pass& p : r.passes) {
        if (!p.steady) continue;
        ++steadyCount;
        opens += p.opens;
        pictures += p.pictures;
        allocs += p.largeAllocs;
        fed += p.fedInFrame;
    }
    const Summary cpu = Summarise(r.passes, &Pass::cpuMs, true);
    const Summary wall = Summarise(r.passes, &Pass::wallMs, true);
    std::printf("level %d (script level%d.input) at %dx%d, SDL video driver %s: %zu passes, %zu in "
                "steady play\n",
                r.level, r.level, opt.width, opt.height, r.driver.c_str(), r.passes.size(), steadyCount);
    const bool counted = benchcalls::Available();
    size_t cpuOver = 0, overPreempted = 0, overFaulting = 0;
    for (const Pass& p : r.passes)
        if (p.steady && p.cpuMs > 2 * cpu.median) {
            ++cpuOver;
            if (p.preempted) ++overPreempted;
            if (p.faults) ++overFaulting;
        }
    std::printf("  steady play, main thread cpu ms: median %.2f, 99th percentile %.2f, max %.2f = "
                "%.2f x median (goal: no frame above 2 x median: %zu above, %s)\n",
                cpu.median, cpu.p99, cpu.max, cpu.median > 0 ? cpu.max / cpu.median : 0, cpuOver,
                Met(cpuOver == 0));
    if (cpuOver)
        std::printf("    of those, %zu preempted by other work on the machine, %zu with page faults in "
                    "the main thread\n",
                    overPreempted, overFaulting);
    std::printf("  steady play, wall ms (glFinish, moves with the machine's load, not judged): "
                "median %.2f, 99th percentile %.2f, max %.2f = %.2f x median\n",
                wall.median, wall.p99, wall.max, wall.median > 0 ? wall.max / wall.median : 0);
    if (counted)
        std::printf("  steady play frames that opened files: %llu (goal 0: %s), decoded pictures: "
                    "%llu (goal 0: %s), took >= 64 KB from operator new: %llu (goal 0: %s), "
                    "decoded stream buffers themselves: %llu (goal 0: %s)\n",
                    static_cast<unsigned long long>(opens), Met(opens == 0),
                    static_cast<unsigned long long>(pictures), Met(pictures == 0),
                    static_cast<unsigned long long>(allocs), Met(allocs == 0),
                    static_cast<unsigned long long>(fed), Met(fed == 0));
    else
        std::printf("  steady play frames that decoded pictures: %llu (goal 0: %s), decoded stream "
                    "buffers themselves: %llu (goal 0: %s); files opened and allocations are not "
                    "counted in this build (sanitizers)\n",
                    static_cast<unsigned long long>(pictures), Met(pictures == 0),
                    static_cast<unsigned long long>(fed), Met(fed == 0));
    // Every frame above twice its median, steady play or not; the medians
    // are those of steady play.
    const Summary allCpu = Summarise(r.passes, &Pass::cpuMs, false);
    const double cpuLimit = 2 * (cpu.median > 0 ? cpu.median : allCpu.median);
    const double wallLimit = 2 * (wall.median > 0 ? wall.median : Summarise(r.passes, &Pass::wallMs, false).median);
    // Frames above the limit on the wall clock alone, with nothing counted in
    // them, are many on a busy machine: they are listed by number only.
    std::printf("  frames above 2 x median (cpu %.2f ms or wall %.2f ms), and steady-play frames "
                "with files, pictures, allocations or stream decoding in them:\n",
                cpuLimit, wallLimit);
    size_t listed = 0;
    std::vector<long> wallOnly;
    for (const Pass& p : r.passes) {
        const bool overCpu = p.cpuMs > cpuLimit, overWall = p.wallMs > wallLimit;
        const bool counted = p.opens || p.pictures || p.largeAllocs || p.fedInFrame || p.streams;
        if (!overCpu && !overWall && !(p.steady && counted)) continue;
        if (!overCpu && !counted) {
            wallOnly.push_back(p.pass);
            continue;
        }
        ++listed;
        std::printf("    pass %5ld %-13s cpu %7.2f ms%s wall %7.2f ms%s ", p.pass,
                    p.steady ? "(steady play)" : "(not steady)", p.cpuMs, overCpu ? "*" : " ",
                    p.wallMs, overWall ? "*" : " ");
        if (opt.clock) std::printf(" at %.6f s", p.startS);
        std::printf(" %s\n", p.what.empty() ? "-" : p.what.c_str());
    }
    if (listed == 0) std::printf("    none\n");
    if (!wallOnly.empty()) {
        std::printf("  %zu more above 2 x median on the wall clock only, nothing counted in them "
                    "(time spent waiting, not working): passes",
                    wallOnly.size());
        for (size_t i = 0; i < wallOnly.size();) {
            size_t j = i;
            while (j + 1 < wallOnly.size() && wallOnly[j + 1] == wallOnly[j] + 1) ++j;
            if (j == i)
                std::printf(" %ld", wallOnly[i]);
            else
                std::printf(" %ld-%ld", wallOnly[i], wallOnly[j]);
            i = j + 1;
        }
        std::printf("\n");
    }
    std::fflush(stdout);
    return cpuOver == 0 && opens == 0 && pictures == 0 && allocs == 0 && fed == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Memory as the game has it: huge pages while loading (see main.cpp).
    grumlet::UseHugePagesForLoading(argv);
    Options opt;
    if (!Parse(argc, argv, opt)) {
        std::fprintf(stderr, "usage: bench_hitch [--data DIR] [--scripts DIR] [--level N]... "
                             "[--size WxH] [--passes N] [--smoke] [--clock]\n");
        return 2;
    }
    benchcalls::WatchThisThread();
    int failed = 0, notMet = 0;
    for (int level : opt.levels) {
        const LevelRun r = Play(opt, level);
        if (!r.failure.empty()) {
            std::fprintf(stderr, "bench_hitch: level %d: %s\n", level, r.failure.c_str());
            ++failed;
            if (r.passes.empty()) continue;
        }
        if (!Report(opt, r)) ++notMet;
    }
    if (!opt.smoke)
        std::printf("goal (no hitch in steady play) %s\n", notMet ? "NOT MET" : "met on every level");
    return failed ? 1 : 0;
}
