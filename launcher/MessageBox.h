// An error message box for the launcher.
#pragma once

#include <string>

namespace launcher {

// True when a window can be shown (an X or Wayland display, or a Qt platform
// chosen explicitly).
bool DisplayAvailable();

// The text always goes to standard error first. Where a display is available
// it is also shown in a modal error box (a QApplication is made for it when
// none runs yet); offscreen or without a display nothing blocks.
void ShowErrorBox(const std::string& text, const std::string& caption);

}  // namespace launcher
