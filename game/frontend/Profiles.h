// The player's saved progress: one 32-byte record, both the live values and
// the exact content of profiles/profile<N>/profile.rdf.
#pragma once

#include <cstdint>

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

    // A new game: five lives and every bonus life to be earned again.
    void StartNewGameLives();
};

// Reads the file, or resets to a new profile when there is none. False when
// the file exists but cannot be read as a whole record (values unchanged).
bool LoadProfile(RunContext& run, TProgress& progress, int n);
// Writes the record (creating the folder); false on an I/O error.
bool SaveProfile(RunContext& run, TProgress& progress, int n);
void DeleteProfile(RunContext& run, int n);

}  // namespace grumlet
