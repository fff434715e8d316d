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
    // The profile on disk could not be read and was left as it is: a save
    // would replace it, so none is made in this run. Says why.
    std::string SavingRefused;

    // A new game: five lives and every bonus life to be earned again.
    void StartNewGameLives();

    // A level started from the autorun file plays on a copy of the record:
    // what it changes (lives, score, bonus marks) never reaches the campaign,
    // which comes back as it was when the level is left.
    void BeginReplay();
    void EndReplay();

private:
    TProfileData campaign_;
    int32_t campaignLives_ = 5;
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
    Read,         // the record came from the file
    NoFile,       // there was no file: a new profile
    KeptAside,    // the file could not be used: it was kept aside and a new profile started
    Unreadable,   // the file could not be read: left alone, a new profile, no saves this run
};

// The last level of the campaign; a record that names a later one has
// finished it.
constexpr int32_t kCampaignLastLevel = 1;

// Reads the file into the record, or starts a new profile when there is
// none. A file that is too short or names a level no game writes is never
// loaded: it is logged, renamed next to itself (profile.rdf.bad, .bad2, ...)
// so nothing is lost, and a new profile starts. A longer file gives its
// first 32 bytes, with a log line. A file that cannot be read (no
// permission, not a regular file, any failure but "no such file") is left
// alone: a new profile starts and saving is refused for the run, so the
// player's real progress is never written over. Values out of range (a
// score below 0 or beyond kMaxScore, 0 lives, more completed levels than
// there are) are brought into range with a log line.
ProfileLoad LoadProfile(RunContext& run, TProgress& progress, int n);

// The largest score a profile holds; far enough below 2^31 that nothing the
// game adds can overflow it.
constexpr int32_t kMaxScore = 999999999;
// The most lives a profile holds; the game never gives more.
constexpr int32_t kMaxLives = 99;

// Stores PlayerLives as SavedLives and writes the record. The record goes to
// a temporary file first, which then replaces the old profile in one step, so
// a crash or a full disk leaves either the old or the new profile, never a
// damaged one. False (with a log line, and once a run a message to the
// player) when it could not be written or saving is refused. A replay level
// saves nothing (true: there is nothing to save).
bool SaveProfile(RunContext& run, TProgress& progress, int n);

// Deletes the file (a missing file is no error; the folder stays) and logs
// its path. False, with a log line and a message to the player, when the
// file is still there.
bool DeleteProfile(RunContext& run, int n);

// A message for the player in the game's language (Polish unless lang=en).
std::string InGameLanguage(const RunContext& run, const std::string& polish,
                           const std::string& english);

// The first half of a save: the new record written and flushed to the
// temporary file beside the profile, which is not replaced yet. Returns the
// temporary file's path, empty on failure. SaveProfile is this followed by
// the rename; tests use it to stop a save half-way.
std::string WriteProfileTemp(RunContext& run, const TProfileData& profile, int n);

}  // namespace grumlet
