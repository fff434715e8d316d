#include "frontend/Profiles.h"

#include "shell/RunContext.h"

namespace grumlet {

// Profile storage arrives with its own work; until then progress lives in
// memory only and every start is a new game.
void TProgress::StartNewGameLives() {
    PlayerLives = 5;
    ProfileData.Bonus10kGiven = 0;
    ProfileData.Bonus20kGiven = 0;
    ProfileData.Bonus30kGiven = 0;
    ProfileData.Reserved8 = 0;
}

bool LoadProfile(RunContext&, TProgress& progress, int) {
    progress.ProfileData = TProfileData{};
    return true;
}
bool SaveProfile(RunContext&, TProgress& progress, int) {
    progress.ProfileData.SavedLives = static_cast<uint8_t>(progress.PlayerLives);
    return true;
}
void DeleteProfile(RunContext&, int) {}

}  // namespace grumlet
