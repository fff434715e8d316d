// The game program: single instance, start-up, the idle-driven main loop and
// an orderly exit.
#include "shell/MainForm.h"
#include "base/Recording.h"
#include "base/platform/HugePages.h"
#include "base/platform/ExePath.h"
#include "base/platform/MessageBox.h"
#include "base/platform/NamedMutex.h"
#include "progress/Profiles.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The window could not be opened: say why, in a box where there is a display
// to show one on, in the language of the player's settings.
void ReportDisplayFailure(const grumlet::RunContext& run, const std::string& reason) {
    // SDL keeps a count for each subsystem, so video is started here on its own and quit again at
    // the end. If it will not start, there is no display to put a box on, and the reason goes to
    // standard error instead.
    const bool haveDisplay = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!haveDisplay) {
        std::fprintf(stderr,
                     "grumlet: cannot open the display (%s). The game needs a graphical session "
                     "(X11 or Wayland) with OpenGL 3.3; run it under Xvfb on a machine without "
                     "a screen.\n",
                     reason.c_str());
        return;
    }
    // InGameLanguage picks the Polish or the English text for the message and the title, so the
    // box and its caption match.
    grumlet::ShowErrorBox(
        grumlet::InGameLanguage(
            run,
            "Nie można otworzyć okna gry: " + reason +
                "\nGra potrzebuje OpenGL 3.3 i rozdzielczości, którą ekran może pokazać: wybierz "
                "inną rozdzielczość w programie startowym albo zmień res_x i res_y w config.ini.",
            "The game window could not be opened: " + reason +
                "\nThe game needs OpenGL 3.3 and a screen size the display can show: choose "
                "another resolution in the launcher, or change res_x and res_y in config.ini."),
        grumlet::InGameLanguage(run, "Błąd", "Error"), true);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Written to standard error, both for --help (the process then exits with 0) and after a rejected
// command line (main then returns 2).
void Usage() {
    std::fprintf(stderr,
                 "usage: grumlet [--record FILE] [--play FILE]\n"
                 "  --record FILE  record this run to FILE (by default it goes to last-run.rec\n"
                 "                 in the folder of the log)\n"
                 "  --play FILE    play a recording; Escape stops it\n");
}

// An empty string means the option was not given.
struct Arguments {
    std::string record, play;
};

// Each of --record and --play takes the next argument, and giving one again overwrites the earlier
// file. A flag in last place falls through to the missing-file message, and parsing stops at the
// first bad argument. "--play a.rec --record b.rec" passes the loop but is refused afterwards.
bool ParseArguments(int argc, char** argv, Arguments& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage();
            std::exit(0);
        }
        if ((arg == "--record" || arg == "--play") && i + 1 < argc) {
            (arg == "--record" ? a.record : a.play) = argv[++i];
            continue;
        }
        std::fprintf(stderr, "grumlet: %s\n", (arg == "--record" || arg == "--play")
                                                   ? ("missing file after " + arg).c_str()
                                                   : ("unknown option " + arg).c_str());
        return false;
    }
    if (!a.record.empty() && !a.play.empty()) {
        std::fprintf(stderr, "grumlet: --record and --play cannot go together\n");
        return false;
    }
    return true;
}

}  // namespace

// Exit status 2 means a bad command line, an unusable recording or no window. Status 1 means
// another copy is running or the replay failed. Status 0 covers every other exit.
int main(int argc, char** argv) {
    grumlet::UseHugePagesForLoading(argv);
    Arguments args;
    if (!ParseArguments(argc, argv, args)) {
        Usage();
        return 2;
    }
    grumlet::GameOptions options;
    // An empty recordPath leaves the choice of file to the default that Usage describes.
    options.recordLastRun = true;
    options.recordPath = args.record;
    if (!args.play.empty()) {
        std::string problem;
        // When the file cannot be read, ReadRecordingFile reports the reason through problem. A
        // readable file is then checked against the data set in the executable's folder. Either
        // kind of problem ends the start before the single-instance lock is taken.
        auto rec = grumlet::ReadRecordingFile(args.play, problem);
        if (rec) {
            problem = grumlet::CheckCompatible(rec->header,
                                               grumlet::DataSetIdentity(grumlet::ExecutableDir()));
            if (!problem.empty()) problem = args.play + " cannot be replayed: " + problem;
        }
        if (!problem.empty()) {
            std::fprintf(stderr, "grumlet: %s\n", problem.c_str());
            grumlet::ShowErrorBox(problem, "Error", true);
            return 2;
        }
        // Shown in a window of the recorded size, at the recorded speed.
        options.recordLastRun = false;
        options.forceWidth = rec->header.screenWidth;
        options.forceHeight = rec->header.screenHeight;
        options.forceWindowed = true;
        options.pacedReplay = true;
        options.replay = std::make_shared<const grumlet::Recording>(std::move(*rec));
    }

    // The lock is taken only after the arguments and the recording have been checked, and it is
    // held until main returns.
    grumlet::NamedMutex mutex;
    std::string lockProblem;
    switch (mutex.Acquire("VelmoraGame_Mutex_Name")) {
        case grumlet::NamedMutex::Result::Acquired:
            break;
        case grumlet::NamedMutex::Result::HeldElsewhere:
            grumlet::ShowErrorBox("This game is running already!", "Error", true);
            return 1;
        // The text is kept and written into the game's log once the form exists.
        case grumlet::NamedMutex::Result::Unavailable:
            // Without a lock file a second copy cannot be noticed; that is no
            // reason to refuse the first one.
            lockProblem = "single-instance lock not available, starting anyway: " + mutex.Problem();
            std::fprintf(stderr, "grumlet: %s\n", lockProblem.c_str());
            break;
    }

    grumlet::TMainForm game(options);
    // SDL_GetError is read before FormDestroy, because later SDL calls can overwrite the error
    // string.
    if (!game.FormCreate()) {
        std::string reason = SDL_GetError();
        if (reason.empty()) reason = "no reason given";
        game.FormDestroy();
        ReportDisplayFailure(game.Run, reason);
        return 2;
    }
    if (!lockProblem.empty()) game.Log(lockProblem);
    bool done = false;
    while (!game.Terminated()) game.AppIdle(done);
    int status = 0;
    // A replay's result is reported only when it ran and was not stopped with Escape. A failure
    // prints its reason and sets status 1. A replay that finished prints that it matches. Anything
    // else exits quietly with 0.
    if (game.Run.Replayer && !game.ReplayStopped()) {
        if (game.Run.Replayer->Failed()) {
            std::fprintf(stderr, "grumlet: %s\n", game.Run.Replayer->Failure().c_str());
            status = 1;
        } else if (game.Run.Replayer->Finished()) {
            std::printf("replay matches\n");
        }
    }
    game.FormDestroy();
    return status;
}
