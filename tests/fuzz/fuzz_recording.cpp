// Recordings of runs (last-run.rec, --play, --replay, the title screen's
// demo): the reader, then the replayer walking every record of a recording
// the reader accepted, as a game that replays it exactly would ask for them.
#include "base/Recording.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using grumlet::RunRecorder;
    std::string error;
    auto rec = grumlet::ParseRecording(std::vector<uint8_t>(data, data + size), error);
    if (!rec) {
        if (error.empty()) __builtin_trap();   // a refusal always says why
        return 0;
    }
    (void)grumlet::CheckCompatible(rec->header, 0);
    grumlet::RunReplayer replay(*rec);
    tv::InputSnapshot input;
    while (!replay.Finished() && !replay.Failed()) {
        const uint8_t tag = replay.NextTag();
        if (tag == RunRecorder::kTagStep) {
            int64_t us = -1;
            replay.Step(us);
            if (us < 0) __builtin_trap();
        } else if (tag == RunRecorder::kTagInput || tag == RunRecorder::kTagPump) {
            replay.Input(input);
        } else {
            const bool hashed = tag == RunRecorder::kTagHash;
            const uint64_t stored = replay.ExpectedHash();
            int calls = 0;
            replay.EndPass([&] { return hashed && calls++ == 0 ? stored : rec->finalHash; });
        }
    }
    // A recording the reader accepted is played to its end by a game that
    // does what it recorded.
    if (replay.Failed() || replay.Pass() != rec->passes) __builtin_trap();
    return 0;
}
