// The player's saved progress: one 32-byte record, both the live values and
// the exact content of profiles/profile<N>/profile.rdf.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace grumlet {

struct RunContext;

#pragma pack(push, 1)
struct TProfileData {
    uint8_t Bonus10kGiven = 0;
    uint8_t Bonus20kGiven = 0;
    uint8_t Bonus30kGiven = 0;
    uint8_t pad3 = 0;
    int32_t Reserved4 = 0;
    uint8_t Reserved8 = 0;
    uint8_t pad9[3] = {0, 0, 0};
    int32_t CurrentLevel = 0;
    int32_t Score = 0;
    uint8_t SavedLives = 5;
    uint8_t pad21[3] = {0, 0, 0};
    int32_t Reserved24 = 1;
    int32_t LevelsCompleted = 0;
};
#pragma pack(pop)
static_assert(sizeof(TProfileData) == 32, "profile.rdf layout");

// The player's progress, shared by the front end and the level world: the
// profile record, the lives of the running game and how the running level
// was chosen. It lives for the whole run; level loads read it, the hero and
// the actors change lives, score and bonus marks, the main loop and the
// front end move through the campaign.
struct TProgress {
    TProfileData ProfileData;
    int32_t PlayerLives = 5;
    bool ReplayMode = false;   // the level was started from the autorun file
    int32_t ChosenLevel = 0;   // the level of the replay path
    bool SaveProblemShown = false;   // the player was told progress cannot be saved

    // A new game: five lives and every bonus life to be earned again.
    void StartNewGameLives();
};

// The record as the bytes of the file (little-endian, 32 bytes) and back.
void EncodeProfile(const TProfileData& profile, unsigned char (&bytes)[32]);
TProfileData DecodeProfile(const unsigned char (&bytes)[32]);

// profiles/profile<n>/profile.rdf in the folder of saved games (the game
// folder, or the player's data folder when the game folder is not theirs).
std::string ProfilePath(const RunContext& run, int n);

// The record profile n holds now, if it is one the game can use (nothing is
// changed on disk: a recording notes how the run found it).
std::optional<TProfileData> StoredProfile(const RunContext& run, int n);

enum class ProfileLoad {
    Read,        // the record came from the file
    NoFile,      // there was no file: a new profile
    KeptAside,   // the file could not be used: it was kept aside and a new profile started
};

// Reads the file into the record, or starts a new profile when there is
// none. A file that is not a whole record (wrong size, unreadable, a level
// number no game writes) is never loaded: it is logged, renamed next to
// itself (profile.rdf.bad, .bad2, ...) so nothing is lost, and a new
// profile starts.
ProfileLoad LoadProfile(RunContext& run, TProgress& progress, int n);

// Stores PlayerLives as SavedLives and writes the record. The record goes to
// a temporary file first, which then replaces the old profile in one step, so
// a crash or a full disk leaves either the old or the new profile, never a
// damaged one. False (with a log line) when it could not be written.
bool SaveProfile(RunContext& run, TProgress& progress, int n);

// Deletes the file (a missing file is no error; the folder stays) and logs
// its path.
void DeleteProfile(RunContext& run, int n);

// The first half of a save: the new record written and flushed to the
// temporary file beside the profile, which is not replaced yet. Returns the
// temporary file's path, empty on failure. SaveProfile is this followed by
// the rename; tests use it to stop a save half-way.
std::string WriteProfileTemp(RunContext& run, const TProfileData& profile, int n);

}  // namespace grumlet
