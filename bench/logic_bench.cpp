// Speed and memory of the game's own work, apart from drawing:
//   - the logic of one play frame on a full stress level (20 000 objects,
//     1 000 boxes, 100 lifts, 100 enemies, 100 balls in flight, 200 goodies,
//     a full pool of 600 particles) on the headless engine: target under 2 %
//     of a 16.7 ms frame (0.33 ms);
//   - loading a shipped level (pictures and level files) on the GL engine:
//     target under 100 ms;
//   - start-up to the first menu frame on the GL engine: target under 1 s;
//   - resident memory with a level loaded: target under 200 MB.
// Run after a build (the shipped data must be in build/dist):
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null build/bench/bench_logic
// The instructions of one stress frame, beside their goal of at most
// 1.0 million (under callgrind, well under a minute):
//   bench/stress_instructions.sh
#include "base/LevelTypes.h"
#include "shell/MainForm.h"
#include "ProcessMemory.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string DistDir() {
    const char* dist = std::getenv("GRUMLET_DIST");
    return std::string(dist ? dist : GRUMLET_DIST_DIR) + "/";
}

grumlet::GameOptions Options(const std::string& gameDir, tv::BackendKind backend) {
    return grumlet::ScriptedGameOptions(gameDir, backend, 1280, 1024);
}

// 100 enemies of every species along the level, each on a short patrol.
void AddEnemies(const fs::path& spawnFile) {
    std::ofstream out(spawnFile);
    for (int i = 1; i <= grumlet::kEnemySlots; ++i)
        out << "[" << i << "]\nx=" << 10 + 3.9 * i << "\ny=0\nd=-1\nt=" << 1 + i % 5
            << "\nv=3\ng=" << i % 4 << "\n\n";
}

// A copy of the shipped game folder whose level 0 is filled to the limits:
// its objects and boxes repeated along the level up to 20 000 and 1 000,
// 100 of the objects turned into lifts over boxes of their own, and 100
// enemies.
std::string StressFolder() {
    const std::string dist = DistDir();
    const fs::path dir = fs::temp_directory_path() / "grumlet-bench-stress";
    fs::remove_all(dir);
    fs::create_directories(dir / "lvl");
    for (const char* sub : {"gfx", "sfx", "splash"})
        if (fs::exists(dist + sub)) fs::create_directory_symlink(dist + sub, dir / sub);
    fs::copy(dist + "lvl/level0", dir / "lvl/level0", fs::copy_options::recursive);

    std::vector<grumlet::TLevelObject> objects(grumlet::kMaxLevelObjects + 1);
    std::vector<grumlet::TCollisionBox> boxes(grumlet::kMaxCollisionBoxes + 1);
    {
        std::ifstream in(dir / "lvl/level0/merged.obj", std::ios::binary);
        in.read(reinterpret_cast<char*>(objects.data()), grumlet::kMergedObjSize);
        std::ifstream inBoxes(dir / "lvl/level0/collision.obj", std::ios::binary);
        inBoxes.read(reinterpret_cast<char*>(boxes.data()), grumlet::kCollisionObjSize);
    }
    const int objectCount = objects[1].Count, boxCount = boxes[1].Count;
    for (int i = objectCount + 1, k = 0; i <= grumlet::kMaxLevelObjects; ++i, ++k) {
        objects[i] = objects[1 + k % objectCount];
        objects[i].X += 7.0f * static_cast<float>(k / objectCount + 1);
        objects[i].Kind = 0;
    }
    for (int i = boxCount + 1, k = 0; i <= grumlet::kMaxCollisionBoxes; ++i, ++k) {
        boxes[i] = boxes[1 + k % boxCount];
        boxes[i].X += 11.0f * static_cast<float>(k / boxCount + 1);
    }
    // 100 lifts, each on a box of its own.
    for (int l = 0; l < 100; ++l) {
        grumlet::TLevelObject& o = objects[grumlet::kMaxLevelObjects - l];
        grumlet::TCollisionBox& b = boxes[grumlet::kMaxCollisionBoxes - l];
        o.Kind = 130;
        b.X = o.X;
    }
    std::stable_sort(objects.begin() + 1, objects.end(),
                     [](const auto& a, const auto& b) { return a.Z < b.Z; });
    objects[1].Count = grumlet::kMaxLevelObjects;
    boxes[1].Count = grumlet::kMaxCollisionBoxes;
    std::ofstream(dir / "lvl/level0/merged.obj", std::ios::binary)
        .write(reinterpret_cast<const char*>(objects.data()), grumlet::kMergedObjSize);
    std::ofstream(dir / "lvl/level0/collision.obj", std::ios::binary)
        .write(reinterpret_cast<const char*>(boxes.data()), grumlet::kCollisionObjSize);
    AddEnemies(dir / "lvl/level0/cpu.rdi");
    // 200 goodies of every kind along the level, high above the hero's path:
    // all of them stay to be tested and drawn in every frame.
    std::ofstream goodies(dir / "lvl/level0/goodies.rdi", std::ios::binary);
    for (int n = 1; n <= 200; ++n)
        goodies << "[" << n << "]\nx=" << 2 * n << "\ny=14\nt=" << 1 + n % 8 << "\n";
    return dir.string() + "/";
}

// Keeps all 100 ball slots in flight, thrown both ways from the hero.
void TopUpBalls(grumlet::TMainForm& game) {
    grumlet::TBullets& balls = *game.World->Bullets;
    const grumlet::THero& hero = game.World->Hero;
    for (int i = 1; i <= grumlet::kBulletSlots; ++i)
        if (!balls.Slots[i].Active)
            balls.FireBullet(-1, hero.PlayerX, hero.PlayerY - 0.3f + 0.02f * static_cast<float>(i),
                             i % 2 == 0 ? 0.0f : 180.0f, 0.5f, 1.0f, false);
}

// Tops the particle pool up to its 600 slots around the camera.
void FillParticles(grumlet::LevelWorld& w) {
    for (int i = 0; i < grumlet::kParticleSlots; ++i)
        if (!w.Particles->SpawnParticle(1 + i % 7, -1, w.CameraX - 10 + 0.033f * static_cast<float>(i),
                                        w.CameraY + static_cast<float>(i % 11) - 5, 0, 2, 0.5f, 0.5f, 1,
                                        0.1f, 0.1f, i % 2 == 0, 1))
            break;
}

void HoldRight(grumlet::TMainForm& game, bool down) {
    game.Run.Engine->inputSnapshot().keys[SDL_SCANCODE_RIGHT] = down;
}

// Starts the game on the stress level with the hero running right, settled
// after loading; false (with the reason given to state) when that fails.
bool StartStressLevel(grumlet::TMainForm& game, benchmark::State& state) {
    if (!game.FormCreate()) {
        state.SkipWithError("start-up failed");
        return false;
    }
    game.Progress.ChosenLevel = 0;
    game.Run.GameState = grumlet::State::StartChosenLevel;
    bool done = false;
    game.AppIdle(done);
    if (!game.LevelLoaded()) {
        state.SkipWithError("stress level did not load");
        return false;
    }
    HoldRight(game, true);
    // The hero runs through the enemies unhurt and the balls never kill one,
    // so that the run never ends and every enemy stays.
    game.Run.GodMode = true;
    grumlet::SetTimer(game.Run.Status, 0, "godmode_counter", 1e9f);
    for (grumlet::TEnemy& e : game.World->Enemies->Slots) e.HitPoints = 1 << 30;
    for (int i = 0; i < 120; ++i) game.AppIdle(done);   // settle after loading
    return true;
}

// One timed stress frame: the balls topped up, then the game's frame. Out of
// line, so that an instruction counter can be pointed at it (see the fixed
// count of frames below).
[[gnu::noinline]] void StressFrame(grumlet::TMainForm& game, bool& done) {
    TopUpBalls(game);
    game.AppIdle(done);
}

// A check number of where the hero, the enemies, the balls and the particles
// are, and of the next random number: two builds that run the same frames
// alike give the same number.
double WorldCheck(grumlet::TMainForm& game) {
    uint32_t h = 2166136261u;
    auto mix = [&h](float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        for (int k = 0; k < 4; ++k) h = (h ^ ((bits >> (8 * k)) & 255u)) * 16777619u;
    };
    const grumlet::LevelWorld& w = *game.World;
    mix(w.Hero.PlayerX);
    mix(w.Hero.PlayerY);
    for (const grumlet::TEnemy& e : w.Enemies->Slots) {
        mix(e.X);
        mix(e.Y);
        mix(static_cast<float>(e.Direction));
    }
    for (const grumlet::TBullet& b : w.Bullets->Slots) mix(b.Active ? b.Distance : -1.0f);
    for (const grumlet::TParticle& p : w.Particles->Slots) {
        mix(p.Active ? p.X : -1.0f);
        mix(p.Active ? p.Y : -1.0f);
    }
    grumlet::MersenneTwister next = game.Run.Rng.engine;
    mix(static_cast<float>(next() >> 8));
    return static_cast<double>(h);
}

void BM_PlayFrameLogic_StressLevel(benchmark::State& state) {
    grumlet::TMainForm game(Options(StressFolder(), tv::BackendKind::Headless));
    if (!StartStressLevel(game, state)) return;
    bool done = false;
    for (auto _ : state) {
        state.PauseTiming();
        FillParticles(*game.World);
        state.ResumeTiming();
        StressFrame(game, done);
        if (game.Run.GameState != grumlet::State::Playing) game.Run.GameState = grumlet::State::Playing;
    }
    int goodies = 0;
    for (int i = 1; i <= grumlet::kGoodieSlots; ++i) goodies += game.World->Goodies->Items[i].Active;
    state.counters["goodies"] = goodies;
    state.counters["particles"] = static_cast<double>(game.World->Particles->LiveCount);
    state.counters["objects"] = static_cast<double>(game.World->ObjectCount);
    state.counters["objects_drawn"] = static_cast<double>(game.World->ObjectsDrawn);
    state.counters["boxes"] = static_cast<double>(game.World->BoxCount);
    state.counters["lifts"] = static_cast<double>(game.World->LiftCount);
    state.counters["enemies"] = static_cast<double>(game.World->Enemies->ActiveCount());
    state.counters["balls"] = static_cast<double>(game.World->Bullets->ActiveCount());
    state.counters["target_ms"] = 16.7 * 0.02;
    state.counters["world_check"] = WorldCheck(game);
}
// On a shared machine other work only ever adds time: with
// --benchmark_repetitions the least of the runs is given too, the nearest to
// what the frame itself costs.
BENCHMARK(BM_PlayFrameLogic_StressLevel)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    });
// The same frames in every run (the clock is fixed): a figure that does not
// move with the machine's load, as the instructions of the timed frames.
// bench/stress_instructions.sh runs it under
// valgrind --tool=callgrind --toggle-collect='*StressFrame*' and prints the
// instructions a frame beside the goal, less the sound library's own work
// (OpenAL mixes on the wall clock, so that part changes from run to run).
BENCHMARK(BM_PlayFrameLogic_StressLevel)
    ->Name("BM_PlayFrameLogic_StressLevel_600Frames")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

// The share of the frame above that goes to goodies and particles: the
// pick-up test, the particle update and their drawing, measured under the
// same conditions so that the two figures compare on a busy machine too.
void BM_GoodiesAndParticles_StressLevel(benchmark::State& state) {
    grumlet::TMainForm game(Options(StressFolder(), tv::BackendKind::Headless));
    if (!StartStressLevel(game, state)) return;
    grumlet::LevelWorld& w = *game.World;
    for (auto _ : state) {
        state.PauseTiming();
        FillParticles(w);
        state.ResumeTiming();
        w.Goodies->CheckGoodiePickup(w, game.Progress);
        w.Particles->UpdateParticles(w);
        w.Particles->BeginParticleFrame();
        w.Particles->DrawParticleLayer(25.05f, 25.15f);
        w.Particles->DrawParticleLayer(24.85f, 24.95f);
        w.Goodies->DrawGoodies(w);
        w.Particles->DrawParticleLayer(24.65f, 24.75f);
    }
    state.counters["drawn"] = static_cast<double>(w.Particles->DrawnCount);
}
BENCHMARK(BM_GoodiesAndParticles_StressLevel)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_LoadShippedLevel_Gl(benchmark::State& state) {
    grumlet::GameOptions o = Options(DistDir(), tv::BackendKind::Gl);
    o.fixedClock = false;   // the real game's loading screen pacing
    grumlet::TMainForm game(o);
    if (!game.FormCreate()) {
        state.SkipWithError("no GL display (set SDL_VIDEODRIVER=offscreen)");
        return;
    }
    const int level = static_cast<int>(state.range(0));
    double texMs = 0, levelMs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        game.LoadLevelTex(level);
        const auto t1 = std::chrono::steady_clock::now();
        const bool ok = game.LoadLevel(level);
        const auto t2 = std::chrono::steady_clock::now();
        texMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        levelMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        state.PauseTiming();
        if (!ok) {
            state.SkipWithError("shipped level did not load");
            return;
        }
        game.UnLoadLevel();
        game.UnLoadLevelTex(level);
        state.ResumeTiming();
    }
    state.counters["textures_ms"] = texMs / static_cast<double>(state.iterations());
    state.counters["level_ms"] = levelMs / static_cast<double>(state.iterations());
    state.counters["target_ms"] = 100;
}
BENCHMARK(BM_LoadShippedLevel_Gl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartupToFirstMenuFrame_Gl(benchmark::State& state) {
    double residentWithLevel = 0;
    for (auto _ : state) {
        grumlet::GameOptions o = Options(DistDir(), tv::BackendKind::Gl);
        o.fixedClock = false;
        grumlet::TMainForm game(o);
        if (!game.FormCreate()) {
            state.SkipWithError("no GL display (set SDL_VIDEODRIVER=offscreen)");
            return;
        }
        game.Run.GameState = grumlet::State::MainMenu;
        bool done = false;
        game.AppIdle(done);   // the first menu frame
        state.PauseTiming();
        game.Progress.ChosenLevel = 0;
        game.Run.GameState = grumlet::State::StartChosenLevel;
        game.AppIdle(done);
        for (int i = 0; i < 30; ++i) game.AppIdle(done);
        residentWithLevel = std::max(residentWithLevel, benchmem::ResidentMB());
        game.FormDestroy();
        state.ResumeTiming();
    }
    state.counters["target_ms"] = 1000;
    state.counters["resident_MB_with_level"] = residentWithLevel;
    state.counters["resident_target_MB"] = 200;
}
BENCHMARK(BM_StartupToFirstMenuFrame_Gl)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
