/*
 * Always writes the error to stderr; when interactive, it also shows an SDL error box, but only if
 * a display seems to exist.
 */
#include "shell/platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace grumlet {

void ShowErrorBox(const std::string& text, const std::string& caption, bool interactive) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    if (!interactive) return;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::strcmp(driver, "offscreen") == 0) return;
    // Returns when neither an X11 nor a Wayland display is set.
    if ((!display || !*display) && (!wayland || !*wayland)) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

}  // namespace grumlet
