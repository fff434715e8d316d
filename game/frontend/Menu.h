// Front-end screens drawn one frame per main-loop pass, and their shared state.
#pragma once

#include "run/MenuState.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace grumlet {

struct RunContext;
struct TProgress;

// The screens that draw large pictures of their own: the front end's, the
// loading screen, the pause menu and the mission-end pop-up. Those pictures
// are loaded when the screen is first shown, in the active language, and
// given back while the level is played (the catalogue is in
// shell/BaseTextures.cpp).
enum class MenuScreen { Intro, MainMenu, Credits, WorldMap, GameOver, Loading, Paused, MissionEnd };
// Registers the screen's pictures that are not registered yet; cheap once
// they are.
void UseScreenPictures(RunContext& run, MenuScreen screen);
// Deletes every picture only these screens draw; cheap when none is loaded.
void ReleaseScreenPictures(RunContext& run);
// The same, but the pictures of the screens in `keep` stay if they are loaded.
void ReleaseScreenPictures(RunContext& run, std::initializer_list<MenuScreen> keep);

// Each screen is one function, called once per main-loop pass while GameState
// is its state; it draws and presents one frame and chooses the next state.
// Screens see the run and the player's progress, never a level world.
void IntroFrame(RunContext& run, TProgress& progress);
void MainMenuFrame(RunContext& run, TProgress& progress);
void PauseMenuFrame(RunContext& run, TProgress& progress);
// The player is away (the window lost the focus or was minimised, a game
// controller went away): a level being played waits in the pause menu,
// which only the player leaves. Anything else goes on.
void PauseBecausePlayerIsAway(RunContext& run);
void GameOverFrame(RunContext& run, TProgress& progress);
// Also drawn by level loading between its steps.
void LoadingScreenFrame(RunContext& run);
// A load hides every other screen: their pictures make room for the loading
// screen's, which it registers (cheap once done).
void UseLoadingScreenPictures(RunContext& run);
void CreditsFrame(RunContext& run, TProgress& progress);
void WorldMapFrame(RunContext& run, TProgress& progress, int level);

// Widgets shared by the screens, the HUD and the pop-ups.
void DrawImage(RunContext& run, const std::string& name, int32_t colour, float cx, float cy,
               float w, float h);
void DrawImageId(RunContext& run, int textureId, int32_t colour, float cx, float cy, float w,
                 float h);
bool Button(RunContext& run, const std::string& name, float cx, float cy, float w, float h);
bool SquareButton(RunContext& run, const std::string& name, float cx, float cy, float size);
// Button for menu item `item`: highlighted and true under the pointer while
// the mouse drives, else while the item has the keyboard or controller focus.
bool MenuButton(RunContext& run, const std::string& name, float cx, float cy, float w, float h,
                int item);

}  // namespace grumlet
