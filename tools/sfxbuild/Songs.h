// The game's music: looping pieces for the logos, menus, levels and story
// screens, and the short jingles (extra life, game over, mission end).
#pragma once

// Music and ambience loops are rendered at 32 kHz: the synthesised pieces have
// nothing above 16 kHz, and the decoded loops the game keeps in memory are
// about a third smaller than at 44.1 kHz.
constexpr double kMusicRate = 32000.0;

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
