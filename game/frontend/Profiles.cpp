#include "frontend/Profiles.h"

#include "shell/MainForm.h"

namespace grumlet {

// Profile storage arrives with its own work; until then progress lives in
// memory only and every start is a new game.
bool LoadProfile(TMainForm& game, int) {
    game.ProfileData = TProfileData{};
    return true;
}
bool SaveProfile(TMainForm& game, int) {
    game.ProfileData.SavedLives = static_cast<uint8_t>(game.PlayerLives);
    return true;
}
void DeleteProfile(TMainForm&, int) {}

}  // namespace grumlet
