// A splash script (splash/*.rds) as the splash player loads it, then a few of
// its frames: its picture, sound and phase times come from the script.
#include "FuzzSupport.h"
#include "TinyGame.h"

#include "frontend/SplashScreen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    grumlet::TMainForm& game = fuzz::TinyGame();
    fuzz::WriteScratch("game/splash/fuzz.rds", data, size);
    grumlet::Tsplashscreen& splash = *game.Splash;
    splash.LoadSplash("splash/fuzz.rds");
    for (const float seconds : {splash.FadeInTime, splash.ShowTime, splash.FadeOutTime})
        if (!(seconds >= 0 && seconds <= grumlet::kMaxSplashPhaseSeconds)) __builtin_trap();
    for (int frame = 0; frame < 3; ++frame)
        if (splash.SplashFrame()) break;
    splash.UnloadSplash();
    if (game.Run.Globals->GetTex("splashtex") != 0) __builtin_trap();   // the picture went
    return 0;
}
