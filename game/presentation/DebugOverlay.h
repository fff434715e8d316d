// The debug overlay (debug=1 in config.ini): markers projected onto the play
// screen for the hero, enemies, boxes and goodies, and text lines with the
// values of the frame.
#pragma once

namespace grumlet {

class LevelWorld;
struct RunContext;

// Circles and dots at the hero's body, feet and head, the enemies, the
// collision boxes and the goodies, and the aim cursor.
void DrawDebugMarkers(const LevelWorld& world, RunContext& run);
// The value lines in the top right corner.
void DrawDebugText(const LevelWorld& world, RunContext& run);

}  // namespace grumlet
