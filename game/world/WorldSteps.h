// The world's steps of a play frame. Each takes the level world and the run
// context (and the progress where it changes lives or score); the play frame
// calls them in its fixed order.
#pragma once

namespace grumlet {

class LevelWorld;
struct RunContext;
struct TProgress;

// Keyboard and mouse: speed changes and requests for the hero, pause on Escape.
void ReadPlayInput(LevelWorld& world, RunContext& run);
// Moves the debug cursor with the mouse.
void UpdateDebugCursor(LevelWorld& world, const RunContext& run);
// The side-on camera following the hero.
void UpdateCamera(LevelWorld& world, const RunContext& run);
// Lifts bob, carry boxes and the hero, puff smoke and hum.
void MoveLifts(LevelWorld& world, RunContext& run);
// The hero's update of one frame (calls CollideHero in its middle).
void UpdateHero(LevelWorld& world, RunContext& run, TProgress& progress);
// The hero against the level's boxes; collects goodies first.
void CollideHero(LevelWorld& world, RunContext& run, TProgress& progress);
// Places, blinks, squashes and tilts the hero's sprite.
void PlaceHeroSprite(LevelWorld& world, RunContext& run);
void GodModeOn(RunContext& run, int seconds);
void GodModeOff(LevelWorld& world, RunContext& run);
// Turns the hero's events of the step into sounds, dust and the HUD's flash,
// in their order, and forgets them; right after UpdateHero.
void PlayHeroEvents(LevelWorld& world, RunContext& run);

}  // namespace grumlet
