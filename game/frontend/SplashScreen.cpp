#include "frontend/SplashScreen.h"

#include "shell/RunContext.h"

namespace grumlet {

// Splash scripts arrive with their own work; until then a splash ends at once.
Tsplashscreen::Tsplashscreen(RunContext& run) : run_(run) {}
Tsplashscreen::~Tsplashscreen() = default;
void Tsplashscreen::LoadSplash(const std::string& scriptPath) {
    run_.Engine->AddToLog("laduje splash z " + scriptPath);
}
bool Tsplashscreen::SplashFrame() { return true; }
void Tsplashscreen::UnloadSplash() {}

}  // namespace grumlet
