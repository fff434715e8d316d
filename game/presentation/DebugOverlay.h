// The debug overlay (debug=1 in config.ini): markers projected onto the play
// screen for the hero, enemies, boxes and goodies, and text lines with the
// values of the frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace grumlet {

class LevelWorld;
struct RunContext;

// Circles and dots at the hero's body, feet and head, the enemies, the
// collision boxes and the goodies, and the aim cursor.
void DrawDebugMarkers(const LevelWorld& world, RunContext& run);
// One value line: label and value, drawn at (x, y) in the colour.
struct TDebugLine {
    std::string label, value;
    float x = 0, y = 0;
    int32_t colour = 0;
};
// The value lines of the frame.
std::vector<TDebugLine> DebugTextLines(const LevelWorld& world, RunContext& run);
// The value lines in the top right corner.
void DrawDebugText(const LevelWorld& world, RunContext& run);

}  // namespace grumlet
