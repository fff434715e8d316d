// Stand-in for a system-modal error message box.
#pragma once

#include <string>

namespace grumlet {

// Shows the text in a modal box when interactive and a display is available;
// the text always goes to standard error as well, so nothing is lost and
// nothing blocks where there is no display.
void ShowErrorBox(const std::string& text, const std::string& caption, bool interactive);

}  // namespace grumlet
