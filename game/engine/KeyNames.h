// Keys by the names SDL gives them ("Left", "Space", "Escape", "A", "Keypad 8"),
// the form the player writes in config.ini.
#pragma once

#include <string>

namespace tv {

// The SDL scancode of a key name (letter case does not matter), or -1 when
// SDL knows no key of that name.
int ScancodeFromName(const std::string& name);
// SDL's name of a scancode; empty for none.
std::string ScancodeName(int scancode);

}  // namespace tv
