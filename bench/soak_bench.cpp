// An hour of play at a fixed clock, with the resident memory sampled every
// simulated minute: the game must not grow while it plays. Not part of the
// test suite (it runs for minutes); run after a build:
//
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null build/bench/bench_soak
//       [--data DIR] [--minutes N] [--frame-ms F] [--video headless|gl] [--level-minutes N]
//
// The game object runs as grumlet-sim runs it (fixed clock, fixed seed,
// scripted input). The hero runs, jumps and throws on the shipped levels in
// turn; every few simulated minutes the level is left for the main menu and
// the next one is entered, so loading and unloading are soaked too. The
// summary compares the memory after the first level (everything warmed up)
// with the memory at the end.
#include "shell/MainForm.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Options {
    std::string data = GRUMLET_BENCH_DIST;
    double minutes = 60;
    double frameMs = 16;
    double levelMinutes = 5;
    bool gl = false;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--data") o.data = v;
        else if (a == "--minutes") o.minutes = std::atof(v.c_str());
        else if (a == "--frame-ms") o.frameMs = std::atof(v.c_str());
        else if (a == "--level-minutes") o.levelMinutes = std::atof(v.c_str());
        else if (a == "--video") o.gl = v == "gl";
        else return false;
    }
    return argc % 2 == 1 && o.minutes > 0 && o.frameMs > 0 && o.levelMinutes > 0;
}

double ResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

int LevelCount(const std::string& data) {
    int n = 0;
    while (std::filesystem::exists(data + "/lvl/level" + std::to_string(n) + "/merged.obj")) ++n;
    return n;
}

// The player's hands: run, turn now and then, jump and throw.
void Steer(tv::InputSnapshot& in, long pass) {
    const bool right = (pass / 1500) % 4 != 3;
    in.keys[SDL_SCANCODE_RIGHT] = right;
    in.keys[SDL_SCANCODE_LEFT] = !right;
    in.keys[SDL_SCANCODE_UP] = pass % 90 < 12;
    in.keys[SDL_SCANCODE_SPACE] = pass % 200 < 3;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: bench_soak [--data DIR] [--minutes N] [--frame-ms F] "
                     "[--video headless|gl] [--level-minutes N]\n");
        return 2;
    }
    const int levels = LevelCount(o.data);
    if (levels == 0) {
        std::fprintf(stderr, "bench_soak: no levels in %s/lvl\n", o.data.c_str());
        return 1;
    }
    grumlet::GameOptions go = grumlet::ScriptedGameOptions(
        std::filesystem::absolute(o.data).string() + "/",
        o.gl ? tv::BackendKind::Gl : tv::BackendKind::Headless, 800, 600);
    go.fixedFrameMs = o.frameMs;
    grumlet::TMainForm game(go);
    if (!game.FormCreate()) {
        std::fprintf(stderr, "bench_soak: the game did not start\n");
        return 1;
    }

    const long passesPerMinute = static_cast<long>(60000.0 / o.frameMs);
    const long total = static_cast<long>(o.minutes * passesPerMinute);
    const long perLevel = std::max(1L, static_cast<long>(o.levelMinutes * passesPerMinute));
    const auto start = std::chrono::steady_clock::now();
    double warm = 0, peak = 0, last = 0;
    int entered = 0, deaths = 0;
    long levelStart = 0;
    bool done = false;
    std::printf("minute  resident MB  state  level  wall s\n");
    for (long pass = 0; pass < total && !game.Terminated(); ++pass) {
        // Enter the next level from the menu; leave it when its time is up.
        if (game.Run.GameState == grumlet::State::MainMenu || game.Run.GameState == grumlet::State::GameOver ||
            game.Run.GameState == grumlet::State::WorldMap) {
            game.Progress.ChosenLevel = entered++ % levels;
            game.Run.GameState = grumlet::State::StartChosenLevel;
            levelStart = pass;
        } else if (pass - levelStart >= perLevel && game.Run.GameState == grumlet::State::Playing) {
            game.Run.GameState = grumlet::State::QuitLevel;
        }
        if (game.Run.GameState == grumlet::State::LifeLost) ++deaths;
        Steer(game.Run.Engine->inputSnapshot(), pass);
        game.AppIdle(done);
        if ((pass + 1) % passesPerMinute == 0) {
            last = ResidentMb();
            peak = std::max(peak, last);
            if (warm == 0 && pass >= perLevel) warm = last;
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%6ld  %11.1f  %5d  %5d  %6.1f\n", (pass + 1) / passesPerMinute, last,
                        game.Run.GameState, game.Run.LoadedLevel, wall);
            std::fflush(stdout);
        }
    }
    if (warm == 0) warm = last;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("{\"simulated_minutes\": %.1f, \"levels_entered\": %d, \"lives_lost\": %d, "
                "\"resident_mb_after_first_level\": %.1f, \"resident_mb_peak\": %.1f, "
                "\"resident_mb_end\": %.1f, \"growth_mb\": %.1f, \"wall_seconds\": %.1f}\n",
                total / static_cast<double>(passesPerMinute), entered, deaths, warm, peak, last,
                last - warm, wall);
    return 0;
}
