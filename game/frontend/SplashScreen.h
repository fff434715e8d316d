// Scripted splash pictures (.rds files) played before and after the campaign.
#pragma once

#include <cstdint>
#include <string>

namespace grumlet {

struct RunContext;

class Tsplashscreen {
public:
    explicit Tsplashscreen(RunContext& run);
    ~Tsplashscreen();
    void LoadSplash(const std::string& scriptPath);
    // One frame; true when the splash has ended.
    bool SplashFrame();
    void UnloadSplash();

    float Time = 0;
    float Tick = 0, PrevTick = 0;
    int32_t TextureId = -1;
    int32_t BackColour = 0;
    float FadeInTime = 0, ShowTime = 0, FadeOutTime = 0;
    bool EndByClick = false;
    std::string SoundName;
    int32_t SizeX = 0, SizeY = 0;
    bool Alpha = false;

private:
    RunContext& run_;
};

}  // namespace grumlet
