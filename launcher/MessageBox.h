// An error message box for the launcher.
#pragma once

#include <string>

namespace launcher {

// True when a window can be shown (an X or Wayland display, or a Qt platform
// chosen explicitly).
bool DisplayAvailable();

// The text always goes to standard error; when a QApplication runs on a real
// display it is also shown in a modal error box. Without one nothing blocks.
void ShowErrorBox(const std::string& text, const std::string& caption);

}  // namespace launcher
