// The game's music: looping pieces for the logos, menus, levels and story
// screens, and the short jingles (extra life, game over, mission end).
#pragma once

#include "Music.h"

namespace sfx {

Song IntroSong();
Song MenuSong();
Song MeadowSong();
Song WinterSong();
Song StorySong();
Song EndingSong();

// One-shot jingles, rendered at the effects' rate.
Song ExtraLifeJingle(double sampleRate);
Song GameOverJingle(double sampleRate);
Song VictoryFanfare(double sampleRate);

}  // namespace sfx
