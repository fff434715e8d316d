// The real play frame of the shipped levels, in figures that do not move
// with the machine's load, and timed against one full-screen textured quad
// drawn by the same engine in the same run.
//
// The game object runs as grumlet-sim runs it (fixed clock, fixed seed,
// scripted input, offscreen GL works without a display): it enters a level,
// then the hero walks right while every main-loop pass is measured:
//   - fragment-shader invocations and samples passed, per screen pixel
//     (GL pipeline-statistics and occlusion queries around the whole pass,
//     the present included; "n/a" where the driver has no such query);
//   - draw requests of the game, draw calls reaching the driver and GL state
//     changes;
//   - the main thread's CPU time (game, driver set-up; not the rasteriser's
//     threads) and the wall time, each pass finished with glFinish.
// Between blocks of passes the same engine draws "one-layer" frames (clear,
// one opaque textured quad over the whole screen, present), so that the
// ratio of the two times compares frames that saw the same machine load.
// Once per run it also counts the one layer cut into small square cells:
// what the rasteriser's block-wise shading adds for small triangles.
// The passes start after the level's fade-in and title (steady play).
// The counts are the same in every run; the times are not.
//
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null build/bench/bench_game_frame
//       [--data DIR] [--level N]... [--size WxH]... [--passes N] [--warmup N]
//       [--screenshot PASS:FILE.png] [--compare] [--plain] [--no-cull] [--smoke] [--memory]
//       [--scale S] [--scale-compare]
//
// Without --level / --size it measures levels 0 and 1 at 800x600 and
// 1280x1024. --compare draws every other pass without the engine's
// picture-preserving shortcuts and reports those apart; --plain draws every
// pass without them (the screenshot to compare with); --no-cull keeps every
// shortcut but the hidden-terrain culling. --smoke is a quick
// run of every configuration for CI (few passes, nothing judged). --memory
// lists where the resident memory goes (by mapping) at the end of each run.
// --scale draws the play passes at a render scale; --scale-compare draws every
// other pass at 0.5 and prints its fragments and time against the others.
// Each set of passes says how its frames reached the window, and at
// 1280x1024 each figure is printed with the guard it must keep. With DISPLAY
// set and no SDL_VIDEODRIVER the frames go to an X window (Xvfb), as a
// player's do; the first 10 passes of the level (fade-in) are reported apart.
#include "base/platform/HugePages.h"
#include "shell/MainForm.h"
#include "FrameTimes.h"
#include "ProcessMemory.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Size {
    int width, height;
};

struct Options {
    std::string data = GRUMLET_BENCH_DIST;
    std::vector<int> levels;
    std::vector<Size> sizes;
    int passes = 200;
    int warmup = 30;
    bool compare = false;
    bool plain = false;
    int shotPass = -1;
    std::string shotFile;
    bool memory = false;
    bool cull = true;
    float scale = 1.0f;          // render scale of the play passes
    bool scaleCompare = false;   // every other pass at render scale 0.5
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--compare" || a == "--plain") {
            (a == "--compare" ? o.compare : o.plain) = true;
            continue;
        }
        if (a == "--memory") {
            o.memory = true;
            continue;
        }
        if (a == "--no-cull") {
            o.cull = false;
            continue;
        }
        if (a == "--scale-compare") {
            o.scaleCompare = true;
            continue;
        }
        if (a == "--smoke") {
            o.passes = 6;
            o.warmup = 2;
            continue;
        }
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!v) return false;
        ++i;
        if (a == "--data") {
            o.data = v;
        } else if (a == "--level") {
            o.levels.push_back(std::atoi(v));
        } else if (a == "--passes") {
            o.passes = std::max(1, std::atoi(v));
        } else if (a == "--warmup") {
            o.warmup = std::max(0, std::atoi(v));
        } else if (a == "--size") {
            Size s{};
            if (std::sscanf(v, "%dx%d", &s.width, &s.height) != 2 || s.width < 1 || s.height < 1)
                return false;
            o.sizes.push_back(s);
        } else if (a == "--scale") {
            o.scale = static_cast<float>(std::atof(v));
            if (!(o.scale >= 0.25f && o.scale <= 1.0f)) return false;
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
    if (o.levels.empty()) o.levels = {0, 1};
    if (o.sizes.empty()) o.sizes = {{800, 600}, {1280, 1024}};
    return true;
}

using benchtime::Mean;
using benchtime::Median;
using benchtime::Ms;
using benchtime::ProcessCpuMs;
using benchtime::ThreadCpuMs;

// The two GL queries that count what the rasteriser did, around one pass.
class PixelQueries {
public:
    PixelQueries() {
        hasStats_ = epoxy_gl_version() >= 46 ||
                    epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
        glGenQueries(3, ids_);
    }
    ~PixelQueries() { glDeleteQueries(3, ids_); }
    bool hasStats() const { return hasStats_; }
    void Begin() {
        if (hasStats_) {
            glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, ids_[0]);
            glBeginQuery(GL_CLIPPING_OUTPUT_PRIMITIVES_ARB, ids_[2]);
        }
        glBeginQuery(GL_SAMPLES_PASSED, ids_[1]);
    }
    // Fragment-shader invocations (0 without the query) and samples passed.
    void End(double& invocations, double& samples) {
        if (hasStats_) {
            glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
            glEndQuery(GL_CLIPPING_OUTPUT_PRIMITIVES_ARB);
        }
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint64 a = 0, b = 0, t = 0;
        if (hasStats_) {
            glGetQueryObjectui64v(ids_[0], GL_QUERY_RESULT, &a);
            glGetQueryObjectui64v(ids_[2], GL_QUERY_RESULT, &t);
        }
        triangles_ = static_cast<double>(t);
        glGetQueryObjectui64v(ids_[1], GL_QUERY_RESULT, &b);
        invocations = static_cast<double>(a);
        samples = static_cast<double>(b);
    }

    // Triangles the rasteriser received in the last pass (after clipping).
    double triangles() const { return triangles_; }

private:
    GLuint ids_[3] = {0, 0, 0};
    double triangles_ = 0;
    bool hasStats_ = false;
};

constexpr int kCellSizes[] = {64, 32, 16};

struct Figures {
    std::vector<double> frameMs, frameCpuMs, cpuMs, invocations, samples, triangles, draws, glDraws,
        stateChanges;
    // Which way the frames reached the window (every pass the same, or mixed).
    int copied = 0, scaled = 0;
};

struct Result {
    int level = 0;
    Size size{};
    bool ok = false;
    bool hasStats = false;
    Figures play, plain, half;   // half: render scale 0.5 (--scale-compare)
    Figures start;               // the level's first passes: fade-in from black
    std::string videoDriver;
    std::vector<double> oneLayerMs, oneLayerCpuMs, emptyMs;
    double oneLayerInvocations = 0;
    std::vector<double> cellLayerInvocations;   // by kCellSizes
    double residentMB = 0;
    std::vector<std::pair<std::string, double>> memory;
};

// Clear, one opaque textured quad over the whole frame, present.
void OneLayerFrame(tv::Engine& engine, uint32_t texture, int w, int h) {
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const tv::Vertex2D v[6] = {{0, 0, 0, 0, 1, 1, 1, 1},   {fw, 0, 1, 0, 1, 1, 1, 1},
                               {fw, fh, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1},
                               {fw, fh, 1, 1, 1, 1, 1, 1}, {0, fh, 0, 1, 1, 1, 1, 1}};
    engine.Clear(0);
    engine.renderer().Draw2D(v, 6, texture, tv::BlendState{false, 5, 6});
    engine.RenderToScreen();
}

// The same layer cut into square cells of `cell` pixels, each two
// triangles. The rasteriser shades pixels in small blocks: where a triangle's
// edge crosses a block, the block is shaded for each triangle that touches
// it, so small triangles count more shaded fragments than the pixels they
// cover (the terrain is made of such cells).
void CellLayerFrame(tv::Engine& engine, uint32_t texture, int w, int h, int cell) {
    std::vector<tv::Vertex2D> v;
    for (int y = 0; y < h; y += cell)
        for (int x = 0; x < w; x += cell) {
            const float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
            const float x1 = static_cast<float>(std::min(w, x + cell));
            const float y1 = static_cast<float>(std::min(h, y + cell));
            const float u0 = x0 / static_cast<float>(w), u1 = x1 / static_cast<float>(w);
            const float v0 = y0 / static_cast<float>(h), v1 = y1 / static_cast<float>(h);
            v.insert(v.end(), {{x0, y0, u0, v0, 1, 1, 1, 1},
                               {x1, y0, u1, v0, 1, 1, 1, 1},
                               {x1, y1, u1, v1, 1, 1, 1, 1},
                               {x0, y0, u0, v0, 1, 1, 1, 1},
                               {x1, y1, u1, v1, 1, 1, 1, 1},
                               {x0, y1, u0, v1, 1, 1, 1, 1}});
        }
    engine.Clear(0);
    engine.renderer().Draw2D(v.data(), static_cast<int>(v.size()), texture,
                             tv::BlendState{false, 5, 6});
    engine.RenderToScreen();
}

Result Run(const Options& opt, int level, Size size) {
    Result r;
    r.level = level;
    r.size = size;
    grumlet::TMainForm game(
        grumlet::ScriptedGameOptions(opt.data, tv::BackendKind::Gl, size.width, size.height));
    if (!game.FormCreate()) {
        std::fprintf(stderr, "bench_game_frame: the display could not be opened\n");
        return r;
    }
    // Enter the level as the autorun file does and wait until it plays.
    game.Progress.ChosenLevel = level;
    game.Run.GameState = grumlet::State::StartChosenLevel;
    bool done = false;
    for (int i = 0; i < 50 && game.Run.GameState != grumlet::State::Playing && !game.Terminated(); ++i)
        game.AppIdle(done);
    if (game.Run.GameState != grumlet::State::Playing) {
        std::fprintf(stderr, "bench_game_frame: level %d did not start (state %d)\n", level,
                     game.Run.GameState);
        game.FormDestroy();
        return r;
    }
    tv::Engine& engine = *game.Run.Engine;
    int w = 0, h = 0, depth = 0;
    engine.GetVideoMode(w, h, depth);
    const double pixels = static_cast<double>(w) * h;
    // The one-layer frame shows the level's sky picture (opaque).
    const uint32_t layerTexture = engine.RendererTexture(game.Run.Globals->GetTex("Skybox"));

    const char* driver = SDL_GetCurrentVideoDriver();
    r.videoDriver = driver ? driver : "?";
    auto queriesOwner = std::make_unique<PixelQueries>();   // gone before the context
    PixelQueries& queries = *queriesOwner;
    r.hasStats = queries.hasStats();
    engine.SetRenderScale(opt.scale);
    // The level's first seconds as the player sees them: the picture fades
    // in from black (a full-screen layer more) under the level's title.
    for (int i = 0; i < 10; ++i) {
        double inv = 0, smp = 0;
        queries.Begin();
        game.AppIdle(done);
        queries.End(inv, smp);
        r.start.invocations.push_back(inv / pixels);
        r.start.samples.push_back(smp / pixels);
        const tv::FrameCounters c = engine.renderer().Counters();
        r.start.copied += c.copiedToWindow;
        r.start.scaled += c.sceneScaled;
    }
    // Then steady play: the rest of the fade-in and the title are left out.
    if (game.World) game.World->LevelIntroTime = 5;
    // The hero walks right for the whole run.
    engine.inputSnapshot().keys[static_cast<size_t>(tv::SdlScancodeFor(tv::Key::Right))] = true;
    for (int i = 0; i < opt.warmup; ++i) game.AppIdle(done);
    glFinish();
    for (const int cell : kCellSizes) {
        double inv = 0, smp = 0;
        queries.Begin();
        CellLayerFrame(engine, layerTexture, w, h, cell);
        queries.End(inv, smp);
        r.cellLayerInvocations.push_back(inv / pixels);
    }
    constexpr int kBlock = 25, kLayersPerBlock = 6, kEmptyPerBlock = 2;
    for (int pass = 0; pass < opt.passes && !game.Terminated(); ++pass) {
        if (pass % kBlock == 0) {
            for (int k = 0; k < kLayersPerBlock; ++k) {
                double inv = 0, smp = 0;
                const auto start = std::chrono::steady_clock::now();
                const double cpuStart = ProcessCpuMs();
                queries.Begin();
                OneLayerFrame(engine, layerTexture, w, h);
                queries.End(inv, smp);
                glFinish();
                r.oneLayerMs.push_back(Ms(start));
                r.oneLayerCpuMs.push_back(ProcessCpuMs() - cpuStart);
                r.oneLayerInvocations = inv / pixels;
            }
            for (int k = 0; k < kEmptyPerBlock; ++k) {
                const auto start = std::chrono::steady_clock::now();
                engine.Clear(0);
                engine.RenderToScreen();
                glFinish();
                r.emptyMs.push_back(Ms(start));
            }
        }
        const bool shortcuts = !opt.plain && (!opt.compare || pass % 2 == 0);
        const bool half = opt.scaleCompare && pass % 2 == 1;
        engine.trimBillboards = shortcuts;
        engine.renderer().SetDeferBackground(shortcuts);
        engine.cullHidden = shortcuts && opt.cull;
        engine.SetRenderScale(half ? 0.5f : opt.scale);
        Figures& f = half ? r.half : shortcuts ? r.play : r.plain;
        double inv = 0, smp = 0;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs(), processStart = ProcessCpuMs();
        queries.Begin();
        game.AppIdle(done);
        queries.End(inv, smp);
        f.cpuMs.push_back(ThreadCpuMs() - cpuStart);
        glFinish();
        f.frameMs.push_back(Ms(start));
        f.frameCpuMs.push_back(ProcessCpuMs() - processStart);
        f.invocations.push_back(inv / pixels);
        f.samples.push_back(smp / pixels);
        f.triangles.push_back(queries.triangles());
        const tv::FrameCounters c = engine.renderer().Counters();
        f.draws.push_back(c.draws);
        f.glDraws.push_back(c.glDraws);
        f.stateChanges.push_back(c.stateChanges);
        f.copied += c.copiedToWindow;
        f.scaled += c.sceneScaled;
        if (pass == opt.shotPass && !engine.SaveScreenshot(opt.shotFile))
            std::fprintf(stderr, "bench_game_frame: screenshot %s failed\n", opt.shotFile.c_str());
    }
    r.residentMB = benchmem::ResidentMB();
    if (opt.memory) r.memory = benchmem::MemoryByMapping();
    queriesOwner.reset();
    r.ok = game.Run.GameState == grumlet::State::Playing;
    if (!r.ok)
        std::fprintf(stderr, "bench_game_frame: level %d left play (state %d)\n", level,
                     game.Run.GameState);
    game.FormDestroy();
    return r;
}

// How the frames of a set reached the window.
std::string PathOf(const Figures& f) {
    const size_t n = f.invocations.size();
    std::string path = f.copied == 0 ? "drawn straight into the window"
                       : static_cast<size_t>(f.copied) == n ? "off-screen target copied to the window"
                                                            : "mixed: some frames copied";
    if (f.scaled > 0)
        path += static_cast<size_t>(f.scaled) == n ? ", 3D scene scaled up" : ", some scenes scaled";
    return path;
}

// The guards a change must not break: what the picture costs today at
// 1280x1024 on the software renderer, in a player's window.
bool GuardedSize(const Result& r) { return r.size.width == 1280 && r.size.height == 1024; }

void PrintFigures(const char* what, const Figures& f, const Result& r) {
    const double layer = Median(r.oneLayerMs), layerCpu = Median(r.oneLayerCpuMs);
    std::printf("  %-9s path: %s\n           ", what, PathOf(f).c_str());
    if (r.hasStats)
        std::printf(" shaded/px %5.2f%s  triangles %7.0f", Mean(f.invocations),
                    GuardedSize(r) ? (Mean(f.invocations) <= 3.6 ? " (guard <= 3.6: ok)" : " (guard <= 3.6: BROKEN)") : "",
                    Mean(f.triangles));
    else
        std::printf(" shaded/px   n/a  triangles     n/a");
    std::printf("  passed/px %5.2f", Mean(f.samples));
    if (GuardedSize(r)) std::printf(" (guard <= 2.5: %s)", Mean(f.samples) <= 2.5 ? "ok" : "BROKEN");
    std::printf("\n            draws %5.1f  gl draws %5.1f  state changes %6.1f"
                "  main thread cpu ms %5.2f\n",
                Mean(f.draws), Mean(f.glDraws), Mean(f.stateChanges),
                Median(f.cpuMs));
    std::printf("            frame: wall ms %6.2f = %5.2f x one layer;"
                " cpu ms (all threads) %6.2f = %5.2f x one layer\n",
                Median(f.frameMs), layer > 0 ? Median(f.frameMs) / layer : 0, Median(f.frameCpuMs),
                layerCpu > 0 ? Median(f.frameCpuMs) / layerCpu : 0);
}

}  // namespace

int main(int argc, char** argv) {
    // Memory as the game has it: huge pages while loading (see main.cpp).
    grumlet::UseHugePagesForLoading(argv);
    Options opt;
    if (!Parse(argc, argv, opt)) {
        std::fprintf(stderr,
                     "usage: bench_game_frame [--data DIR] [--level N]... [--size WxH]... "
                     "[--passes N] [--warmup N] [--screenshot PASS:FILE.png] [--compare] "
                     "[--plain] [--no-cull] [--smoke] [--memory] [--scale S] [--scale-compare]\n");
        return 2;
    }
    int failed = 0;
    for (const Size& size : opt.sizes)
        for (int level : opt.levels) {
            const Result r = Run(opt, level, size);
            if (!r.ok) {
                ++failed;
                continue;
            }
            std::printf("level %d at %dx%d (SDL video driver %s), %zu passes; one-layer frame %.2f ms "
                        "wall, %.2f ms cpu (shaded/px %.2f), empty frame %.2f ms (medians); "
                        "resident %.0f MB%s\n",
                        level, size.width, size.height, r.videoDriver.c_str(),
                        r.play.frameMs.size() + r.plain.frameMs.size() + r.half.frameMs.size(),
                        Median(r.oneLayerMs), Median(r.oneLayerCpuMs), r.oneLayerInvocations,
                        Median(r.emptyMs), r.residentMB,
                        GuardedSize(r) ? (r.residentMB <= 180 ? " (guard <= 180 MB: ok)"
                                                              : " (guard <= 180 MB: BROKEN)")
                                       : "");
            if (r.hasStats && !r.start.invocations.empty())
                std::printf("  level start (fade-in from black, first %zu passes) path: %s\n"
                            "            shaded/px %5.2f  passed/px %5.2f (not steady play: no guard)\n",
                            r.start.invocations.size(), PathOf(r.start).c_str(),
                            Mean(r.start.invocations), Mean(r.start.samples));
            if (r.hasStats) {
                std::printf("  one layer in cells of");
                for (size_t i = 0; i < r.cellLayerInvocations.size(); ++i)
                    std::printf(" %d px: shaded/px %.3f%s", kCellSizes[i], r.cellLayerInvocations[i],
                                i + 1 < r.cellLayerInvocations.size() ? "," : "\n");
            }
            if (!r.play.frameMs.empty()) PrintFigures("play", r.play, r);
            if (!r.plain.frameMs.empty()) PrintFigures("plain", r.plain, r);
            if (!r.half.frameMs.empty()) {
                PrintFigures("scale 0.5", r.half, r);
                const Figures& full = r.plain.frameMs.empty() ? r.play : r.plain;
                if (r.hasStats)
                    std::printf("  scale 0.5 / scale %.2g: shaded %.2f (goal <= 0.6: %s), frame wall "
                                "%.2f (goal <= 0.6: %s), same run\n",
                                opt.scale, Mean(r.half.invocations) / Mean(full.invocations),
                                Mean(r.half.invocations) / Mean(full.invocations) <= 0.6 ? "met" : "not met",
                                Median(r.half.frameMs) / Median(full.frameMs),
                                Median(r.half.frameMs) / Median(full.frameMs) <= 0.6 ? "met" : "not met");
            }
            for (size_t i = 0; i < r.memory.size() && i < 12; ++i)
                std::printf("  resident %7.1f MB  %s\n", r.memory[i].second, r.memory[i].first.c_str());
            std::fflush(stdout);
        }
    return failed ? 1 : 0;
}
