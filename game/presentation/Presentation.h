// The level's drawing steps of a play frame.
#pragma once

namespace grumlet {

class LevelWorld;
struct RunContext;
struct TProgress;

// Draws the level objects far to near with the clouds, the particle bands and
// the hero layer at their depths; runs the objects' own behaviours (hazards,
// doors, swaying plants) on the way. The enemies move and take their hits in
// the hero layer, which changes the score.
void DrawObjects(LevelWorld& world, RunContext& run, TProgress& progress);
// Pop-ups, mission end, HUD and debug overlay.
void DrawHud(LevelWorld& world, RunContext& run, const TProgress& progress);

}  // namespace grumlet
