/*
 * Translates between SDL key names and scancodes, giving -1 or an empty name for unknown keys.
 */
#include "engine/KeyNames.h"

#include <SDL.h>

namespace tv {

int ScancodeFromName(const std::string& name) {
    if (name.empty()) return -1;
    const SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
    return sc == SDL_SCANCODE_UNKNOWN ? -1 : static_cast<int>(sc);
}

std::string ScancodeName(int scancode) {
    // Scancode 0 is SDL's unknown key, so it and out-of-range values return empty without asking
    // SDL.
    if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return {};
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

}  // namespace tv
