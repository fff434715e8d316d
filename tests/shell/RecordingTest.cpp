// Recordings of runs: a run on the wall clock replays exactly, a replay that
// goes another way names the pass, damaged files are refused with a reason.
#include "TestGame.h"

#include "base/Recording.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace grumlet {
namespace {

namespace fs = std::filesystem;

// Reads the whole file into a byte vector; a file that cannot be opened yields an empty vector,
// which the last-run test relies on to tell whether the first run wrote anything.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Gives the folder named by GRUMLET_DIST only when it holds level 0's merged.obj, else nullptr, so
// tests needing real level data can skip instead of failing.
const char* ShippedLevels() {
    const char* dist = std::getenv("GRUMLET_DIST");
    if (!dist || !fs::exists(std::string(dist) + "/lvl/level0/merged.obj")) return nullptr;
    return dist;
}

// What the recorded run ended with, compared against the replay: the hero's position and the
// recorder's pass count. Each stays 0 when there was no world or no recorder.
struct RunEnd {
    float x = 0, y = 0;
    uint32_t passes = 0;
};

// Level 0 played on the wall clock with frames of uneven length: run right,
// jump, throw, pause with Escape, resume by clicking the pause menu, run
// left, turn to another window and minimise the game (which pauses it and
// lets it sleep), come back and resume, then close the window.
RunEnd RecordLevel0(const std::string& folder, const std::string& file) {
    GameOptions o = test::HeadlessOptions(folder, 800, 600);
    // Wall clock, unseeded random draws and no fixed frame step: everything that varies between
    // runs must come from the recording for the replay to match.
    o.fixedClock = false;
    o.fixedSeed = false;
    o.frameStepMs = 0;
    o.recordPath = file;
    TMainForm game(o);
    EXPECT_TRUE(game.FormCreate());
    game.Progress.ChosenLevel = 0;
    game.Run.GameState = State::StartChosenLevel;
    // The key lambda marks a key fresh only on an up-to-down change, as a live press would;
    // holding an already pressed key does not make it fresh again.
    tv::InputSnapshot& in = game.Run.Engine->inputSnapshot();
    auto key = [&](int sc, bool down) {
        if (down && !in.keys[static_cast<size_t>(sc)]) in.keyFresh[static_cast<size_t>(sc)] = true;
        in.keys[static_cast<size_t>(sc)] = down;
    };
    bool done = false;
    // Quit is requested at pass 500, so the loop normally stops there, well before the 700-pass
    // cap.
    for (int pass = 0; pass < 700 && !game.Terminated(); ++pass) {
        switch (pass) {
            case 20: key(SDL_SCANCODE_RIGHT, true); break;
            case 90: key(SDL_SCANCODE_UP, true); break;
            case 100: key(SDL_SCANCODE_UP, false); break;
            case 140: key(SDL_SCANCODE_RIGHT, false); key(SDL_SCANCODE_SPACE, true); break;
            case 150: key(SDL_SCANCODE_SPACE, false); break;
            case 200: key(SDL_SCANCODE_ESCAPE, true); break;
            case 210: key(SDL_SCANCODE_ESCAPE, false); break;
            // The centre of the 800 x 600 screen, where the pause menu is clicked to resume;
            // buttonFresh marks the press as new for that pass.
            case 260: in.mouseX = 400; in.mouseY = 300; in.button[0] = in.buttonFresh[0] = true; break;
            case 270: in.button[0] = false; break;
            case 300: key(SDL_SCANCODE_LEFT, true); break;
            case 330: in.playerAway = true; break;   // the window lost the focus
            case 340: in.windowHidden = true; break;
            case 360: in.windowHidden = false; break;
            case 380: in.button[0] = in.buttonFresh[0] = true; break;   // Resume
            case 390: in.button[0] = false; break;
            case 420: key(SDL_SCANCODE_LEFT, false); break;
            case 500: in.quitRequested = true; break;
            default: break;
        }
        // Read before AppIdle, so the check at pass 330 can show the game was still playing when
        // the away flag came in and was paused by that same pass.
        const bool playing = game.Run.GameState == State::Playing;
        game.AppIdle(done);
        if (pass == 330) {
            EXPECT_TRUE(playing);
            EXPECT_EQ(game.Run.GameState, State::Paused) << "the player turned away";
        } else if (pass == 370) {
            EXPECT_EQ(game.Run.GameState, State::Paused) << "only the player resumes";
        } else if (pass == 400) {
            EXPECT_EQ(game.Run.GameState, State::Playing) << "resumed by the click";
        }
        // Frames of uneven length on the wall clock: what is recorded and must
        // replay alike. Not a wait for any state: every check above follows
        // from the input alone, and a busier machine only makes frames longer.
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + (pass * 7) % 12));
    }
    EXPECT_TRUE(game.Terminated()) << "the window closed at pass 500";
    RunEnd end;
    // World can be null, leaving the end position at 0; the replay test then fails on its end_.x
    // != 0 check rather than comparing two zeros.
    if (game.World) {
        end.x = game.World->Hero.PlayerX;
        end.y = game.World->Hero.PlayerY;
    }
    end.passes = game.Run.Recorder ? game.Run.Recorder->Passes() : 0;
    // FormDestroy runs before returning; the fixture reads the recording file only after this
    // function returns.
    game.FormDestroy();
    return end;
}

// Replays a recording headless in a game folder; onPass runs after each pass.
std::unique_ptr<TMainForm> Replay(const std::string& folder, std::shared_ptr<const Recording> rec,
                                  const std::function<void(TMainForm&, int)>& onPass = {}) {
    // The replay takes its screen size from the recording's header, so it runs at the size the run
    // was recorded at.
    GameOptions o = test::HeadlessOptions(folder, rec->header.screenWidth, rec->header.screenHeight);
    o.fixedClock = false;
    o.replay = rec;
    auto game = std::make_unique<TMainForm>(o);
    EXPECT_TRUE(game->FormCreate());
    bool done = false;
    // Stops when the game ends, when the replay runs out, or after 5000 passes, so a replay that
    // never ends cannot hang the test.
    for (int pass = 0; !game->Terminated() && !game->ReplayOver() && pass < 5000; ++pass) {
        game->AppIdle(done);
        // onPass sees the state after each pass and may change it before the next one, which is
        // how the tests inject live input or disturb the world.
        if (onPass) onPass(*game, pass);
    }
    return game;
}

class RecordedLevel : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test below records its own wall-clock run
    // of level 0 first.
    void SetUp() override {
        dist_ = ShippedLevels();
        // A skip inside SetUp also skips the test body.
        if (!dist_) GTEST_SKIP() << "no shipped level 0 in $GRUMLET_DIST";
        played_ = std::make_unique<test::ShippedDataFolder>(dist_);
        file_ = played_->str() + "run.rec";
        end_ = RecordLevel0(played_->str(), file_);
        std::string error;
        auto rec = ReadRecordingFile(file_, error);
        ASSERT_TRUE(rec) << error;
        // Held as a shared const Recording so the replay options can keep it for the whole replay.
        rec_ = std::make_shared<const Recording>(std::move(*rec));
    }
    const char* dist_ = nullptr;
    std::unique_ptr<test::ShippedDataFolder> played_;
    std::string file_;
    RunEnd end_;
    std::shared_ptr<const Recording> rec_;
};

TEST_F(RecordedLevel, ReplaysExactlyWithoutTouchingAProfile) {
    EXPECT_EQ(rec_->passes, end_.passes);
    // The bound is 64 KiB for about 500 passes of play.
    EXPECT_LT(rec_->bytes.size(), 64u * 1024) << "a few seconds of play take a few kilobytes";
    // Another folder with the same data: nothing of the recorded one is used.
    const test::ShippedDataFolder other(dist_);
    // An empty string from CheckCompatible means the data set matches.
    EXPECT_EQ(CheckCompatible(rec_->header, DataSetIdentity(other.str())), "");
    auto game = Replay(other.str(), rec_);
    // The replayer belongs to the game; this pointer is only used while game is alive.
    const RunReplayer* replay = game->Run.Replayer.get();
    ASSERT_NE(replay, nullptr);
    EXPECT_FALSE(replay->Failed()) << replay->Failure();
    EXPECT_TRUE(replay->Finished());
    EXPECT_EQ(replay->Pass(), rec_->passes);
    EXPECT_TRUE(game->Terminated()) << "the recorded run ended with its window closed";
    ASSERT_TRUE(game->World);
    // Makes sure the hero actually moved, so the equality checks below compare real positions.
    EXPECT_NE(end_.x, 0.0f);
    EXPECT_EQ(game->World->Hero.PlayerX, end_.x);
    EXPECT_EQ(game->World->Hero.PlayerY, end_.y);
    game->FormDestroy();
    EXPECT_FALSE(fs::exists(other.str() + "profiles")) << "a replay writes no profile";
    EXPECT_FALSE(fs::exists(other.str() + "last-run.rec")) << "a replay records nothing";
}

// The replaying window is not the recorded one: a replay pauses where the
// recorded player turned away, and not when its own window loses the focus
// or is minimised.
TEST_F(RecordedLevel, AReplayPausesWhereTheRecordedRunDidNotWhereItsOwnWindowIs) {
    // One entry is pushed per pass, starting at pass 0, so states[k] is the state after pass k.
    std::vector<int32_t> states;
    auto game = Replay(played_->str(), rec_, [&](TMainForm& g, int pass) {
        states.push_back(g.Run.GameState);
        // What the replaying window's own events would leave in the live input.
        tv::InputSnapshot& live = g.Run.Engine->liveInput();
        // Live input says the window lost focus at pass 100 and was hidden from pass 120 to 139;
        // the checks that follow require the replay to ignore both and go by the recorded input.
        if (pass == 100) live.playerAway = true;
        live.windowHidden = pass >= 120 && pass < 140;
    });
    const RunReplayer* replay = game->Run.Replayer.get();
    ASSERT_NE(replay, nullptr);
    EXPECT_FALSE(replay->Failed()) << replay->Failure();
    EXPECT_TRUE(replay->Finished());
    ASSERT_GT(states.size(), 400u);
    for (int pass = 100; pass < 150; ++pass)
        EXPECT_EQ(states[static_cast<size_t>(pass)], State::Playing) << "pass " << pass;
    EXPECT_EQ(states[330], State::Paused) << "where the recorded player turned away";
    EXPECT_EQ(states[400], State::Playing);
    EXPECT_EQ(game->World->Hero.PlayerX, end_.x);
}

TEST_F(RecordedLevel, AReplayThatGoesAnotherWayNamesThePass) {
    auto game = Replay(played_->str(), rec_, [](TMainForm& g, int pass) {
        // After pass 100 the hero is pushed 0.5 sideways, so every later world hash differs from
        // the recorded one.
        if (pass == 100 && g.World) g.World->Hero.PlayerX += 0.5f;
    });
    const RunReplayer* replay = game->Run.Replayer.get();
    ASSERT_TRUE(replay && replay->Failed());
    // The first stored hash after the change is the one of pass 119.
    EXPECT_NE(replay->Failure().find("replay differs at pass 119"), std::string::npos)
        << replay->Failure();
    // Pass 59 is the last stored hash before the change at pass 100, and pass 119 the first after
    // it.
    EXPECT_NE(replay->Failure().find("last matched at pass 59"), std::string::npos)
        << replay->Failure();
}

TEST_F(RecordedLevel, OtherDataOrVersionIsRefusedWithTheReason) {
    RecordingHeader other = rec_->header;
    // Only the version differs from the recorded header, so the reason must name that version.
    other.gameVersion = "0.9";
    EXPECT_NE(CheckCompatible(other, rec_->header.dataSet).find("recorded by game version 0.9"),
              std::string::npos);
    // A level file changed by hand makes another data set.
    test::TempDir changed;
    // The other folders are linked and lvl is copied, so only the level data differs from the
    // shipped set.
    for (const char* folder : {"gfx", "sfx", "splash"})
        fs::create_directory_symlink(fs::path(dist_) / folder, fs::path(changed.str()) / folder);
    fs::copy(fs::path(dist_) / "lvl", fs::path(changed.str()) / "lvl", fs::copy_options::recursive);
    // The temporary stream is closed at the end of this statement, so the added newline is on disk
    // before DataSetIdentity reads the folder.
    std::ofstream(changed.str() + "lvl/level0/info.rdi", std::ios::app) << "\n";
    EXPECT_NE(CheckCompatible(rec_->header, DataSetIdentity(changed.str())).find("other game data"),
              std::string::npos);
}

// ---------------------------------------------------------------------------

// A small recording made by hand: a header, a few steps, inputs and passes.
std::vector<uint8_t> SmallRecording(uint32_t passes = 130) {
    RunRecorder rec;
    RecordingHeader h;
    h.gameVersion = GameVersion();
    h.screenWidth = 800;
    h.screenHeight = 600;
    std::string error;
    EXPECT_TRUE(rec.Open("", h, error));
    tv::InputSnapshot in;
    for (uint32_t p = 0; p < passes; ++p) {
        // Each pass gets a different step (16000, 16001, ...) so a changed byte alters a real
        // value.
        int64_t us = 16000 + p;
        rec.Step(us);
        // The Right key is up for passes 0-9, down for 10-19, and so on, so the input changes
        // every 10 passes.
        in.keys[SDL_SCANCODE_RIGHT] = (p / 10) % 2 == 1;
        in.mouseX = static_cast<int>(p) * 3;
        rec.Input(in);
        // A made-up world hash per pass (p * 77), enough to fill the hash records.
        rec.EndPass([p] { return uint64_t{p} * 77; });
    }
    rec.Finish(12345);
    return rec.Bytes();
}

TEST(RecordingFile, DamagedOrTruncatedFilesAreRefusedWithTheReason) {
    const std::vector<uint8_t> good = SmallRecording();
    std::string error;
    const auto parsed = ParseRecording(good, error);
    ASSERT_TRUE(parsed) << error;
    // 0x80 0x7d is 16000 in 7-bit groups, low group first: 0 + 125 * 128. Writing 0x81 turns the
    // step into 16001, a valid record that only the checksum can catch.
    const size_t body = parsed->bodyStart;   // a step of 16000 us: tag, then 0x80 0x7d
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
    auto flip = [&](size_t at, uint8_t value) {
        auto b = good;
        b[at] = value;
        return b;
    };
    auto withVersion = [&](uint16_t format) {
        auto b = good;
        // The format number sits at bytes 8 and 9, low byte first.
        b[8] = static_cast<uint8_t>(format);
        b[9] = static_cast<uint8_t>(format >> 8);
        return b;
    };
    auto appended = good;
    appended.push_back(0);
    // Each damaged copy must be refused, and the error must contain the listed reason.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"an empty file", {}, "no recording mark"},
        {"another kind of file", std::vector<uint8_t>(64, 'x'), "no recording mark"},
        {"cut in the header", cut(20), "truncated"},
        {"cut in a record", cut(good.size() / 2 + 1), "truncated"},
        {"without its end record", cut(good.size() - 15), "without the end record"},
        {"a changed clock step", flip(body + 1, 0x81), "checksum"},
        {"an unknown record", flip(body, 0x7f), "unknown record"},
        {"an older format", withVersion(1), "recording format 1"},
        {"a newer format", withVersion(3), "recording format 3"},
        {"bytes after the end", appended, "after the end record"},
        {"too large", std::vector<uint8_t>(kMaxRecordingBytes + 1, 0), "more than a recording"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(ParseRecording(c.bytes, why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
    // The same through the file reader, which names the file.
    test::TempDir dir;
    // The first 30 bytes only, which ends inside the header.
    dir.Write("cut.rec", std::string(good.begin(), good.begin() + 30));
    EXPECT_FALSE(ReadRecordingFile(dir.str() + "cut.rec", error));
    EXPECT_NE(error.find("cut.rec cannot be replayed"), std::string::npos) << error;
    EXPECT_FALSE(ReadRecordingFile(dir.str() + "missing.rec", error));
    EXPECT_NE(error.find("is not a file"), std::string::npos) << error;
}

TEST(RecordingFile, EveryInputFieldComesBackAsRecorded) {
    // A sequence of snapshots touching each kind of field, pumped twice
    // each (the second pump changes nothing).
    std::vector<tv::InputSnapshot> states(6);
    // Left is pressed fresh in state 1, then held but no longer fresh in state 2.
    states[1].keys[SDL_SCANCODE_LEFT] = states[1].keyFresh[SDL_SCANCODE_LEFT] = true;
    states[2] = states[1];
    states[2].keyFresh[SDL_SCANCODE_LEFT] = false;
    states[2].keyReleaseLater[511] = true;
    states[2].mouseX = -5;
    states[2].mouseY = 100000;
    // Extreme signed values for the relative motion, to check that both signs and large sizes come
    // back unchanged.
    states[2].relX = -2147483647;
    states[2].relY = 2147483647;
    states[2].wheel = -120;
    states[3] = states[2];
    for (int b = 0; b < 3; ++b) states[3].button[b] = states[3].buttonFresh[b] = true;
    states[3].buttonReleaseLater[2] = true;
    states[4].quitRequested = true;
    states[4].playerAway = states[4].windowHidden = true;
    // The last state goes back to all defaults, so every field must also return to zero.
    states[5] = states[0];
    RunRecorder rec;
    RecordingHeader h;
    h.gameVersion = GameVersion();
    h.screenWidth = h.screenHeight = 100;
    std::string error;
    ASSERT_TRUE(rec.Open("", h, error));
    // Each snapshot is recorded twice; the replay must give it back twice as well, even though the
    // second copy changes nothing.
    for (auto s : states) {
        rec.Input(s);
        rec.Input(s);
    }
    rec.EndPass([] { return uint64_t{0}; });
    rec.Finish(0);
    auto parsed = ParseRecording(rec.Bytes(), error);
    ASSERT_TRUE(parsed) << error;
    RunReplayer replay(*parsed);
    for (size_t i = 0; i < states.size(); ++i)
        for (int twice = 0; twice < 2; ++twice) {
            tv::InputSnapshot got;
            // Set beforehand to check that Input fills in every field rather than keeping old
            // values.
            got.mouseX = 999;   // written over whole
            replay.Input(got);
            for (int f = 0; f < kInputFields; ++f)
                ASSERT_EQ(InputField(got, f), InputField(states[i], f)) << "state " << i << " field " << f;
        }
    // The one pass was ended with hash 0 and is checked with hash 0, so it must match.
    EXPECT_EQ(replay.EndPass([] { return uint64_t{0}; }), RunReplayer::PassResult::Matches);
}

TEST(RecordingFile, TheLastRunIsKeptAndTheOneBefore) {
    test::TempDir dir;
    dir.Write("config.ini", "[setup]\nintro=0\n");
    std::vector<uint8_t> first;
    // Two runs in one folder: the first makes 3 passes, the second 4.
    for (int run = 0; run < 2; ++run) {
        GameOptions o = test::HeadlessOptions(dir.str());
        o.fixedClock = false;
        o.recordLastRun = true;
        TMainForm game(o);
        ASSERT_TRUE(game.FormCreate());
        bool done = false;
        for (int pass = 0; pass < 3 + run; ++pass) game.AppIdle(done);
        game.FormDestroy();
        // The first run's file is kept here, so it can be compared with the copy the second run
        // should leave as last-run.1.rec.
        if (run == 0) first = FileBytes(dir.str() + "last-run.rec");
    }
    std::string error;
    const auto last = ParseRecording(FileBytes(dir.str() + "last-run.rec"), error);
    ASSERT_TRUE(last) << error;
    // The current last-run.rec is the second run's, with its 4 passes.
    EXPECT_EQ(last->passes, 4u);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(FileBytes(dir.str() + "last-run.1.rec"), first);
}

}  // namespace
}  // namespace grumlet
