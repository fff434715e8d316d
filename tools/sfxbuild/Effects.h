// Sound effects of the game, synthesised at the effects' sample rate.
#pragma once

#include "Dsp.h"

namespace sfx {

constexpr double kEffectRate = 22050.0;

Mono JumpSound();
Mono HighJumpSound();
Mono HurtSound();
Mono ThrowSound();
Mono EmptyClickSound();
Mono KillSound();
Mono EnemyHitSound();
Mono GemSound();
Mono AmmoSound();
Mono HealthSound();
Mono GiftSound();
Mono KeysSound();
Mono DoorOpenSound();
Mono LiftLoop();  // seamless, exactly two seconds
Mono PopupSound();
Mono MenuTickSound();
Mono MenuConfirmSound();
Mono WaspWingSound();

// Footstep on a surface kind (0 grass, 1 wood, 2 stone, 3 metal, 4 snow,
// 5 ice, 10 springboard); variant 1 or 2.
Mono FootstepSound(int surface, int variant);

// Looping ambience at `sampleRate`, stereo.
Stereo MeadowAmbience(double sampleRate, double seconds);
Stereo WinterWindAmbience(double sampleRate, double seconds);

}  // namespace sfx
