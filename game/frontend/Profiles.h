// The player's saved progress: one 32-byte record, both the live values and
// the exact content of profiles/profile<N>/profile.rdf.
#pragma once

#include <cstdint>

namespace grumlet {

class TMainForm;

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

// Reads the file, or resets to a new profile when there is none. False when
// the file exists but cannot be read as a whole record (values unchanged).
bool LoadProfile(TMainForm& game, int n);
// Writes the record (creating the folder); false on an I/O error.
bool SaveProfile(TMainForm& game, int n);
void DeleteProfile(TMainForm& game, int n);

}  // namespace grumlet
