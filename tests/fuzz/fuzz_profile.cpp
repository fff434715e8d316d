// The saved profile as the game reads it at start-up, then the steps of play
// that add to what it holds: score, lives and the count of levels, from any
// number the file may hold.
#include "FuzzSupport.h"

#include "progress/Profiles.h"
#include "run/RunContext.h"
#include "progress/Scoring.h"

#include <cstring>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static grumlet::RunContext run;
    static const bool ready = [] {
        run.GameDir = fuzz::ScratchDir();
        return true;
    }();
    (void)ready;
    // A fresh folder each time: a damaged file is kept aside beside it.
    std::error_code ec;
    std::filesystem::remove_all(fuzz::ScratchDir() + "profiles", ec);
    fuzz::WriteScratch("profiles/profile0/profile.rdf", data, size);

    grumlet::TProgress progress;
    const grumlet::ProfileLoad load = grumlet::LoadProfile(run, progress, 0);
    grumlet::TProfileData& profile = progress.ProfileData;
    if (load == grumlet::ProfileLoad::Read) {
        // What was read is saved as it was read.
        unsigned char bytes[32], again[32];
        grumlet::EncodeProfile(profile, bytes);
        grumlet::EncodeProfile(grumlet::DecodeProfile(bytes), again);
        if (std::memcmp(bytes, again, 32) != 0) __builtin_trap();
    }
    // A level played on it: lives from the record, gems and kills, a death,
    // the bonus lives, the level's end.
    progress.PlayerLives = profile.SavedLives;
    const int32_t score = profile.Score;
    grumlet::AddScore(progress, 10);
    grumlet::AddScore(progress, 100);
    if (profile.Score < score) __builtin_trap();
    grumlet::LoseLife(progress);
    for (int i = 0; i < 3; ++i) grumlet::GainLife(progress);
    if (progress.PlayerLives < 0 || progress.PlayerLives > grumlet::kMaxLives) __builtin_trap();
    const int32_t levels = profile.LevelsCompleted;
    profile.LevelsCompleted = grumlet::SaturatingAdd(profile.LevelsCompleted, 1);
    profile.CurrentLevel = grumlet::SaturatingAdd(profile.CurrentLevel, 1);
    if (profile.LevelsCompleted < levels) __builtin_trap();
    return 0;
}
