#include "frontend/SplashScreen.h"

#include "shell/MainForm.h"

namespace grumlet {

// Splash scripts arrive with their own work; until then a splash ends at once.
Tsplashscreen::Tsplashscreen(TMainForm& game) : game_(game) {}
Tsplashscreen::~Tsplashscreen() = default;
void Tsplashscreen::LoadSplash(const std::string& scriptPath) {
    game_.Engine->AddToLog("laduje splash z " + scriptPath);
}
bool Tsplashscreen::SplashFrame() { return true; }
void Tsplashscreen::UnloadSplash() {}

}  // namespace grumlet
