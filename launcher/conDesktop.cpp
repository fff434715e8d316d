/*
 * Serves modes from a fixed list, which TconDesktop copies once when it is built; the current
 * mode, in contrast, is asked of the system on each call.
 */
#include "conDesktop.h"

namespace launcher {

bool TFixedDisplay::EnumDisplaySettings(int index, TDevMode& mode) const {
    if (index < 0 || index >= static_cast<int>(modes_.size())) return false;
    mode = modes_[static_cast<std::size_t>(index)];
    return true;
}

bool TFixedDisplay::CurrentDisplaySettings(TDevMode& mode) const {
    mode = current_;
    return true;
}

TconDesktop::TconDesktop(const TDisplaySystem& system) : system_(system) { EnumModes(); }

void TconDesktop::EnumModes() {
    Modes.clear();
    TDevMode mode;
    for (int i = 0; system_.EnumDisplaySettings(i, mode); ++i) {
        // A refresh of 1 ends the list, so that mode and every later one are left out.
        if (mode.DisplayFrequency == 1) break;
        Modes.push_back(mode);
    }
}

TDevMode TconDesktop::GetMode(int index) const {
    if (index < 0 || index >= ModeCount()) return {};
    return Modes[static_cast<std::size_t>(index)];
}

TDevMode TconDesktop::GetCurrentMode() const {
    TDevMode mode;
    if (!system_.CurrentDisplaySettings(mode)) return {};
    return mode;
}

}  // namespace launcher
