// grumlet-sim: runs the real game object and main loop with a fixed clock, a
// fixed seed and scripted input, on the headless or offscreen GL engine. It
// writes a JSON trace per pass, PNG screenshots of chosen passes, and one JSON
// summary line at the end.
#include "Drive.h"
#include "Script.h"
#include "shell/MainForm.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Command-line settings; level -1 leaves the game's own start, and frames caps the number of
// passes played.
struct Options {
    std::string data;
    int level = -1;
    long frames = 10000;
    double frameMs = 16.0;
    uint32_t seed = 1;
    std::string input;
    std::string untilState;
    std::string trace;
    std::string video = "headless";
    int width = 800, height = 600;
    // Pass number to PNG path; a later --screenshot for the same pass replaces the earlier one.
    std::map<long, std::string> screenshots;
    bool expectComplete = false;
    std::string replay;   // a recording to play and check instead of a script
    std::string record;   // where the run is recorded (frame clock instead of fixed)
    // Set when --frames was given, so a replay runs to its end unless it is capped.
    bool framesGiven = false;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: grumlet-sim [--data DIR] [--level N] [--frames N] [--frame-ms F] "
                 "[--seed S] [--input FILE] [--until-state S] [--trace FILE] "
                 "[--video headless|gl] [--size WxH] [--screenshot PASS:FILE.png]... "
                 "[--expect-complete] [--record FILE]\n"
                 "       grumlet-sim --replay FILE [--data DIR] [--trace FILE] [--video headless|gl]\n"
                 "                   [--screenshot PASS:FILE.png]... [--frames N]\n"
                 "input scripts: one `PASS ACTION` a line, PASS absolute or +N; way-points\n"
                 "`+N wait NAME COND... [within N]` (see tools/sim/Script.h)\n");
}

// Every option other than --help and --expect-complete takes the next argument as its value; a
// value that stoi, stol, stod or stoul cannot read is reported as a bad value.
bool ParseArgs(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances i past the value, so the loop does not read it again as an option.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) return nullptr;
            return argv[++i];
        };
        const char* v = nullptr;
        if (arg == "--help" || arg == "-h") {
            Usage();
            // Exits at once with status 0, before any later argument is checked.
            std::exit(0);
        }
        if (arg == "--expect-complete") {
            o.expectComplete = true;
            continue;
        }
        if (!(v = value())) {
            error = "missing value for " + arg;
            return false;
        }
        try {
            if (arg == "--data") o.data = v;
            else if (arg == "--level") o.level = std::stoi(v);
            else if (arg == "--frames") {
                o.frames = std::stol(v);
                o.framesGiven = true;
            }
            else if (arg == "--replay") o.replay = v;
            else if (arg == "--record") o.record = v;
            else if (arg == "--frame-ms") o.frameMs = std::stod(v);
            else if (arg == "--seed") o.seed = static_cast<uint32_t>(std::stoul(v));
            else if (arg == "--input") o.input = v;
            else if (arg == "--until-state") o.untilState = v;
            else if (arg == "--trace") o.trace = v;
            else if (arg == "--video") o.video = v;
            else if (arg == "--size") {
                const std::string s = v;
                const auto x = s.find('x');
                // --size needs WxH: 1024x768 gives width 1024 and height 768.
                if (x == std::string::npos) throw std::invalid_argument("size");
                o.width = std::stoi(s.substr(0, x));
                o.height = std::stoi(s.substr(x + 1));
            } else if (arg == "--screenshot") {
                const std::string s = v;
                const auto colon = s.find(':');
                if (colon == std::string::npos) throw std::invalid_argument("screenshot");
                // PASS:FILE, where PASS is compared with the zero-based pass index of the main
                // loop.
                o.screenshots[std::stol(s.substr(0, colon))] = s.substr(colon + 1);
            } else {
                error = "unknown option " + arg;
                return false;
            }
        } catch (const std::exception&) {
            error = "bad value for " + arg + ": " + v;
            return false;
        }
    }
    if (o.video != "headless" && o.video != "gl") {
        error = "--video must be headless or gl";
        return false;
    }
    // A replay brings its own input and course, so options that would change them are refused.
    if (!o.replay.empty() && (!o.input.empty() || o.level >= 0 || !o.record.empty() ||
                              o.expectComplete || !o.untilState.empty())) {
        error = "--replay plays a recording as it was: no --input, --level, --record, "
                "--expect-complete or --until-state with it";
        return false;
    }
    // frames may be 0, in which case no pass is played; frame-ms and both sizes must be above
    // zero.
    if (o.frames < 0 || o.frameMs <= 0 || o.width <= 0 || o.height <= 0) {
        error = "frames, frame-ms and size must be positive";
        return false;
    }
    return true;
}

// At most six significant digits: 47.123456 is written as 47.1235.
std::string Num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// One JSON object per pass, read after the pass is played, with a fixed field order.
std::string TraceLine(long pass, const grumlet::TMainForm& g) {
    // Between levels there is no world; its values read as those of a new one.
    const grumlet::THero noHero{};
    const grumlet::LevelWorld* w = g.World.get();
    const grumlet::THero& hero = w ? w->Hero : noHero;
    const grumlet::RunContext& run = g.Run;
    const grumlet::TProgress& progress = g.Progress;
    std::ostringstream o;
    o << "{\"pass\":" << pass << ",\"GameState\":" << run.GameState
      << ",\"FrameTime\":" << Num(run.FrameTime) << ",\"PlayerX\":" << Num(hero.PlayerX)
      << ",\"PlayerY\":" << Num(hero.PlayerY) << ",\"PlayerSpeedX\":" << Num(hero.PlayerSpeedX)
      << ",\"PlayerSpeedY\":" << Num(hero.PlayerSpeedY) << ",\"PlayerHealth\":" << hero.PlayerHealth
      << ",\"PlayerLives\":" << progress.PlayerLives << ",\"PlayerAmmo\":" << hero.PlayerAmmo
      << ",\"Score\":" << progress.ProfileData.Score << ",\"GiftsLeft\":" << (w ? w->GiftsLeft : 0)
      << ",\"MissionComplete\":" << (w && w->MissionComplete ? "true" : "false")
      << ",\"PlayerDying\":" << (hero.PlayerDying ? "true" : "false")
      << ",\"LoadedLevel\":" << run.LoadedLevel
      << ",\"CurrentLevel\":" << progress.ProfileData.CurrentLevel
      << ",\"CameraX\":" << Num(w ? w->CameraX : 0) << ",\"CameraY\":" << Num(w ? w->CameraY : 0);
    int enemies = 0, goodies = 0;
    // Enemy slots 1 to kEnemySlots and goodie slots 1 to 200 are counted when active.
    if (w && w->Enemies)
        for (int i = 1; i <= grumlet::kEnemySlots; ++i) enemies += w->Enemies->Slots[i].Active ? 1 : 0;
    if (w && w->Goodies)
        for (int i = 1; i <= 200; ++i) goodies += w->Goodies->Items[i].Active ? 1 : 0;
    o << ",\"EnemiesActive\":" << enemies << ",\"GoodiesActive\":" << goodies
      << ",\"ParticlesLive\":" << (w && w->Particles ? w->Particles->LiveCount : 0)
      << ",\"LevelLoaded\":" << (g.LevelLoaded() ? "true" : "false") << "}";
    return o.str();
}

// Where the hero is and which way-point the script passed last.
std::string Where(const sim::Probe& p, const sim::ScriptPlayer& script) {
    // Missing probe keys read as 0.
    auto at = [&](const char* k) { return p.count(k) ? p.at(k) : 0.0; };
    std::string s = "hero at x " + Num(at("x")) + " y " + Num(at("y")) + " (speed " + Num(at("vx")) +
                    ", " + Num(at("vy")) + "), health " + Num(at("health")) + ", GameState " +
                    Num(at("state")) + ", last way-point ";
    if (const sim::ScriptEvent* w = script.LastWaypoint())
        s += "'" + w->name + "' (" + w->file + " line " + std::to_string(w->line) + ", pass " +
             std::to_string(script.LastWaypointPass()) + ")";
    else
        s += "none";
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    std::string error;
    if (!ParseArgs(argc, argv, opt, error)) {
        std::fprintf(stderr, "grumlet-sim: %s\n", error.c_str());
        Usage();
        return 2;
    }
    // Without --input the player gets no events: Due returns nothing and the chain counts as done.
    std::vector<sim::ScriptEvent> events;
    if (!opt.input.empty() && !sim::ReadScript(opt.input, events, error)) {
        std::fprintf(stderr, "grumlet-sim: %s\n", error.c_str());
        return 2;
    }
    sim::ScriptPlayer script(std::move(events));
    // When neither DISPLAY nor SDL_VIDEODRIVER is set, gl runs on SDL's offscreen driver; the
    // variable is set before the game object is made, and an existing value is left alone.
    if (opt.video == "gl" && !std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);

    std::shared_ptr<const grumlet::Recording> recording;
    if (!opt.replay.empty()) {
        // On failure ReadRecordingFile gives no recording and sets error; a recording that was
        // read is then checked against the data set, the current folder when --data is absent.
        auto rec = grumlet::ReadRecordingFile(opt.replay, error);
        if (rec) {
            error = grumlet::CheckCompatible(
                rec->header, grumlet::DataSetIdentity(opt.data.empty() ? "." : opt.data));
            if (!error.empty()) error = opt.replay + " cannot be replayed: " + error;
        }
        // An empty error means the recording was read and matches the data set.
        if (!error.empty()) {
            std::fprintf(stderr, "grumlet-sim: %s\n", error.c_str());
            return 2;
        }
        // The replay runs at the recorded screen size, overriding --size.
        opt.width = rec->header.screenWidth;
        opt.height = rec->header.screenHeight;
        // Without --frames the replay runs until the game reports ReplayOver or terminates.
        if (!opt.framesGiven) opt.frames = std::numeric_limits<long>::max();
        recording = std::make_shared<const grumlet::Recording>(std::move(*rec));
    }

    grumlet::GameOptions go = grumlet::ScriptedGameOptions(
        opt.data, opt.video == "gl" ? tv::BackendKind::Gl : tv::BackendKind::Headless, opt.width,
        opt.height, opt.frameMs);
    go.seed = opt.seed;
    if (recording || !opt.record.empty()) {
        // Recordings run on the frame clock: steps of --frame-ms when
        // recorded here, the recorded steps when replayed.
        go.fixedClock = false;
        go.frameStepMs = opt.frameMs;
        // Empty when only replaying, so a replay is not recorded again.
        go.recordPath = opt.record;
        go.replay = recording;
    }

    // Opened before the game is created, so a bad trace path ends the run with code 2 before any
    // display is opened.
    std::ofstream trace;
    if (!opt.trace.empty()) {
        trace.open(opt.trace);
        if (!trace) {
            std::fprintf(stderr, "grumlet-sim: cannot write trace %s\n", opt.trace.c_str());
            return 2;
        }
    }

    grumlet::TMainForm game(go);
    if (!game.FormCreate()) {
        std::fprintf(stderr, "grumlet-sim: the display could not be opened\n");
        // A summary line is still printed, so a caller reading stdout always gets one JSON result.
        std::cout << "{\"ok\":false,\"error\":\"display\"}" << std::endl;
        return 1;
    }
    // Applied after FormCreate, so the first pass starts the chosen level.
    if (opt.level >= 0) {
        game.Progress.ChosenLevel = opt.level;
        game.Run.GameState = grumlet::State::StartChosenLevel;
    }

    long pass = 0;
    int screenshotsWritten = 0, screenshotsFailed = 0;
    bool reachedState = false;
    bool done = false;
    // Probed once before the loop, so pass 0's way-points see the game's starting values.
    sim::Probe probe = sim::ProbeGame(game, opt.data);
    long completedAt = -1;
    std::vector<std::string> deaths;
    bool wasDying = false;
    // Stops at --frames, when the game terminates or when the replay is over; pass then holds the
    // number of passes played.
    for (; pass < opt.frames && !game.Terminated() && !game.ReplayOver(); ++pass) {
        bool scriptEnds = false;
        // Due events go into the engine's input before the pass is played.
        for (const sim::ScriptEvent* e : script.Due(pass, probe)) {
            if (e->action == "end") scriptEnds = true;
            sim::ApplyEvent(game.Run.Engine->inputSnapshot(), *e);
        }
        // A stuck chain or an end line stops the run before this pass is played, so it is not
        // counted.
        if (script.Stuck() || scriptEnds) break;
        game.AppIdle(done);
        probe = sim::ProbeGame(game, opt.data);
        if (trace.is_open()) trace << TraceLine(pass, game) << '\n';
        auto shot = opt.screenshots.find(pass);
        if (shot != opt.screenshots.end()) {
            if (game.Run.Engine->SaveScreenshot(shot->second))
                ++screenshotsWritten;
            else
                ++screenshotsFailed;
        }
        // A death is recorded on the pass dying turns on, once per death, with where the hero was.
        const bool dying = probe["dying"] != 0;
        if (dying && !wasDying) deaths.push_back("pass " + std::to_string(pass) + ": " + Where(probe, script));
        wasDying = dying;
        // The first pass at which the mission is complete, no gifts are left and the hero is not
        // dying.
        if (completedAt < 0 && probe["complete"] != 0 && probe["gifts"] == 0 && !dying)
            completedAt = pass;
        // GameState is compared as decimal text with the option, so --until-state takes the
        // state's number.
        if (!opt.untilState.empty() && std::to_string(game.Run.GameState) == opt.untilState) {
            reachedState = true;
            // Counts the pass just played, as the loop's own ++pass would have.
            ++pass;
            break;
        }
        // A finished level with nothing left to play: the mission-end screen
        // has run its course once the game leaves play.
        if (opt.expectComplete && completedAt >= 0 && script.ChainDone() &&
            game.Run.GameState != grumlet::State::Playing) {
            // Counts the pass just played; this stop needs the level finished, the chain done and
            // the game out of play.
            ++pass;
            break;
        }
    }

    // Why a scripted play failed, loud enough to find in a CI log.
    std::vector<std::string> failures;
    // The probe and pass are those of the pass the loop stopped at.
    if (script.Stuck()) {
        const sim::ScriptEvent& w = *script.StuckAt();
        failures.push_back("STUCK before way-point '" + w.name + "' (" + w.file + " line " +
                           std::to_string(w.line) + "): waited from pass " +
                           std::to_string(script.WaitingSince()) + " to pass " + std::to_string(pass) +
                           " for " + sim::Unmet(w, probe) + "; " + Where(probe, script));
    } else if (!script.ChainDone()) {
        // The chain did not finish: frames ran out, the game terminated, the replay ended or
        // --until-state stopped the run first.
        failures.push_back("the run ended at pass " + std::to_string(pass) +
                           " before the script's way-points were all reached; " + Where(probe, script));
    }
    // With --expect-complete every death is a failure, even when the level was finished
    // afterwards.
    if (opt.expectComplete) {
        for (const auto& d : deaths) failures.push_back("the hero died at " + d);
        if (completedAt < 0)
            failures.push_back("LEVEL NOT FINISHED at pass " + std::to_string(pass) + ": GiftsLeft " +
                               Num(probe["gifts"]) + ", MissionComplete " +
                               (probe["complete"] != 0 ? "true" : "false") + "; " + Where(probe, script));
    }
    std::string replayed;
    if (recording) {
        const grumlet::RunReplayer* replay = game.Run.Replayer.get();
        // The replay is judged by the game's replayer: failed, finished, cut short by --frames, or
        // ended early by the game.
        if (!replay)
            failures.push_back("the replay did not start");
        else if (replay->Failed())
            failures.push_back(replay->Failure());
        else if (replay->Finished())
            replayed = "replay matches";
        else if (pass >= opt.frames)
            replayed = "replay matches so far: " + std::to_string(pass) + " of " +
                       std::to_string(recording->passes) + " passes (stopped by --frames)";
        else
            failures.push_back("the game ended at pass " + std::to_string(pass) +
                               ", before the recording's end at pass " +
                               std::to_string(recording->passes));
    }
    // Each failure goes to stderr on its own line, ahead of the summary on stdout.
    for (const auto& f : failures) std::fprintf(stderr, "grumlet-sim: FAILED: %s\n", f.c_str());

    std::ostringstream summary;
    const grumlet::THero noHero{};
    // With no world left after the run, the default hero's values are reported.
    const grumlet::THero& hero = game.World ? game.World->Hero : noHero;
    // ok needs every screenshot taken and no failure.
    summary << "{\"ok\":" << (screenshotsFailed == 0 && failures.empty() ? "true" : "false") << ",\"passes\":" << pass
            << ",\"GameState\":" << game.Run.GameState << ",\"terminated\":"
            << (game.Terminated() ? "true" : "false");
    // reachedState appears only when --until-state was given.
    if (!opt.untilState.empty())
        summary << ",\"reachedState\":" << (reachedState ? "true" : "false");
    summary << ",\"PlayerX\":" << Num(hero.PlayerX) << ",\"PlayerY\":" << Num(hero.PlayerY)
            << ",\"Score\":" << game.Progress.ProfileData.Score
            << ",\"GiftsLeft\":" << (game.World ? game.World->GiftsLeft : 0)
            << ",\"screenshots\":" << screenshotsWritten;
    // Script fields appear with --expect-complete or once any way-point was reached; waypoint is
    // empty when none was.
    if (opt.expectComplete || script.LastWaypoint())
        summary << ",\"completedAt\":" << completedAt << ",\"deaths\":" << deaths.size()
                << ",\"waypoint\":\"" << (script.LastWaypoint() ? script.LastWaypoint()->name : "")
                << "\",\"failures\":" << failures.size();
    summary << "}";
    // The game is torn down before the results are printed.
    game.FormDestroy();
    // The replay verdict line is printed only when nothing failed, ahead of the summary.
    if (!replayed.empty() && failures.empty()) std::cout << replayed << std::endl;
    std::cout << summary.str() << std::endl;
    // Failed screenshots give status 1 even when there are failures too; otherwise failures give 3
    // and a clean run 0.
    if (screenshotsFailed > 0) {
        std::fprintf(stderr, "grumlet-sim: %d screenshot(s) could not be taken (headless has no pixels)\n",
                     screenshotsFailed);
        return 1;
    }
    return failures.empty() ? 0 : 3;
}
