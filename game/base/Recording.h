// Recordings of runs: everything that decides a run besides the program and
// its data (the seed, every step of the frame clock, the input after every
// pump), with a hash of the game's state every 60 passes and at the end, so
// that a replay can check it takes the same way. The file format is in
// docs/formats.md.
#pragma once

#include "engine/Engine.h"
#include "base/Settings.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace grumlet {

// The format this game writes and reads.
constexpr uint16_t kRecordingFormat = 2;
// The game's version as a recording names it.
const char* GameVersion();
// A hash is stored after every this many passes.
constexpr uint32_t kHashEvery = 60;
// Larger files are refused unread (a level's play takes well under 1 MB).
constexpr uint64_t kMaxRecordingBytes = 64ull << 20;

// How a recorded run started: what it read from outside before its first
// pass, and the state it started its first pass in.
struct RecordingHeader {
    uint16_t format = kRecordingFormat;
    std::string gameVersion;
    uint64_t dataSet = 0;         // DataSetIdentity of the game folder
    uint32_t seed = 0;            // base of every seeding of the random generator
    int64_t clockStartUs = 0;     // engine time when the first pass began
    int32_t screenWidth = 0, screenHeight = 0;
    TSettings settings;           // as read from config.ini
    int32_t gameState = 0;
    int32_t chosenLevel = 0;
    bool replayMode = false;
    int32_t playerLives = 5;
    std::array<uint8_t, 32> progress{};   // the profile record held in memory
    bool profileOnDisk = false;           // profile 0 as it was stored
    std::array<uint8_t, 32> profileFile{};
};

// One input field of the snapshot as a recording numbers it: the key
// states, their fresh and release-later marks, then pointer, wheel, window
// closing and the three buttons with their marks, then the game
// controller's buttons with their marks, the controllers connected, a lost
// controller and the device used last, then (format 2) the player turned
// away from the window and the window hidden. Later fields are added at the
// end with a new format.
constexpr int kInputKeyFields = 512;
constexpr int kInputPadBase = 3 * kInputKeyFields + 15;
constexpr int kInputDeviceField = kInputPadBase + 3 * tv::Pad::Count + 2;
constexpr int kInputFields = kInputDeviceField + 3;
int InputField(const tv::InputSnapshot& in, int field);
void SetInputField(tv::InputSnapshot& in, int field, int value);

// A recording read and checked whole.
struct Recording {
    RecordingHeader header;
    std::vector<uint8_t> bytes;   // the whole file
    size_t bodyStart = 0;         // first record after the header
    uint32_t passes = 0;
    uint64_t finalHash = 0;
};

// Reads and checks a recording: size, structure, every record and the
// checksum. An empty optional with a reason when it is not one this game
// can play. The version and data set are checked by CheckCompatible.
std::optional<Recording> ParseRecording(std::vector<uint8_t> bytes, std::string& error);
std::optional<Recording> ReadRecordingFile(const std::string& path, std::string& error);
// Why a recording cannot be replayed with this game and data (empty: it can).
std::string CheckCompatible(const RecordingHeader& header, uint64_t dataSet);

std::vector<uint8_t> EncodeHeader(const RecordingHeader& header);

// A hash of the data files that decide play and look (levels, pictures,
// sounds, splash scripts) of a game folder, and of the list of them.
uint64_t DataSetIdentity(const std::string& gameDir);

// Writes a run as it is played. The file is written through a buffer and
// flushed with every hash, so a run that ends in a crash leaves all but
// its last second.
class RunRecorder : public tv::Tape {
public:
    RunRecorder() = default;
    ~RunRecorder() override;
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // Starts a file (or, with an empty path, a recording kept in memory).
    bool Open(const std::string& path, const RecordingHeader& header, std::string& error);
    void Step(int64_t& us) override;
    void Input(tv::InputSnapshot& input) override;
    bool Replaying() const override { return false; }
    // The end of a pass; the hash is asked for every kHashEvery passes.
    template <class HashFn>
    void EndPass(HashFn hash) {
        ++passes_;
        if (passes_ % kHashEvery == 0)
            PassWithHash(hash());
        else
            Put(kTagPass);
    }
    // The end of the run: the pass count, the final hash and the checksum.
    void Finish(uint64_t finalHash);
    bool Finished() const { return finished_; }
    uint32_t Passes() const { return passes_; }
    // The bytes written so far (a recording kept in memory: all of it).
    const std::vector<uint8_t>& Bytes() const { return all_; }

    static constexpr uint8_t kTagStep = 1, kTagInput = 2, kTagPump = 3, kTagPass = 4,
                             kTagHash = 5, kTagEnd = 6;

private:
    void Put(uint8_t byte);
    void PutVarint(uint64_t v);
    void Put64(uint64_t v);
    void PassWithHash(uint64_t hash);
    void Flush();

    std::FILE* file_ = nullptr;
    bool memory_ = false;
    std::vector<uint8_t> all_;      // memory recordings
    std::vector<uint8_t> pending_;  // not yet written to the file
    uint32_t checksum_ = 0;
    uint32_t passes_ = 0;
    bool finished_ = false;
    tv::InputSnapshot last_;
};

// Plays a recording into the engine: every clock step and input state the
// game asks for comes from it, and every pass end is checked against it.
class RunReplayer : public tv::Tape {
public:
    explicit RunReplayer(const Recording& recording);
    void Step(int64_t& us) override;
    void Input(tv::InputSnapshot& input) override;
    bool Replaying() const override { return true; }

    enum class PassResult { Going, Matches, Differs };
    template <class HashFn>
    PassResult EndPass(HashFn hash) {
        return EndPassWith(hash);
    }
    // The game ended its run (window closed, quit) before the recording did.
    void GameEnded();

    bool Finished() const { return finished_; }
    bool Failed() const { return !failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    // Passes replayed so far: the number of the pass being played, from 0.
    uint32_t Pass() const { return pass_; }
    const Recording& Source() const { return rec_; }
    // The record the replay meets next (RunRecorder's tags), and the hash
    // stored in it when it is a pass with a hash.
    uint8_t NextTag() const { return Peek(); }
    uint64_t ExpectedHash() const;

private:
    template <class HashFn>
    PassResult EndPassWith(HashFn& hash);
    uint8_t Peek() const;
    uint64_t Varint();
    uint64_t Get64();
    void Diverge(const std::string& what);

    const Recording& rec_;
    size_t at_;
    uint32_t pass_ = 0;
    bool finished_ = false;
    std::string failure_;
    tv::InputSnapshot state_;
};

template <class HashFn>
RunReplayer::PassResult RunReplayer::EndPassWith(HashFn& hash) {
    if (finished_) return PassResult::Matches;
    if (!failure_.empty()) return PassResult::Differs;
    const uint8_t tag = Peek();
    if (tag != RunRecorder::kTagPass && tag != RunRecorder::kTagHash) {
        Diverge("the game ended its pass where the recording goes on");
        return PassResult::Differs;
    }
    ++at_;
    if (tag == RunRecorder::kTagHash) {
        const uint64_t want = Get64();
        if (want != hash()) {
            Diverge("the game's state differs from the recorded one");
            return PassResult::Differs;
        }
    }
    if (Peek() == RunRecorder::kTagEnd) {
        if (hash() != rec_.finalHash) {
            Diverge("the game's final state differs from the recorded one");
            return PassResult::Differs;
        }
        ++pass_;
        finished_ = true;
        return PassResult::Matches;
    }
    ++pass_;
    return PassResult::Going;
}

}  // namespace grumlet
